/*
 * Registers the .kcmd file kind. Dump and resave both load through LoadCommandList, which checks
 * the mark, parses with the list's own reader and rejects leftover bytes. Dump then describes each
 * command as JSON. Resave writes the list back into memory with its own writer and puts the bytes
 * in place through WriteOutput.
 */
#include "CliSupport.h"
#include "CliVerb.h"
#include "KcmdFile.h"

#include "core/EKorvaneError.h"
#include "project/TExecList.h"
#include "project/TFileExec.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

// Command lists (*.kcmd): the command list's stream as a whole file.
namespace {

QJsonObject Describe(const TFileExec &exec)
{
    QJsonObject flags;
    flags.insert(QStringLiteral("consoleRedir"), exec.ConsoleRedir());
    flags.insert(QStringLiteral("runFromCMD"), exec.RunFromCMD());
    flags.insert(QStringLiteral("tabRedirect"), exec.TabRedirect());
    flags.insert(QStringLiteral("showUserQuery"), exec.ShowUserQuery());
    QJsonObject o;
    o.insert(QStringLiteral("title"), exec.Title());
    o.insert(QStringLiteral("description"), exec.Description());
    o.insert(QStringLiteral("command"), exec.Command());
    o.insert(QStringLiteral("parameters"), exec.Param());
    o.insert(QStringLiteral("hotKey"), exec.HotKey());
    o.insert(QStringLiteral("flags"), flags);
    // The show state is cast to int and the show field to qint64 so that both go into JSON as
    // plain numbers.
    o.insert(QStringLiteral("showState"), int(exec.ShowCmd()));
    o.insert(QStringLiteral("showField"), qint64(exec.ShowField()));
    o.insert(QStringLiteral("iconIndex"), exec.IconIndex());
    o.insert(QStringLiteral("iconFile"), exec.IconFile());
    o.insert(QStringLiteral("userQuery"), exec.UserQuery());
    o.insert(QStringLiteral("capWNDClass"), exec.CapWNDClass());
    o.insert(QStringLiteral("imported"), exec.Imported());
    return o;
}

int Dump(const QString &file, QTextStream &out, QTextStream &err)
{
    TExecList list;
    if (!cli::LoadCommandList(file, list, err))
        return cli::kExitFailed;
    QJsonArray commands;
    for (int i = 0; i < list.Count(); ++i)
        commands.append(Describe(*list.Items(i)));
    QJsonObject root;
    root.insert(QStringLiteral("count"), list.Count());
    root.insert(QStringLiteral("commands"), commands);
    return cli::PrintJson(out, root);
}

int Resave(const QString &in, const QString &outFile, QTextStream &err)
{
    TExecList list;
    if (!cli::LoadCommandList(in, list, err))
        return cli::kExitFailed;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The whole list is serialized into memory first, so nothing reaches the output name unless
    // WriteOutput commits it in one step.
    list.WriteToStream(buffer);
    return cli::WriteOutput(outFile, bytes, err) ? 0 : cli::kExitFailed;
}

} // namespace

bool cli::LoadCommandList(const QString &file, TExecList &list, QTextStream &err)
{
    QByteArray bytes;
    if (!cli::ReadInput(file, bytes, err))
        return false;
    // The mark is checked before parsing, so a file of another kind fails with this message rather
    // than with whatever the stream reader would throw.
    if (!bytes.startsWith(TExecList::Mark()))
        return cli::Complain(err, file, QStringLiteral("not a command list"));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        list.ReadFromStream(buffer);
    } catch (const EKorvaneError &e) {
        return cli::Complain(err, file, e.Message());
    }
    // A reader that stops early leaves bytes behind. For example, a 212-byte file read to position
    // 200 reports 12 unknown bytes.
    if (buffer.pos() != bytes.size())
        return cli::Complain(err, file,
                             QStringLiteral("damaged command list: %1 unknown bytes after the last command")
                                 .arg(bytes.size() - buffer.pos()));
    return true;
}

namespace {

// Static registration: the kind joins FileKinds before main runs.
const cli::Registrar kcmdKind(cli::FileKind{QStringLiteral(".kcmd"), Dump, Resave});

} // namespace

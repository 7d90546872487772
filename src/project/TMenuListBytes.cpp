#include "project/TMenuListBytes.h"

#include "core/StreamIO.h"
#include "project/BlockRead.h"

#include <QBuffer>
#include <QIODevice>

namespace {

const QString kMenuList = QStringLiteral("TMenuList");
const QString kExecList = QStringLiteral("TExecList");

// Menus nest one record inside another; deeper than this is no menu a person made,
// and the walk must not run the stack out on a hostile file.
constexpr int kMaxDepth = 64;

enum TItemKind { ikSeparator = 0, ikCommand = 1, ikSubmenu = 2, ikAction = 3 };

// A command record: five strings, the show field, two flags, the icon index, the
// icon file, the confirmation flag and the additional settings as an 8-bit string.
void SkipCommand(QIODevice &Stream)
{
    for (int i = 0; i < 5; ++i)
        BlockRead::SkipString(Stream, kExecList);
    BlockRead::Bytes(Stream, 4 + 1 + 1 + 4, kExecList);
    BlockRead::SkipString(Stream, kExecList);
    BlockRead::Byte(Stream, kExecList);
    BlockRead::SkipString(Stream, kExecList);
}

// Returns the number of commands; a wrong mark ends the list after its 15 bytes.
int SkipExecList(QIODevice &Stream)
{
    if (BlockRead::Bytes(Stream, TMenuListBytes::ExecListMark().size(), kExecList) != TMenuListBytes::ExecListMark())
        return 0;
    constexpr qint64 kMinCommand = 5 * 4 + 10 + 4 + 1 + 4;
    const qint32 n = BlockRead::Count(Stream, kMinCommand, kExecList);
    for (qint32 i = 0; i < n; ++i)
        SkipCommand(Stream);
    return n;
}

struct TWalk
{
    QString Title;
    int Items = 0;
    int Commands = 0;
};

void SkipMenuList(QIODevice &Stream, bool Root, int Depth, TWalk *Top)
{
    if (Depth > kMaxDepth)
        BlockRead::Fail(kMenuList);
    if (BlockRead::Bytes(Stream, TMenuListBytes::Mark().size(), kMenuList) != TMenuListBytes::Mark())
        return;
    const QString title = BlockRead::String(Stream, kMenuList);
    BlockRead::SkipString(Stream, kMenuList);
    const qint32 n = BlockRead::Count(Stream, 4, kMenuList);
    int commands = 0;
    if (Root)
        commands = SkipExecList(Stream);
    for (qint32 i = 0; i < n; ++i) {
        switch (BlockRead::Int32(Stream, kMenuList)) {
        case ikCommand:
        case ikAction:
            BlockRead::Int32(Stream, kMenuList);
            break;
        case ikSubmenu:
            SkipMenuList(Stream, false, Depth + 1, nullptr);
            break;
        default: // a separator, or a kind that carries nothing
            break;
        }
    }
    if (Top) {
        Top->Title = title;
        Top->Items = n;
        Top->Commands = commands;
    }
}

} // namespace

TMenuListBytes::TMenuListBytes(bool IsRoot) : FIsRoot(IsRoot)
{
    Clear();
}

const QByteArray &TMenuListBytes::Mark()
{
    static const QByteArray mark("MenuListFrame");
    return mark;
}

const QByteArray &TMenuListBytes::ExecListMark()
{
    static const QByteArray mark("Exec List Frame");
    return mark;
}

void TMenuListBytes::Clear()
{
    FBytes.clear();
    QBuffer buf(&FBytes);
    buf.open(QIODevice::WriteOnly);
    StreamIO::WriteBytes(buf, Mark());
    StreamIO::WriteStreamString(buf, QString());
    StreamIO::WriteStreamString(buf, QString());
    StreamIO::WriteInt32(buf, 0);
    if (FIsRoot) {
        StreamIO::WriteBytes(buf, ExecListMark());
        StreamIO::WriteInt32(buf, 0);
    }
    FTitle.clear();
    FItemCount = 0;
    FCommandCount = 0;
}

qint64 TMenuListBytes::WriteToStream(QIODevice &Stream) const
{
    return StreamIO::WriteBytes(Stream, FBytes);
}

qint64 TMenuListBytes::ReadFromStream(QIODevice &Stream)
{
    const qint64 start = Stream.pos();
    TWalk walk;
    SkipMenuList(Stream, FIsRoot, 0, &walk);
    const qint64 end = Stream.pos();
    Stream.seek(start);
    FBytes = Stream.read(end - start);
    FTitle = walk.Title;
    FItemCount = walk.Items;
    FCommandCount = walk.Commands;
    return end - start;
}

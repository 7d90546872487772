/*
 * Builders for the project stream tests. They provide a fake map whose record is a seven-byte tag
 * plus its GUID, hand-written menu and toolbar records, and a filler that gives every project
 * block non-default values. Bytes and MenuBytes capture what a project or its menu host writes.
 * FillEveryBlock loads its menus by feeding SampleMenus and SampleToolBars to the menu host's own
 * reader, so those records must stay in the layout that reader accepts.
 */
#include "ProjectTestSupport.h"

#include "core/StreamIO.h"
#include "core/TValueList.h"
#include "gobjects/TGPictureList.h"
#include "project/BlockRead.h"
#include "project/TExecList.h"
#include "project/TMenuHost.h"
#include "project/TMenuList.h"
#include "project/TProject.h"

#include <QBuffer>

namespace projecttest {

using namespace StreamIO;

// The flags are stored before writing so tests can see what the project passed down. The return
// value adds the byte counts of both writes.
qint64 TFakeMap::WriteToStream(QIODevice &Stream, TGObjEditorStreamWriteFlags Flags)
{
    LastFlags = Flags;
    qint64 n = WriteBytes(Stream, "FAKEMAP");
    return n + WriteStreamString(Stream, FGuid);
}

// A tag other than "FAKEMAP" goes to BlockRead::Fail under the same label used for short reads.
// The return value is the bytes consumed, measured from the device position.
qint64 TFakeMap::ReadFromStream(QIODevice &Stream)
{
    const qint64 start = Stream.pos();
    if (BlockRead::Bytes(Stream, 7, QStringLiteral("TFakeMap")) != "FAKEMAP")
        BlockRead::Fail(QStringLiteral("TFakeMap"));
    FGuid = BlockRead::String(Stream, QStringLiteral("TFakeMap"));
    return Stream.pos() - start;
}

// Its fixed GUID is the one the first stream test expects after NewProject.
std::unique_ptr<TProjectMap> MakeFakeMap()
{
    return std::make_unique<TFakeMap>(QStringLiteral("{00000000-0000-0000-0000-00000000000A}"));
}

namespace {

// Writes one command entry in the field order the exec-list reader takes. Every field after the
// title and command is the same for each entry, so two entries differ only there. The last field
// uses the 8-bit string form.
void Command(QIODevice &s, const QString &title, const QString &command)
{
    WriteStreamString(s, title);
    WriteStreamString(s, QStringLiteral("описание"));
    WriteStreamString(s, command);
    WriteStreamString(s, QStringLiteral("$(IP)"));
    WriteStreamString(s, QStringLiteral("Ctrl+P"));
    WriteBytes(s, QByteArray("\x01\x01\x00\x00", 4));
    WriteBool(s, true);
    WriteBool(s, false);
    WriteInt32(s, 7);
    WriteStreamString(s, QStringLiteral("12"));
    WriteBool(s, true);
    WriteStreamAnsiString(s, QStringLiteral("UserQuery=%D0%94%D0%B0"));
}

// Runs a writer against an in-memory buffer and returns what it wrote.
QByteArray Build(const std::function<void(QIODevice &)> &write)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    write(b);
    return bytes;
}

} // namespace

// After the mark, title and 32-character ID come the item count 4 and then the command list. The
// four items follow, each led by its kind. The nested submenu has an empty ID and no command list
// of its own: its item count is followed directly by its one item.
QByteArray SampleMenus()
{
    return Build([](QIODevice &s) {
        WriteBytes(s, TMenuList::Mark());
        WriteStreamString(s, QStringLiteral("Меню"));
        WriteStreamString(s, QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
        WriteInt32(s, 4);
        WriteBytes(s, TExecList::Mark());
        WriteInt32(s, 2);
        Command(s, QStringLiteral("Пинг"), QStringLiteral("ping"));
        Command(s, QStringLiteral("Сайт"), QStringLiteral("http://$(IP)/"));
        WriteInt32(s, 1); WriteInt32(s, 0);   // command
        WriteInt32(s, 0);                     // separator
        WriteInt32(s, 2);                     // submenu
        WriteBytes(s, TMenuList::Mark());
        WriteStreamString(s, QStringLiteral("Подменю"));
        WriteStreamString(s, QString());
        WriteInt32(s, 1);
        WriteInt32(s, 3); WriteInt32(s, 4);   // built-in action
        WriteInt32(s, 1); WriteInt32(s, 1);
    });
}

// The outer record has an empty title and ID and one submenu item. The nested toolbar holds one
// command item with index 1. This record carries no command list, so that index resolves against
// the list in SampleMenus.
QByteArray SampleToolBars()
{
    return Build([](QIODevice &s) {
        WriteBytes(s, TMenuList::Mark());
        WriteStreamString(s, QString());
        WriteStreamString(s, QString());
        WriteInt32(s, 1);
        WriteInt32(s, 2);
        WriteBytes(s, TMenuList::Mark());
        WriteStreamString(s, QStringLiteral("Панель"));
        WriteStreamString(s, QStringLiteral("FEDCBA9876543210FEDCBA9876543210"));
        WriteInt32(s, 1);
        WriteInt32(s, 1); WriteInt32(s, 1);
    });
}

// The second picture is 300 bytes of one letter so its content can be checked after loading. The
// second tree page is left at defaults, so the stream also carries an entry with nothing set.
void FillEveryBlock(TProject &Project)
{
    Project.Pictures().AddOriginalStream(QByteArray("not really a png"), QStringLiteral("{11111111-1111-1111-1111-111111111111}"));
    Project.Pictures().AddOriginalStream(QByteArray(300, 'x'), QStringLiteral("{22222222-2222-2222-2222-222222222222}"));
    Project.AddMap(std::make_unique<TFakeMap>(QStringLiteral("{00000000-0000-0000-0000-000000000001}")));
    Project.AddMap(std::make_unique<TFakeMap>(QStringLiteral("{00000000-0000-0000-0000-000000000002}")));
    QBuffer menus;
    menus.setData(SampleMenus() + SampleToolBars());
    menus.open(QIODevice::ReadOnly);
    // Menus are loaded through the host's reader instead of being built item by item. The round
    // trip then expects MenuBytes to equal these same bytes.
    Project.MenuHost().ReadFromStream(menus);
    TTreeStructData page;
    page.SetCaption(QStringLiteral("По отделам"));
    page.SetHint(QStringLiteral("Сотрудники по отделам"));
    page.SetImageIndex(12);
    page.SetVisible(false);
    page.Levels().push_back({QStringLiteral("plCompany"), 3});
    page.Levels().push_back({QStringLiteral("cOtd"), -1});
    Project.TreeStructs().Add(page);
    Project.TreeStructs().Add(TTreeStructData());
    Project.ColSets().Add(QStringLiteral("Телефоны"), QStringLiteral("cTelephone:170,cEmail:90"));
    Project.ColSets().Add(QStringLiteral("Кабинеты"), QStringLiteral("plCab"));
    Project.SetServerBinding(true);
    Project.SetServerAdress(QStringLiteral("http://127.0.0.1/nl/"));
    Project.SetServerLogin(QStringLiteral("оператор"));
    Project.SetBackUpOnSave(false);
    Project.SetBackUpDelOld(30);
    Project.SetBackUpFolder(QStringLiteral("/tmp/копии/"));
    Project.SetProjectComment(QStringLiteral("Первая строка\r\nВторая"));
}

// Writes the whole project to memory. Tests compare these arrays to detect any change at all.
QByteArray Bytes(TProject &Project)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    Project.WriteToStream(b);
    return bytes;
}

// Captures only the menu host's part of the stream.
QByteArray MenuBytes(TProject &Project)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    Project.MenuHost().WriteToStream(b);
    return bytes;
}

} // namespace projecttest

/*
 * Drives the main window's project commands (create, open, save, save as, close) against real
 * files in a temporary folder and checks both the window's state and the bytes written. The
 * helpers build a project with content in every block, serialize it with its own picture store,
 * and compare two streams block by block by loading both back. Each test gets a freshly shown form
 * from the fixture; the questions the window asks land in Asked as "title|text" and Answer sets
 * the reply. Opens wait for the event loop, so tests call Settle or wait on Opening and Saving
 * before checking. SetLargeProjectBytes chooses between reading or writing in one turn and in
 * slices on a worker.
 */
#include "MainFormFixture.h"

#include "app/TMainFormServer.h"
#include "server/TNLServerCoonnectionManager.h"
#include "ProjectTestSupport.h"
#include "TestSupport.h"

#include "app/TMapListPage.h"
#include "app/TRecentFiles.h"
#include "core/StreamIO.h"
#include "core/TValueList.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "gobjects/TGTextObject.h"
#include "project/TMenuHost.h"
#include "project/TProject.h"
#include "project/TProjectFile.h"
#include "project/TProjectMapData.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <limits>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file shows up as a failed
// comparison rather than stopping the test here.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An ASSERT in a void helper returns only from the helper, so the calling test carries on even if
// the file could not be written.
void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Encodes text with the project's own string writer, so expected byte tails match the file
// whatever encoding that writer uses.
QByteArray StreamString(const QString &text)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    StreamIO::WriteStreamString(b, text);
    return bytes;
}

// A project in every block: pictures, a template, two maps of icons and a text label,
// menus and toolbars with commands, grouping pages, column sets, a server binding and
// properties that are none of a new project's.
void FillProject(TProject &project, int maps = 2)
{
    // The filled maps are dropped and rebuilt below with known contents, so tests can count their
    // objects and titles.
    projecttest::FillEveryBlock(project);
    project.ClearMaps();
    project.SetMapFactory(TProjectMapData::Create);
    // Each map gets three icons and one text label, four objects in all; icons sit at x 20, 120,
    // 220 and y 20 on the first map, 70 on the second.
    for (int m = 0; m < maps; ++m) {
        auto map = std::make_unique<TProjectMapData>();
        map->Props().FTitle = QStringLiteral("Этаж %1").arg(m + 1);
        for (int i = 0; i < 3; ++i) {
            auto icon = std::make_unique<TGIconObject>(&map->Objects());
            icon->SetCaption(QStringLiteral("узел %1").arg(i));
            icon->SetPosition(QPoint(100 * i + 20, 50 * m + 20));
            map->Objects().Add(std::move(icon));
        }
        auto text = std::make_unique<TGTextObject>(&map->Objects());
        text->SetCaption(QStringLiteral("Серверная"));
        map->Objects().Add(std::move(text));
        // The preview is drawn from the project's own pictures before the map joins the project.
        map->RenderThumbnail(project.Pictures());
        project.AddMap(std::move(map));
    }
    // The single template entry, the one the template tree is later expected to show.
    auto tpl = std::make_unique<TGIconObject>(&project.Shablon());
    tpl->SetCaption(QStringLiteral("Принтер"));
    project.Shablon().Add(std::move(tpl));
}

// A local picture store keeps TGPictureList::Global untouched, so tests can count the window's
// pictures on their own.
QByteArray ProjectBytes(int maps = 2)
{
    TGPictureList store;
    TProject project(store);
    FillProject(project, maps);
    return projecttest::Bytes(project);
}

// Every block but the maps, which the window's editors render afresh.
void ExpectSameBlocks(const QByteArray &expected, const QByteArray &actual)
{
    // Each project loads into its own store, so pictures read from one stream cannot satisfy the
    // other's comparison.
    TGPictureList storeA, storeB;
    TProject a(storeA), b(storeB);
    ASSERT_TRUE(TProjectFile::Load(expected, a).Ok);
    const TProjectFile::TOpenResult r = TProjectFile::Load(actual, b);
    ASSERT_TRUE(r.Ok) << r.Message.toStdString();
    QByteArray picturesA, picturesB;
    QBuffer pa(&picturesA), pb(&picturesB);
    pa.open(QIODevice::WriteOnly);
    pb.open(QIODevice::WriteOnly);
    storeA.WriteToStream(pa);
    storeB.WriteToStream(pb);
    EXPECT_EQ(picturesA, picturesB);
    EXPECT_EQ(a.Shablon().Count(), b.Shablon().Count());
    // An ASSERT here stops a count mismatch before the loop indexes maps that one side lacks.
    ASSERT_EQ(a.MapCount(), b.MapCount());
    for (int i = 0; i < a.MapCount(); ++i) {
        EXPECT_EQ(a.Maps(i)->GUID(), b.Maps(i)->GUID());
        EXPECT_EQ(a.Maps(i)->Title(), b.Maps(i)->Title());
        EXPECT_EQ(a.Maps(i)->ObjectCount(), b.Maps(i)->ObjectCount());
    }
    QByteArray menusA, menusB;
    QBuffer ma(&menusA), mb(&menusB);
    ma.open(QIODevice::WriteOnly);
    mb.open(QIODevice::WriteOnly);
    a.MenuHost().WriteToStream(ma);
    b.MenuHost().WriteToStream(mb);
    EXPECT_EQ(menusA, menusB);
    EXPECT_TRUE(a.TreeStructs() == b.TreeStructs());
    QByteArray colSetsA, colSetsB;
    QBuffer ca(&colSetsA), cb(&colSetsB);
    ca.open(QIODevice::WriteOnly);
    cb.open(QIODevice::WriteOnly);
    a.ColSets().WriteToStream(ca);
    b.ColSets().WriteToStream(cb);
    EXPECT_EQ(colSetsA, colSetsB);
    // Guards against both sides having no column sets, where equal streams would prove nothing.
    EXPECT_GT(a.ColSets().Count(), 0);
    EXPECT_EQ(a.ServerBinding(), b.ServerBinding());
    EXPECT_EQ(a.ServerAdress(), b.ServerAdress());
    EXPECT_EQ(a.ServerLogin(), b.ServerLogin());
    EXPECT_EQ(a.BackUpOnSave(), b.BackUpOnSave());
    EXPECT_EQ(a.BackUpDelOld(), b.BackUpDelOld());
    EXPECT_EQ(a.BackUpFolder(), b.BackUpFolder());
    EXPECT_EQ(a.ProjectComment(), b.ProjectComment());
}

// Form is declared after Dir, so it is destroyed first and the window is gone before the temporary
// folder is removed.
class ProjectCommands : public MainFormTest
{
protected:
    void SetUp() override
    {
        // Shown and settled before each test, so pending layout and deferred work do not run in
        // the middle of a test's checks.
        Form = MakeForm();
        Form->show();
        Settle();
    }

    // Tests read the state of the mSave action as whether the window holds unsaved changes.
    bool SaveEnabled() const { return Form->PublicAction(QStringLiteral("mSave"))->isEnabled(); }

    QTemporaryDir Dir;
    std::unique_ptr<TKorvaneMainForm> Form;
};

} // namespace

// A new project has one map shown in a tab and no pictures, and saving it writes the default
// blocks in file order.
TEST_F(ProjectCommands, NewProjectSavedAtOnceHoldsEveryBlockInOrder)
{
    Form->mCreate();
    Settle();
    ASSERT_EQ(Form->Maps().size(), 1);
    EXPECT_EQ(Form->ActiveMap(), Form->Maps().first());
    EXPECT_EQ(Form->MapTab()->count(), 1);
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Korvane"));
    EXPECT_FALSE(SaveEnabled());
    EXPECT_EQ(TGPictureList::Global().Count(), 0);
    EXPECT_EQ(Form->Project().BackUpFolder(), TProject::DefaultBackUpFolder());

    const QString path = Dir.filePath(QStringLiteral("plant.net"));
    // Given a path, Save As writes at once without a file dialog.
    Form->mSaveAs(path);
    EXPECT_TRUE(Asked.isEmpty()) << Asked.join(QLatin1Char('\n')).toStdString();
    const QByteArray file = ReadAll(path);
    ASSERT_TRUE(file.startsWith("NetMap bin data file"));
    // The 20 bytes of the file signature come first, so the 25-byte picture frame tag ends at
    // offset 45.
    EXPECT_EQ(file.mid(20, 25), QByteArray("Picture List Stream frame"));
    // Id counter, then no pictures; then the empty template list.
    EXPECT_EQ(file.mid(45 + 4, 4), testsupport::Hex("00 00 00 00"));
    // 53 is 45 plus the four-byte id counter and the four-byte zero count of pictures.
    EXPECT_EQ(file.mid(53, 28), QByteArray("GOListFrameStr stream frame:"));

    TGPictureList store;
    TProject read(store);
    const TProjectFile::TOpenResult r = TProjectFile::Load(file, read);
    ASSERT_TRUE(r.Ok) << r.Message.toStdString();
    EXPECT_EQ(read.MapCount(), 1);
    EXPECT_EQ(read.Maps(0)->GUID(), Form->Maps().first()->GUID());
    EXPECT_EQ(read.Shablon().Count(), 0);
    EXPECT_EQ(read.EndByte(), 0);
    // The binding off with an empty address and login, backups on, one day, the
    // folder, the comment and the end byte.
    const QByteArray tail = testsupport::Hex("00 02 00 00 00 FF FE 02 00 00 00 FF FE 01 01 00 00 00") +
                            StreamString(TProject::DefaultBackUpFolder()) +
                            StreamString(Form->Project().ProjectComment()) + QByteArray(1, '\0');
    EXPECT_TRUE(file.endsWith(tail));
    // The window's own writer gives the same bytes.
    QByteArray again;
    QBuffer b(&again);
    b.open(QIODevice::WriteOnly);
    Form->Project().WriteToStream(b);
    // Serializing the window's project in memory must match the file on disk byte for byte.
    EXPECT_EQ(again, file);

    EXPECT_EQ(Form->FileName(), path);
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("plant - Korvane"));
    EXPECT_EQ(Form->MapListPage()->Title(), QStringLiteral("Схемы включенные в проект \"plant\""));
    EXPECT_EQ(Form->RecentFiles().Files().value(0), path);
    EXPECT_FALSE(SaveEnabled());
    // Saves write through the ".~net" temporary name; after a good save that name is gone.
    EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("plant.~net"))));
}

TEST_F(ProjectCommands, OpenSaveOpenKeepsEveryBlock)
{
    const QString source = Dir.filePath(QStringLiteral("source.net"));
    const QByteArray original = ProjectBytes();
    WriteAll(source, original);

    // mOpen only schedules the open, so nothing is loaded until Settle runs the event loop.
    Form->mOpen(source);
    EXPECT_TRUE(Form->Maps().isEmpty()) << "the open waits for the event loop";
    Settle();
    // The file names a server: nothing goes to it before the user agreed (here: no).
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_TRUE(Asked.takeFirst().startsWith(QStringLiteral("Подключение к серверу NodeLedger|Проект связан с "
                                                            "сервером NodeLedger:\nhttp://127.0.0.1/nl/\n")));
    EXPECT_TRUE(Form->Server().Manager().OffLineMode());
    ASSERT_EQ(Form->Maps().size(), 2);
    EXPECT_EQ(Form->Maps().at(1)->Title(), QStringLiteral("Этаж 2"));
    EXPECT_EQ(Form->Maps().at(1)->GObjects()->Count(), 4);
    // The maps wait on the map list; none has a tab.
    EXPECT_EQ(Form->MapTab()->count(), 1);
    // With several maps read, the only tab is the map list; no map is active and the tools are
    // read-only.
    EXPECT_EQ(Form->MapTab()->Kind(0), TMapTabStrip::pkMapList);
    EXPECT_EQ(Form->MapListPage()->Count(), 2);
    EXPECT_EQ(Form->ActiveMap(), nullptr);
    EXPECT_TRUE(Form->ROToolMode());
    EXPECT_EQ(Form->Shablon().Count(), 1);
    auto *tree = Form->findChild<QTreeWidget *>(QStringLiteral("ShablonTreeView"));
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Принтер"));
    EXPECT_EQ(TGPictureList::Global().Count(), 2);
    EXPECT_EQ(Form->FileName(), source);
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("source - Korvane"));
    EXPECT_EQ(Form->MapListPage()->Title(), QStringLiteral("Схемы включенные в проект \"source\""));
    EXPECT_EQ(Form->RecentFiles().Files().value(0), source);
    EXPECT_FALSE(SaveEnabled());
    EXPECT_EQ(Form->Project().ServerLogin(), QStringLiteral("оператор"));

    const QString copy = Dir.filePath(QStringLiteral("copy.net"));
    // Spaces around the given path are trimmed, so the file lands exactly at copy.
    Form->mSaveAs(QStringLiteral("  ") + copy + QStringLiteral(" "));
    const QByteArray saved = ReadAll(copy);
    // Maps are compared by identity, title and object count only, since the window draws their
    // previews afresh.
    ExpectSameBlocks(original, saved);

    // Opened again and saved again, the file does not move by a byte.
    Form->OpenProject(copy, false);
    ASSERT_EQ(Form->Maps().size(), 2);
    // Marking a map changed only enables Save; nothing else changed, so the saved file must match
    // the earlier save.
    Form->Maps().at(0)->SetChanged(true);
    Form->UpdateActions();
    ASSERT_TRUE(SaveEnabled());
    Form->mSave();
    EXPECT_EQ(ReadAll(copy), saved);
    EXPECT_FALSE(SaveEnabled());
    // Neither the second open nor the save asked anything.
    EXPECT_TRUE(Asked.isEmpty()) << Asked.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ProjectCommands, FirstSaveMakesNoBackupTheSecondKeepsTheFirstVersion)
{
    Form->mCreate();
    const QString backups = Dir.filePath(QStringLiteral("копии"));
    Form->Project().SetBackUpFolder(backups);
    const QString path = Dir.filePath(QStringLiteral("plant.net"));
    Form->mSaveAs(path);
    const QByteArray first = ReadAll(path);
    ASSERT_FALSE(first.isEmpty());
    // The first save of a file has no earlier version, so the backup folder stays empty.
    EXPECT_TRUE(QDir(backups).entryList(QDir::Files).isEmpty());

    TGObjEditor *map = Form->Maps().first();
    map->SetTitle(QStringLiteral("Второй вариант"));
    map->SetChanged(true);
    Form->UpdateActions();
    Form->mSave();
    const QStringList made = QDir(backups).entryList(QDir::Files);
    ASSERT_EQ(made.size(), 1);
    // The backup is named after the file with an added part in brackets and holds the bytes of the
    // version being replaced.
    EXPECT_TRUE(made.first().startsWith(QStringLiteral("plant (")) && made.first().endsWith(QStringLiteral(").net")))
        << made.first().toStdString();
    EXPECT_EQ(ReadAll(QDir(backups).filePath(made.first())), first);
    EXPECT_NE(ReadAll(path), first);
    EXPECT_TRUE(Asked.isEmpty()) << Asked.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ProjectCommands, FilesThatCannotBeOpenedLeaveTheProjectAlone)
{
    const QString path = Dir.filePath(QStringLiteral("plant.net"));
    WriteAll(path, ProjectBytes());
    Form->OpenProject(path, false);
    ASSERT_EQ(Form->Maps().size(), 2);
    Form->Maps().at(0)->SetChanged(true);
    Form->UpdateActions();
    // Pointers to the open editors, so later checks can show the very same map objects survived.
    const QList<TGObjEditor *> maps = Form->Maps();
    const QString notes = Dir.filePath(QStringLiteral("notes.net"));
    WriteAll(notes, "NetMap but not a project at all");

    struct Case
    {
        QString path;
        QString message;
    } cases[] = {
        {Dir.filePath(QStringLiteral("missing.net")), QStringLiteral("Ошибка открытия файла|Файл не найден")},
        {notes, QStringLiteral("Ошибка открытия файла|Файл не является проектом Korvane")},
    };
    // Read in this turn, and as a large file is: by a worker, in slices.
    for (const bool large : {false, true})
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString() + (large ? " as a large file" : ""));
        // A limit of 0 makes every file large and read by a worker; the largest qint64 makes no
        // file large.
        Form->SetLargeProjectBytes(large ? 0 : std::numeric_limits<qint64>::max());
        Asked.clear();
        Answer = QMessageBox::No; // do not save the changed project first
        Form->OpenProject(c.path, false);
        // The worker path finishes later, so the test waits up to ten seconds; the in-turn path is
        // already done.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->Opening(); }, 10000));
        // The changed project triggers the save question first; only after the No does the file's
        // own error come.
        EXPECT_EQ(Asked, (QStringList{QStringLiteral("Сохранение проекта|Текущий проект был изменен, сохранить?"),
                                      c.message}));
        EXPECT_EQ(Form->Maps(), maps);
        EXPECT_EQ(Form->FileName(), path);
        EXPECT_EQ(Form->windowTitle(), QStringLiteral("plant - Korvane"));
        // The failed open leaves the project changed, so Save stays enabled.
        EXPECT_TRUE(SaveEnabled());
        EXPECT_EQ(Form->RecentFiles().Files().value(0), path);
    }
}

TEST_F(ProjectCommands, DamagedFileIsReportedAndKeepsTheMapsReadBeforeTheDamage)
{
    const QString good = Dir.filePath(QStringLiteral("good.net"));
    const QByteArray goodBytes = ProjectBytes(1);
    WriteAll(good, goodBytes);
    Form->OpenProject(good, false);
    ASSERT_EQ(Form->Maps().size(), 1);
    Asked.clear(); // the question about the file's server, asked once

    QByteArray bytes = ProjectBytes(2);
    // The last object of the second map carries a class no one knows.
    bytes[bytes.lastIndexOf("GObject stream frame:")] = 'X';
    const QString damaged = Dir.filePath(QStringLiteral("damaged.net"));
    WriteAll(damaged, bytes);
    Form->OpenProject(damaged, false);
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Korvane|Класс XObject stream frame: не зарегистрирован.")});
    ASSERT_EQ(Form->Maps().size(), 2);
    EXPECT_EQ(Form->Maps().at(0)->Title(), QStringLiteral("Этаж 1"));
    EXPECT_EQ(Form->Maps().at(0)->GObjects()->Count(), 4);
    // The second map keeps three of its four objects: the reader stops at the damaged one.
    EXPECT_EQ(Form->Maps().at(1)->GObjects()->Count(), 3);
    EXPECT_EQ(Form->MapListPage()->Count(), 2);
    EXPECT_EQ(Form->MapTab()->Kind(Form->MapTab()->currentIndex()), TMapTabStrip::pkMapList);
    // What was read is neither file: a save has to ask where it goes.
    EXPECT_TRUE(Form->FileName().isEmpty());
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Korvane"));
    // The earlier file on disk is left exactly as it was written.
    EXPECT_EQ(ReadAll(good), goodBytes);
}

TEST_F(ProjectCommands, SaveAsWithoutExtensionWritesThatPathThroughItsTemporaryName)
{
    Form->mCreate();
    const QString path = Dir.filePath(QStringLiteral("plain"));
    // The temporary name is taken by a folder: the save fails and says so.
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("plain.~net")));
    // Without an extension the temporary name is the path plus ".~net", which the folder made
    // above now blocks.
    Form->mSaveAs(path);
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_TRUE(Asked.first().startsWith(QStringLiteral("Korvane|Невозможно записать файл \"") + path +
                                         QStringLiteral(".~net\"")))
        << Asked.first().toStdString();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(SaveEnabled()) << "nothing was saved";

    ASSERT_TRUE(QDir(Dir.path()).rmdir(QStringLiteral("plain.~net")));
    Asked.clear();
    // The failed Save As kept the chosen path, so a plain Save writes there without asking.
    Form->mSave();
    EXPECT_TRUE(Asked.isEmpty()) << Asked.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(ReadAll(path).startsWith("NetMap bin data file"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".~net")));
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("plain - Korvane"));
    EXPECT_FALSE(SaveEnabled());
}

TEST_F(ProjectCommands, DialogsAnswerWhenNoPathIsGivenAndYesOnCloseSaves)
{
    const QString path = Dir.filePath(QStringLiteral("chosen.net"));
    QList<TShellHooks::TFileDialog> kinds;
    QStringList filters;
    // Stands in for the file dialog: records each kind and filter with its extension and always
    // returns the chosen path.
    Form->Hooks().ChooseFiles = [&](QWidget *, TShellHooks::TFileDialog kind, const QString &filter,
                                    const QString &ext, int &) {
        kinds.append(kind);
        filters.append(filter + QLatin1Char(' ') + ext);
        return QStringList{path};
    };
    Form->mCreate();
    Form->Maps().first()->SetChanged(true);
    Form->UpdateActions();
    ASSERT_TRUE(SaveEnabled());
    // A never saved project: Save asks for the name.
    Form->PublicAction(QStringLiteral("mSave"))->trigger();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(Form->FileName(), path);

    Form->Maps().first()->SetTitle(QStringLiteral("Изменена"));
    Form->Maps().first()->SetChanged(true);
    Form->UpdateActions();
    Answer = QMessageBox::Yes;
    // With Answer Yes the changed project is saved under its known name first, then the open
    // dialog returns the same path, so the reopened map keeps the new title.
    Form->PublicAction(QStringLiteral("mOpen"))->trigger();
    Settle();
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Сохранение проекта|Текущий проект был изменен, сохранить?")});
    ASSERT_EQ(Form->Maps().size(), 1);
    EXPECT_EQ(Form->Maps().first()->Title(), QStringLiteral("Изменена"));
    // One save dialog from the first, unnamed Save and one open dialog; the second save needed no
    // dialog.
    EXPECT_EQ(kinds, (QList<TShellHooks::TFileDialog>{TShellHooks::fdSave, TShellHooks::fdOpen}));
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Карты сетей|*.net .net"), QStringLiteral("Карты сетей|*.net .net")}));

    // Closing with changes and answering Yes writes the file.
    Form->Maps().first()->SetTitle(QStringLiteral("При закрытии"));
    Form->Maps().first()->SetChanged(true);
    Form->UpdateActions();
    Asked.clear();
    // Closing with changes asks, the Yes answer saves, and the window then ends once.
    EXPECT_TRUE(Form->close());
    EXPECT_EQ(Ended, 1);
    TGPictureList store;
    TProject read(store);
    ASSERT_TRUE(TProjectFile::Open(path, read).Ok);
    EXPECT_EQ(read.Maps(0)->Title(), QStringLiteral("При закрытии"));
}

TEST_F(ProjectCommands, LargeFilesOpenAndSaveInSlicesAndACancelledOpenKeepsTheOpenProject)
{
    const QString first = Dir.filePath(QStringLiteral("first.net"));
    WriteAll(first, ProjectBytes(1));
    Form->OpenProject(first, false);
    ASSERT_EQ(Form->Maps().size(), 1);
    Asked.clear();
    const QList<TGObjEditor *> maps = Form->Maps();
    // Every file counts as large here.
    Form->SetLargeProjectBytes(0);

    const QString second = Dir.filePath(QStringLiteral("second.net"));
    WriteAll(second, ProjectBytes(3));
    Form->OpenProject(second, false);
    // Right after the call the open is still running, since every file counts as large.
    ASSERT_TRUE(Form->Opening());
    auto *progress = Form->findChild<QProgressDialog *>();
    ASSERT_NE(progress, nullptr);
    // Clicking the progress dialog's button cancels the read, which ends at once and leaves the
    // first project in place.
    progress->findChild<QPushButton *>()->click();
    EXPECT_FALSE(Form->Opening());
    Settle();
    EXPECT_EQ(Form->Maps(), maps);
    EXPECT_EQ(Form->FileName(), first);
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("first - Korvane"));
    EXPECT_EQ(Form->MapListPage()->Count(), 1);
    EXPECT_EQ(Form->Shablon().Count(), 1);

    Form->OpenProject(second, false);
    // The same file opened again without cancelling runs to the end and replaces the project.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->Opening(); }, 10000));
    ASSERT_EQ(Form->Maps().size(), 3);
    EXPECT_EQ(Form->Maps().at(2)->Title(), QStringLiteral("Этаж 3"));
    EXPECT_EQ(Form->MapListPage()->Count(), 3);
    EXPECT_EQ(Form->FileName(), second);
    EXPECT_FALSE(SaveEnabled());

    // Saved in slices, the file holds what a save at once writes: changed maps have
    // their previews drawn in pieces, the very pictures drawn at once.
    for (TGObjEditor *map : Form->Maps())
        map->SetColor(map->Color() ^ 0x000010);
    const QString sliced = Dir.filePath(QStringLiteral("sliced.net"));
    Form->mSaveAs(sliced);
    // Right after the call the save is still running on its slices.
    EXPECT_TRUE(Form->Saving());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->Saving(); }, 10000));
    EXPECT_FALSE(SaveEnabled());
    // Every map's preview is cleared before the one-turn save, so both files hold previews drawn
    // from the same state and can be compared byte for byte.
    Form->SetLargeProjectBytes(std::numeric_limits<qint64>::max());
    for (TGObjEditor *map : Form->Maps())
        map->InvalidateThumbnail();
    const QString atOnce = Dir.filePath(QStringLiteral("at-once.net"));
    Form->mSaveAs(atOnce);
    EXPECT_EQ(ReadAll(sliced), ReadAll(atOnce));
    EXPECT_EQ(Form->FileName(), atOnce);
    EXPECT_TRUE(Asked.isEmpty()) << Asked.join(QLatin1Char('\n')).toStdString();
}

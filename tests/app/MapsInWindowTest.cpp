/*
 * Tests the main form's map handling and the helpers it relies on. TCommandRules turns flags about
 * the active map and the project into enabled and checked states keyed by action name.
 * MapImageFiles builds export file names, and TMapTabStrip keeps a history of pages left and
 * returns to the newest one when the active tab is removed. The MapsInWindow tests drive a shown
 * form: AddMap opens a map through NewTab, AddHost puts a host icon on it, and the fixture's
 * Hooks, Answer and Asked replace file dialogs, modal runs and message boxes. Each of these tests
 * then checks tabs, actions, status labels and files.
 */
#include "MainFormFixture.h"

#include "app/TCommandRules.h"
#include "app/TFindCombo.h"
#include "app/MapImageFiles.h"
#include "app/TMapListPage.h"
#include "app/TMapPropertiesDialog.h"
#include "app/TZoomTrack.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "hosts/THostObjectLink.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QSet>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>

namespace {

QStringList TabTexts(const QTabBar *tabs)
{
    // The captions are collected in tab order so a whole strip can be compared with one list.
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts.append(tabs->tabText(i));
    return texts;
}

// An icon bound to a host address at the given place.
void AddHost(TGObjEditor &map, const QString &address, QPoint at)
{
    // The icon is captioned with its address so a search for that address finds it.
    auto icon = std::make_unique<TGIconObject>();
    icon->SetCaption(address);
    icon->SetPosition(at);
    // The raw pointer is taken before the move, because afterwards icon is empty while the list
    // owns the object.
    TAbstractGObject *object = icon.get();
    map.GObjects()->Add(std::move(icon));
    // The link is built for the object already on the map and is then handed over to it as its
    // data object.
    auto link = std::make_unique<THostObjectLink>(object);
    link->SetAdress(address);
    object->SetDataObject(std::move(link));
}

class MapsInWindow : public MainFormTest
{
protected:
    void SetUp() override
    {
        Form = MakeForm();
        Form->show();
        Settle();
    }

    TGObjEditor *AddMap(const QString &title)
    {
        // NewTab(false) appends the new map to Maps(), so the last entry is the one just created.
        Form->NewTab(false);
        TGObjEditor *map = Form->Maps().last();
        map->SetTitle(title);
        return map;
    }

    QString Status(const char *name) const
    {
        // Status labels are found by object name, such as stObjects.
        return Form->findChild<QLabel *>(QString::fromLatin1(name))->text();
    }

    std::unique_ptr<TKorvaneMainForm> Form;
};

} // namespace

TEST(CommandRules, EnabledStatesFollowTheActiveMapAndTheProject)
{
    struct Case
    {
        const char *what;
        bool hasMap, readOnly;
        int selected;
        bool clip, editMode, undo, changed;
        // expected: add, selection, mode, paste, undo, save
        bool add, sel, mode, paste, undoOn, save;
    } cases[] = {
        {"no map", false, true, 0, false, false, false, false, false, false, false, false, false, false},
        {"view mode map", true, true, 2, true, false, true, false, false, false, true, false, true, false},
        {"edit map, nothing selected", true, false, 0, true, true, false, false, true, false, true, true, false, false},
        {"edit map, selection", true, false, 1, false, true, true, true, true, true, true, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TCommandRules rules;
        rules.HasMap = c.hasMap;
        rules.ReadOnly = c.readOnly;
        rules.Selected = c.selected;
        rules.ClipboardFilled = c.clip;
        rules.EditMode = c.editMode;
        rules.CanUndo = c.undo;
        rules.ProjectChanged = c.changed;
        const QHash<QString, bool> on = rules.Enabled();
        for (const QString &name : TCommandRules::AddCommands())
            EXPECT_EQ(on.value(name), c.add) << name.toStdString();
        for (const QString &name : TCommandRules::SelectionCommands())
            EXPECT_EQ(on.value(name), c.sel) << name.toStdString();
        EXPECT_EQ(on.value(QStringLiteral("mROToolMode")), c.mode);
        EXPECT_EQ(on.value(QStringLiteral("goPaste")), c.paste);
        EXPECT_EQ(on.value(QStringLiteral("goUndo")), c.undoOn);
        // Redo is off in every row, even when undo is on.
        EXPECT_FALSE(on.value(QStringLiteral("goRedo")));
        EXPECT_EQ(on.value(QStringLiteral("mSave")), c.save);
    }
}

TEST(CommandRules, CheckedStatesNameWhatIsBeingAdded)
{
    TCommandRules rules;
    // Without a map the hash is empty, so callers change no check marks.
    EXPECT_TRUE(rules.Checked().isEmpty()) << "no map: checks are left alone";
    rules.HasMap = true;
    // With a map but no line class and nothing being added, only the cancel command is checked.
    EXPECT_TRUE(rules.Checked().value(QStringLiteral("goCancelAddObject")));
    rules.LineClass = QStringLiteral("TGArc");
    auto checked = rules.Checked();
    EXPECT_TRUE(checked.value(QStringLiteral("goArcAdd")));
    // Only a plain polyline checks the line command, not a class derived from it.
    EXPECT_FALSE(checked.value(QStringLiteral("goLineAdd")));
    EXPECT_FALSE(checked.value(QStringLiteral("goCancelAddObject")));
    rules.LineClass.clear();
    rules.AddedClasses = {QStringLiteral("TGRTFFrame")};
    checked = rules.Checked();
    // A class in AddedClasses checks its own add command and no other add command.
    EXPECT_TRUE(checked.value(QStringLiteral("goAddRTF")));
    EXPECT_FALSE(checked.value(QStringLiteral("goAddTextBox")));
}

TEST(MapImageFiles, TypesAndNumberedNames)
{
    EXPECT_EQ(MapImageFiles::DefaultExt(1), QStringLiteral(".bmp"));
    EXPECT_EQ(MapImageFiles::DefaultExt(4), QStringLiteral(".tiff"));
    // A type outside the known ones falls back to the same extension as type 1.
    EXPECT_EQ(MapImageFiles::DefaultExt(9), QStringLiteral(".bmp"));
    // The dot in the directory name is not taken for an extension, so the extension is appended.
    EXPECT_EQ(MapImageFiles::WithExt(QStringLiteral("/a.b/plan"), QStringLiteral(".png")), QStringLiteral("/a.b/plan.png"));
    EXPECT_EQ(MapImageFiles::WithExt(QStringLiteral("plan.jpg"), QStringLiteral(".png")), QStringLiteral("plan.png"));
    // The number goes between the base name and the extension.
    EXPECT_EQ(MapImageFiles::Numbered(QStringLiteral("/x/plan.png"), 2, QStringLiteral(".png")),
              QStringLiteral("/x/plan.2.png"));
}

TEST(MapTabStrip, RemovingTheActiveTabReturnsToTheNewestPageLeft)
{
    TMapTabStrip strip;
    int a = 1, b = 2, c = 3, d = 4;
    for (int *page : {&a, &b, &c, &d})
        strip.AddPage(TMapTabStrip::pkMap, page, nullptr, QString::number(*page), QString(), QIcon());
    QList<void *> previous;
    // The slot records the page that was left on every change of the active page.
    QObject::connect(&strip, &TMapTabStrip::ActivePageChanged,
                     [&previous](const TMapTabStrip::TPageRef &left, int) { previous.append(left.Page); });
    strip.setCurrentIndex(2); // a → c
    strip.setCurrentIndex(1); // c → b
    strip.setCurrentIndex(3); // b → d
    // Each switch pushes the page left: a, then c, then b.
    EXPECT_EQ(strip.History(), (QList<void *>{&a, &c, &b}));

    previous.clear();
    // d was active and b is the newest history entry, so b becomes current and the history stays
    // as it was.
    strip.RemovePage(3);
    EXPECT_EQ(strip.Page(strip.currentIndex()), &b);
    EXPECT_EQ(previous, QList<void *>{&d}) << "the change reports the removed tab as the one left";
    EXPECT_EQ(strip.History(), (QList<void *>{&a, &c, &b}));

    // The active page stays in the history; removing it goes to the newest other one.
    strip.RemovePage(strip.FindPage(&b));
    // After b is removed, c is the newest remaining entry; after c, only a is left.
    EXPECT_EQ(strip.Page(strip.currentIndex()), &c);
    strip.RemovePage(strip.FindPage(&c));
    EXPECT_EQ(strip.Page(strip.currentIndex()), &a);
    EXPECT_EQ(strip.History(), QList<void *>{&a});
    strip.RemovePage(0);
    EXPECT_EQ(strip.count(), 0);
    // Removing the last tab leaves no current index rather than an invalid one.
    EXPECT_EQ(strip.currentIndex(), -1);
}

TEST_F(MapsInWindow, NewMapReplacesTheStartPageAndEnablesTheMapCommands)
{
    EXPECT_FALSE(Form->PublicAction(QStringLiteral("mROToolMode"))->isEnabled());
    TGObjEditor *map = AddMap(QStringLiteral("Офис"));
    Settle(80);
    ASSERT_EQ(Form->Maps().size(), 1);
    EXPECT_EQ(map->Title(), QStringLiteral("Офис"));
    // The tab keeps the caption it was created with; the later SetTitle does not change it.
    EXPECT_EQ(TabTexts(Form->MapTab()), QStringList{QStringLiteral("Новая схема")});
    EXPECT_EQ(Form->ActiveMap(), map);
    EXPECT_EQ(Form->MapScrollBox()->widget(), map);
    EXPECT_TRUE(map->isVisible());
    // The map's read-only flag and the form's mode must agree once the map is active.
    EXPECT_TRUE(map->ReadOnly() == Form->ROToolMode());
    EXPECT_TRUE(Form->PublicAction(QStringLiteral("mROToolMode"))->isEnabled());
    EXPECT_EQ(Form->MapListPage()->Count(), 1);
    // With no objects the counter reads zero selected of zero, and the label becomes visible only
    // while a map is active.
    EXPECT_EQ(Status("stObjects"), QStringLiteral("0/0"));
    EXPECT_TRUE(Form->findChild<QLabel *>(QStringLiteral("stObjects"))->isVisible());
}

TEST_F(MapsInWindow, EditModeShowsTheEditingToolbarsAndEnablesAdding)
{
    TGObjEditor *map = AddMap(QStringLiteral("A"));
    AddHost(*map, QStringLiteral("10.0.0.1"), QPoint(40, 40));
    ASSERT_TRUE(Form->PublicAction(QStringLiteral("mROToolMode"))->isEnabled());
    // A new map opens for drawing; F10 goes to view mode and back.
    EXPECT_FALSE(Form->ROToolMode());
    Form->PublicAction(QStringLiteral("mROToolMode"))->trigger();
    EXPECT_TRUE(Form->ROToolMode());
    EXPECT_TRUE(map->ReadOnly());
    EXPECT_FALSE(Form->EditAction(QStringLiteral("goAddIcon"))->isEnabled());
    EXPECT_TRUE(Form->findChild<QToolBar *>(QStringLiteral("ObjectsToolBar"))->isHidden());
    Form->PublicAction(QStringLiteral("mROToolMode"))->trigger();
    EXPECT_FALSE(Form->ROToolMode());
    EXPECT_FALSE(map->ReadOnly());
    // The mode action is checked while editing, which is the reverse of ROToolMode.
    EXPECT_TRUE(Form->PublicAction(QStringLiteral("mROToolMode"))->isChecked());
    for (const char *bar : {"ObjectsToolBar", "FontsToolBar", "IconCaptionToolBar", "AddObjectsToolBar"})
        EXPECT_FALSE(Form->findChild<QToolBar *>(QString::fromLatin1(bar))->isHidden()) << bar;
    EXPECT_TRUE(Form->EditAction(QStringLiteral("goAddIcon"))->isEnabled());
    // Copy needs a selection, and the new map has none yet.
    EXPECT_FALSE(Form->EditAction(QStringLiteral("goCopy"))->isEnabled());

    map->SelectObject(map->GObjects()->Items(0), true);
    // Selecting through the map does not refresh the actions by itself, so UpdateActions is called
    // before the check.
    Form->UpdateActions();
    EXPECT_TRUE(Form->EditAction(QStringLiteral("goCopy"))->isEnabled());
    EXPECT_FALSE(Form->EditAction(QStringLiteral("goPaste"))->isEnabled());
    Form->EditAction(QStringLiteral("goCopy"))->trigger();
    // Copying fills the clipboard, which turns paste on without another UpdateActions call.
    EXPECT_TRUE(Form->EditAction(QStringLiteral("goPaste"))->isEnabled());
    Form->__UpdateStatusBar();
    // The counter shows one selected of one object.
    EXPECT_EQ(Status("stObjects"), QStringLiteral("1/1"));

    // Switching to a page that is not a map leaves edit mode without touching the map.
    Form->MapSelectorView();
    EXPECT_TRUE(Form->ROToolMode());
    EXPECT_FALSE(map->ReadOnly());
    EXPECT_FALSE(Form->PublicAction(QStringLiteral("mROToolMode"))->isEnabled());
    EXPECT_FALSE(Form->EditAction(QStringLiteral("goAddIcon"))->isEnabled());
    Form->__UpdateStatusBar();
    EXPECT_EQ(Status("stObjects"), QStringLiteral("0/0"));
    EXPECT_FALSE(Form->findChild<QLabel *>(QStringLiteral("stObjects"))->isVisible());
    Form->MapOpen(map->GUID());
    // The form takes the map's own flag back when its tab returns, and that flag was still
    // editable.
    EXPECT_FALSE(Form->ROToolMode()) << "the map's own flag comes back with its tab";
}

TEST_F(MapsInWindow, ClosingTabsKeepsTheMapsAndTheLastCloseBringsTheMapList)
{
    TGObjEditor *first = AddMap(QStringLiteral("A"));
    AddMap(QStringLiteral("B"));
    ASSERT_EQ(Form->MapTab()->count(), 2);
    // Closing B's tab makes A active; closing A's tab leaves no tabs for a moment, but both maps
    // stay in the project.
    Form->CloseTab();
    EXPECT_EQ(Form->ActiveMap(), first);
    Form->CloseTab();
    EXPECT_EQ(Form->MapTab()->count(), 0);
    EXPECT_EQ(Form->Maps().size(), 2);
    Settle();
    // The map list tab shows up only after events are processed, which is why Settle comes before
    // this check.
    ASSERT_EQ(Form->MapTab()->count(), 1);
    EXPECT_EQ(Form->MapTab()->Kind(0), TMapTabStrip::pkMapList);
    EXPECT_EQ(Form->MapTab()->tabText(0), QStringLiteral("Список схем"));

    // The close button refuses the map list page as the only tab, not a map tab.
    emit Form->MapTab()->tabCloseRequested(0);
    EXPECT_EQ(Form->MapTab()->count(), 1);
    QListWidget *list = Form->MapListPage()->MapSelectList();
    ASSERT_EQ(list->count(), 2);
    emit Form->MapListPage()->ShowRequested(first);
    EXPECT_EQ(Form->MapTab()->count(), 2);
    // The map tab can be closed, which leaves the map list tab alone again.
    emit Form->MapTab()->tabCloseRequested(Form->MapTab()->FindPage(first));
    EXPECT_EQ(Form->MapTab()->count(), 1);
}

TEST_F(MapsInWindow, DeletingAMapWithoutATabAsksAndMarksTheProjectChanged)
{
    TGObjEditor *keep = AddMap(QStringLiteral("A"));
    TGObjEditor *gone = AddMap(QStringLiteral("B"));
    // Only A keeps a tab, so B is deleted without a tab open for it.
    Form->CloseTab();
    for (TGObjEditor *map : Form->Maps())
        map->SetChanged(false);
    Form->UpdateActions();
    ASSERT_FALSE(Form->PublicAction(QStringLiteral("mSave"))->isEnabled());

    Answer = QMessageBox::No;
    // Answering No keeps both maps, while the question is still recorded in Asked.
    Form->DeleteMap(gone);
    EXPECT_EQ(Form->Maps().size(), 2);
    Answer = QMessageBox::Yes;
    Form->DeleteMap(gone);
    EXPECT_EQ(Form->Maps(), QList<TGObjEditor *>{keep});
    EXPECT_EQ(Form->MapListPage()->Count(), 1);
    EXPECT_EQ(Form->MapListPage()->MapAt(0), keep);
    EXPECT_TRUE(Form->PublicAction(QStringLiteral("mSave"))->isEnabled());
    // Both attempts asked the same question, recorded as title and text joined by a bar.
    EXPECT_EQ(Asked, (QStringList(2, QStringLiteral("Удаление схемы|Удалить выделенную схему?"))));
}

TEST_F(MapsInWindow, OpenByIdentifierReportsUnknownOnesAndOpensTheRest)
{
    TGObjEditor *a = AddMap(QStringLiteral("A"));
    TGObjEditor *b = AddMap(QStringLiteral("B"));
    Form->CloseTab();
    Form->CloseTab();
    Settle();
    // Identifiers may be separated by a semicolon or by spaces, and an unknown one is reported
    // without stopping the known ones from opening.
    Form->MapOpen(a->GUID() + QStringLiteral("; {00000000-0000-0000-0000-000000000000} ") + b->GUID());
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Ошибка|Схема с идентификатором {00000000-0000-0000-0000-000000000000} "
                                                "не найдена в открытом проекте.")});
    // Three tabs means the map list tab plus one tab per opened map, with the last identifier
    // active and both maps opened read-only.
    EXPECT_EQ(Form->MapTab()->count(), 3);
    EXPECT_EQ(Form->ActiveMap(), b);
    EXPECT_TRUE(a->ReadOnly() && b->ReadOnly());
    EXPECT_TRUE(Form->ROToolMode());

    Asked.clear();
    Form->MapOpen(QStringLiteral("x y"));
    EXPECT_EQ(Asked.size(), 1);
    // Several unknown identifiers give one message that lists them all, separated by commas.
    EXPECT_TRUE(Asked.first().contains(QStringLiteral("Схемы с идентификаторами x,y не найдены")));
    // With nothing opened, the map list tab becomes current.
    EXPECT_EQ(Form->MapTab()->Kind(Form->MapTab()->currentIndex()), TMapTabStrip::pkMapList);
}

TEST_F(MapsInWindow, ExportWritesOneNumberedPicturePerMap)
{
    QTemporaryDir dir;
    QStringList ids;
    for (const char *title : {"A", "B", "C"}) {
        TGObjEditor *map = AddMap(QString::fromLatin1(title));
        AddHost(*map, QStringLiteral("10.0.0.9"), QPoint(20, 20));
        ids.append(map->GUID());
    }
    Form->Hooks().ChooseFiles = [&dir](QWidget *, TShellHooks::TFileDialog, const QString &, const QString &, int &type) {
        // The hook chooses type 1, which DefaultExt maps to .bmp, and picks one base file name for
        // all maps.
        type = 1;
        return QStringList{dir.filePath(QStringLiteral("plan.bmp"))};
    };
    Form->MapExport(ids.join(QLatin1Char(';')));
    for (const char *name : {"plan.1.bmp", "plan.2.bmp", "plan.3.bmp"})
        EXPECT_GT(QFileInfo(dir.filePath(QString::fromLatin1(name))).size(), 0) << name;
    // With several maps, each picture gets a number in its name, and the chosen name itself is
    // never written.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("plan.bmp"))));

    // Without identifiers the choice dialog asks; cancelling it writes nothing.
    QTemporaryDir other;
    dir.remove();
    int dialogs = 0;
    // Counting the modal runs shows that the choice dialog was opened exactly once.
    Form->Hooks().Exec = [&dialogs](QDialog &) {
        ++dialogs;
        return int(QDialog::Rejected);
    };
    // An empty identifier list makes the export ask which maps to write.
    Form->MapExport(QString());
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("plan.1.bmp"))));
}

TEST_F(MapsInWindow, MapSavedToItsOwnFileComesBackTwiceAsNewMaps)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("office.kmap"));
    const QString junk = dir.filePath(QStringLiteral("junk.kmap"));
    QFile bad(junk);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a map at all");
    bad.close();
    TGObjEditor *map = AddMap(QStringLiteral("Офис"));
    AddHost(*map, QStringLiteral("10.1.1.1"), QPoint(30, 30));
    map->SetChanged(true);
    Form->Hooks().ChooseFiles = [&](QWidget *, TShellHooks::TFileDialog kind, const QString &filter,
                                    const QString &ext, int &) {
        EXPECT_EQ(filter, QStringLiteral("Схема Korvane|*.kmap"));
        EXPECT_EQ(ext, QStringLiteral(".kmap"));
        // Saving gets the one file; opening gets that file twice with the junk file between, so
        // two copies are expected.
        return kind == TShellHooks::fdSave ? QStringList{file} : QStringList{file, junk, file};
    };
    Form->SaveMapAs();
    // Saving a copy to its own file leaves the map's change flag set.
    EXPECT_TRUE(map->IsChanged()) << "the copy leaves the map's own state alone";
    Form->MapAddFromFile();
    ASSERT_EQ(Form->Maps().size(), 3);
    // The copies come after the original in Maps(), each with its title and its one object, and
    // each gets its own tab.
    for (TGObjEditor *copy : {Form->Maps().at(1), Form->Maps().at(2)}) {
        EXPECT_EQ(copy->Title(), QStringLiteral("Офис"));
        EXPECT_EQ(copy->GObjects()->Count(), 1);
        EXPECT_GE(Form->MapTab()->FindPage(copy), 0);
    }
    EXPECT_EQ(Form->MapListPage()->Count(), 3);
    EXPECT_TRUE(Asked.isEmpty()) << "a file that is not a map is skipped silently";
}

TEST_F(MapsInWindow, PropertiesDialogRenamesTheTabAndTheListItem)
{
    TGObjEditor *map = AddMap(QStringLiteral("A"));
    Form->Hooks().Exec = [](QDialog &dialog) {
        auto &props = dynamic_cast<TMapPropertiesDialog &>(dialog);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Свойства схемы"));
        // The second page of the dialog is present but disabled.
        EXPECT_FALSE(props.Pages()->isTabEnabled(1));
        EXPECT_EQ(props.Pages()->tabText(1), QStringLiteral("Публикация"));
        props.TitleEdit()->setText(QStringLiteral("Склад"));
        props.AlphaTrack()->setValue(55);
        return int(QDialog::Accepted);
    };
    // TabProp applies the accepted dialog to the active map, its tab caption and its row in the
    // map list.
    Form->TabProp();
    EXPECT_EQ(map->Title(), QStringLiteral("Склад"));
    EXPECT_EQ(map->BgAlpha(), 200);
    EXPECT_EQ(Form->MapTab()->tabText(Form->MapTab()->FindPage(map)), QStringLiteral("Склад"));
    EXPECT_EQ(Form->MapListPage()->MapSelectList()->item(0)->text(), QStringLiteral("Склад"));

    // A new map the user asked for is dropped when its dialog is cancelled.
    Form->Hooks().Exec = [](QDialog &) { return int(QDialog::Rejected); };
    // Triggering the NewTab action runs the properties dialog for the new map, and a rejected
    // dialog removes that map again.
    Form->PublicAction(QStringLiteral("NewTab"))->trigger();
    EXPECT_EQ(Form->Maps().size(), 1);
}

TEST_F(MapsInWindow, FindNextWalksTheMapsAndWrapsToTheTop)
{
    TGObjEditor *a = AddMap(QStringLiteral("A"));
    // Only the first host on A matches, and it sits at index 0; the second host at 120 does not
    // match.
    AddHost(*a, QStringLiteral("10.0.0.5"), QPoint(20, 20));
    AddHost(*a, QStringLiteral("10.0.0.6"), QPoint(20, 120));
    TGObjEditor *b = AddMap(QStringLiteral("B"));
    AddHost(*b, QStringLiteral("10.0.0.5"), QPoint(50, 50));
    Form->ShowMap(a, true);
    auto *find = Form->FindCombo();
    find->lineEdit()->setText(QStringLiteral("10.0.0.5"));
    ASSERT_TRUE(Form->PublicAction(QStringLiteral("FindNext"))->isEnabled());

    // Each step runs FindNext and reports the active map with its focused object, or null when no
    // map is active.
    const auto step = [this] {
        Form->PublicAction(QStringLiteral("FindNext"))->trigger();
        TGObjEditor *map = Form->ActiveMap();
        return std::make_pair(map, map ? map->FocusedObject() : nullptr);
    };
    auto [m1, o1] = step();
    EXPECT_EQ(m1, a);
    // The match is focused and selected.
    EXPECT_EQ(o1, a->GObjects()->Items(0));
    EXPECT_EQ(a->SelectedCount(), 1);
    auto [m2, o2] = step();
    // Nothing further matches on A, so the search goes on to B.
    EXPECT_EQ(m2, b);
    EXPECT_EQ(o2, b->GObjects()->Items(0));
    auto [m3, o3] = step();
    EXPECT_EQ(m3, a) << "wraps round to the first map";
    EXPECT_EQ(o3, a->GObjects()->Items(0));
    EXPECT_TRUE(Asked.isEmpty());
    // The search text is stored once in the drop-down history, though it was used three times.
    EXPECT_EQ(Form->FindDropDownItems().Items(), QStringList{QStringLiteral("10.0.0.5")});

    find->lineEdit()->setText(QStringLiteral("10.9.9.9"));
    step();
    // A text that matches nowhere gives a single notice.
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Поиск|Не найдено совпадений")});
}

TEST_F(MapsInWindow, ZoomTrackFollowsTheActiveMap)
{
    TGObjEditor *map = AddMap(QStringLiteral("A"));
    auto *zoom = Form->findChild<TZoomTrack *>(QStringLiteral("ZoomTrack"));
    emit zoom->ZoomChosen(150);
    // The chosen value is a percentage, so 150 becomes a zoom factor of 1.5.
    EXPECT_DOUBLE_EQ(map->Zoom(), 1.5);
    Form->__UpdateStatusBar();
    // The status update moves the track to the active map's zoom.
    EXPECT_EQ(zoom->Position(), 150);
    Form->MapSelectorView();
    Form->__UpdateStatusBar();
    // Without an active map the track shows 100 and ignores a choice, so the map keeps its 1.5.
    EXPECT_EQ(zoom->Position(), 100);
    emit zoom->ZoomChosen(200);
    EXPECT_EQ(zoom->Position(), 100);
    EXPECT_DOUBLE_EQ(map->Zoom(), 1.5);
}

// Leaves a picture of a window with two maps for a person to look at.
TEST_F(MapsInWindow, WindowWithTwoMapsDraws)
{
    Form->resize(1000, 700);
    TGObjEditor *a = AddMap(QStringLiteral("Офис"));
    for (int i = 0; i < 4; ++i)
        AddHost(*a, QStringLiteral("10.0.0.%1").arg(i + 1), QPoint(60 + 140 * i, 80));
    TGObjEditor *b = AddMap(QStringLiteral("Склад"));
    AddHost(*b, QStringLiteral("10.0.1.1"), QPoint(100, 100));
    // A is shown explicitly so the picture holds the map with four icons.
    Form->ShowMap(a, true);
    // Settling before and after the repaint lets layout and drawing finish before the grab.
    Settle(100);
    a->RepaintObjects();
    Settle(100);
    const QImage shot = Form->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    QDir().mkpath(QStringLiteral(KORVANE_BINARY_DIR "/screens"));
    EXPECT_TRUE(shot.save(QStringLiteral(KORVANE_BINARY_DIR "/screens/two_maps.png")));
    // The map area is not blank: its picture holds more than one colour.
    const QImage map = a->grab().toImage();
    QSet<QRgb> colours;
    // Every fourth pixel in each direction is sampled, and more than two colours shows that
    // something was drawn on the map.
    for (int y = 0; y < map.height(); y += 4)
        for (int x = 0; x < map.width(); x += 4)
            colours.insert(map.pixel(x, y));
    EXPECT_GT(colours.size(), 2);
}

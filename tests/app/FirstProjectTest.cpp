/*
 * Plays a new user's first sessions end to end in the real main window. The user creates a project
 * with Ctrl+N, draws icons bound to loopback addresses and a text, and adds a named second map.
 * View mode then lets the ping engine watch the active map, and Save As writes the file. The
 * program is closed and started again, the project is reopened from the start page, and host names
 * are searched across maps with F3. NamingResolver answers name lookups from a fixed table, and
 * hooks replace the file dialog and modal dialogs, returning the test's path or filling the
 * dialogs in. StartProgram and CloseProgram can each run more than once in one test.
 */
#include "EngineTestSupport.h"
#include "MainFormFixture.h"
#include "TestSupport.h"

#include "app/TFindCombo.h"
#include "app/TMapListPage.h"
#include "app/TMapPropertiesDialog.h"
#include "app/TPictureChooser.h"
#include "app/TWelcomeLink.h"
#include "app/TWelcomePage.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "gobjects/TGTextObject.h"
#include "hosts/THostLinkList.h"
#include "hosts/THostObjectLink.h"
#include "hosts/TPingScheduler.h"
#include "hosts/TSPinger.h"
#include "hosts/TSPingerThread.h"
#include "project/TProject.h"
#include "project/TProjectFile.h"
#include "project/TProjectMap.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>

using testsupport::FixturePath;

namespace {

// Names for the two loopback nodes, given without asking any name server: the real
// resolvers would send queries beyond this machine.
TAdressResolver::Config NamingResolver()
{
    TAdressResolver::Config config;
    config.FirstDnsServer = [] { return QString(); };
    config.Query = [](const QString &, const QString &, bool, int) { return platform::DnsAnswer(); };
    config.SystemLookup = [](const QString &address, bool numeric) {
        platform::SystemLookupResult result;
        result.status = platform::SystemLookupResult::Status::NotFound;
        result.ip = address;
        if (numeric && address == QLatin1String("127.0.0.1")) {
            result.status = platform::SystemLookupResult::Status::Found;
            result.name = QStringLiteral("gate");
        } else if (numeric && address == QLatin1String("127.0.0.2")) {
            result.status = platform::SystemLookupResult::Status::Found;
            result.name = QStringLiteral("store");
        }
        return result;
    };
    return config;
}

THostObjectLink *LinkOf(TAbstractGObject *object)
{
    // A null object and a data object that is not a host link both give nullptr.
    return object ? dynamic_cast<THostObjectLink *>(object->DataObject()) : nullptr;
}

// A new user's first project, from an empty program to the project reopened after a
// restart: keys, clicks and the window's own dialogs answered as a person would.
class FirstProject : public MainFormTest
{
protected:
    void SetUp() override
    {
        // Dir must be valid before Path is built from it. office.net does not exist until the
        // first save.
        ASSERT_TRUE(Dir.isValid());
        Path = Dir.filePath(QStringLiteral("office.net"));
    }
    void TearDown() override
    {
        // Form is destroyed here too, so a test that failed before CloseProgram still stops and
        // frees its workers.
        Form.reset();
        EXPECT_TRUE(WaitFor([] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return TSPingerThread::LiveCount() == 0;
        }, 15000));
    }

    void StartProgram()
    {
        Form = MakeForm();
        Form->PingScheduler().Pinger().SetPauseRange(100, 100);
        Form->PingScheduler().Pinger().SetResolverConfig(NamingResolver());
        // The file hook returns Path for a save dialog and the fixture picture for any other kind.
        // So Save As writes into the temporary folder, and the picture chooser's Add button loads
        // router_24x16.png.
        Form->Hooks().ChooseFiles = [this](QWidget *, TShellHooks::TFileDialog kind, const QString &, const QString &,
                                           int &) {
            return kind == TShellHooks::fdSave ? QStringList{Path} : QStringList{FixturePath(QStringLiteral("app/router_24x16.png"))};
        };
        Form->resize(1000, 700);
        Form->show();
        // The window is activated and the test waits until it is active, so keys sent to the focus
        // widget reach it.
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        Settle();
    }

    // The program's own way of ending: the window closes and the process would end.
    void CloseProgram()
    {
        Asked.clear();
        // Ended counts the window's end-of-program calls; closing must succeed and add exactly
        // one.
        const int ended = Ended;
        EXPECT_TRUE(Form->close());
        EXPECT_EQ(Ended, ended + 1);
        Form.reset();
        EXPECT_TRUE(WaitFor([] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return TSPingerThread::LiveCount() == 0;
        }, 15000));
    }

    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go to whatever widget has focus, like a real key press, or to the window when
        // nothing has focus.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : Form.get();
        QTest::keyClick(target, Qt::Key(key), modifiers);
        Settle();
    }

    QAction *Command(const char *name) const { return Form->PublicAction(QString::fromLatin1(name)); }
    bool SaveEnabled() const { return Command("mSave")->isEnabled(); }

    void ClickToolButton(const char *toolbar, const char *command)
    {
        auto *bar = Form->findChild<QToolBar *>(QString::fromLatin1(toolbar));
        ASSERT_NE(bar, nullptr) << toolbar;
        // The button is the toolbar's widget for the same action the menu uses, so clicking it
        // runs that command.
        QWidget *button = bar->widgetForAction(Command(command));
        ASSERT_NE(button, nullptr) << command;
        ASSERT_TRUE(button->isEnabled()) << command;
        QTest::mouseClick(button, Qt::LeftButton);
        Settle();
    }

    // An icon with the chosen picture, placed by a click and bound to a node, as the
    // object properties window binds it.
    TAbstractGObject *DrawHost(TGObjEditor &map, const QString &address, QPoint at)
    {
        // The chooser hook adds a picture when the list is empty, selects the first entry and
        // accepts only if OK is enabled. Only the first call adds a picture; later calls reuse it,
        // so the global picture count stays at 1.
        Form->Hooks().Exec = [](QDialog &dialog) {
            auto &chooser = dynamic_cast<TPictureChooser &>(dialog);
            if (chooser.List()->count() == 0)
                chooser.AddButton()->click();
            chooser.Select(0);
            return chooser.OkButton()->isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        Form->EditAction(QStringLiteral("goAddIcon"))->trigger();
        const int before = map.GObjects()->Count();
        // goAddIcon arms the map and the click at `at` places the icon. The icon is appended after
        // the existing objects, so it is found at index before.
        QTest::mouseClick(&map, Qt::LeftButton, Qt::NoModifier, at);
        Settle();
        EXPECT_EQ(map.GObjects()->Count(), before + 1) << "the click placed the icon";
        if (map.GObjects()->Count() != before + 1)
            return nullptr;
        TAbstractGObject *icon = map.GObjects()->Items(before);
        if (auto *withCaption = dynamic_cast<TGIconObject *>(icon))
            withCaption->SetCaption(QStringLiteral("$(Host)"));
        auto link = std::make_unique<THostObjectLink>(icon);
        link->SetAdress(address);
        map.LinkData(icon, std::move(link));
        return icon;
    }

    void DrawText(TGObjEditor &map, const QString &text, QPoint at)
    {
        auto label = std::make_unique<TGTextObject>();
        label->SetCaption(text);
        // The label is handed to the map first, and the click then places it.
        map.AddGObject(std::move(label));
        QTest::mouseClick(&map, Qt::LeftButton, Qt::NoModifier, at);
        Settle();
    }

    QStringList Titles() const
    {
        QStringList titles;
        for (const TGObjEditor *map : Form->Maps())
            titles.append(map->Title());
        return titles;
    }

    // F3 in the find box: the map and the object found.
    std::pair<TGObjEditor *, TAbstractGObject *> FindNextByKey()
    {
        // F3 is sent straight to the find box's line edit. The result is read from the active map
        // and its focused object, or a null pair when no map is active.
        QTest::keyClick(Form->FindCombo()->lineEdit(), Qt::Key_F3);
        Settle();
        TGObjEditor *map = Form->ActiveMap();
        return {map, map ? map->FocusedObject() : nullptr};
    }

    QTemporaryDir Dir;
    QString Path;
    std::unique_ptr<TKorvaneMainForm> Form;
};

} // namespace

TEST_F(FirstProject, DrawSaveRestartReopenAndFindAcrossMaps)
{
    EngineOn on;
    // Without ICMP the online check is skipped, but naming through NamingResolver is still
    // checked.
    const bool icmp = TSPinger::IcmpProblem().isEmpty();

    // First run: an empty program, a new project by Ctrl+N.
    StartProgram();
    ASSERT_FALSE(SaveEnabled());
    // Ctrl+N with nothing open makes a one-map project without asking anything.
    Key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(Form->Maps().size(), 1) << "Ctrl+N makes a project with one map";
    EXPECT_TRUE(Asked.isEmpty()) << Asked.join(QLatin1Char('\n')).toStdString();
    TGObjEditor *office = Form->Maps().first();
    EXPECT_EQ(Form->ActiveMap(), office);
    EXPECT_FALSE(Form->ROToolMode()) << "a new project opens for editing";
    EXPECT_TRUE(Form->EditAction(QStringLiteral("goAddIcon"))->isEnabled());
    EXPECT_FALSE(Form->EditAction(QStringLiteral("goDelete"))->isEnabled()) << "nothing is selected";
    EXPECT_FALSE(SaveEnabled());
    EXPECT_EQ(TGPictureList::Global().Count(), 0) << "a new project starts without pictures";

    // The first DrawHost adds the picture through the chooser's Add button, so the global picture
    // list grows from 0 to 1.
    TAbstractGObject *gate = DrawHost(*office, QStringLiteral("127.0.0.1"), QPoint(60, 60));
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(TGPictureList::Global().Count(), 1) << "the picture the user added";
    DrawText(*office, QStringLiteral("Серверная"), QPoint(60, 200));
    ASSERT_EQ(office->GObjects()->Count(), 2);
    EXPECT_TRUE(SaveEnabled()) << "drawing is a change";

    // A second map from the toolbar; its properties window names it.
    Form->Hooks().Exec = [](QDialog &dialog) {
        auto &props = dynamic_cast<TMapPropertiesDialog &>(dialog);
        props.TitleEdit()->setText(QStringLiteral("Склад"));
        return int(QDialog::Accepted);
    };
    ClickToolButton("FileToolBar", "NewTab");
    ASSERT_EQ(Form->Maps().size(), 2);
    TGObjEditor *store = Form->Maps().last();
    EXPECT_EQ(Form->ActiveMap(), store);
    ASSERT_NE(DrawHost(*store, QStringLiteral("127.0.0.2"), QPoint(60, 60)), nullptr);
    ASSERT_NE(DrawHost(*store, QStringLiteral("127.0.0.1"), QPoint(260, 60)), nullptr);
    EXPECT_EQ(TGPictureList::Global().Count(), 1) << "the second map uses the same picture";
    // The first map keeps the default title that Ctrl+N gave it.
    EXPECT_EQ(office->Title(), QStringLiteral("Новая схема"));
    EXPECT_EQ(Form->MapTab()->tabText(Form->MapTab()->FindPage(store)), QStringLiteral("Склад"));

    // F10: view mode; the active map's nodes are watched and answer.
    Key(Qt::Key_F10);
    EXPECT_TRUE(Form->ROToolMode());
    EXPECT_FALSE(Form->EditAction(QStringLiteral("goAddIcon"))->isEnabled()) << "nothing is added in view mode";
    EXPECT_TRUE(store->ReadOnly());
    EXPECT_EQ(Form->PingScheduler().ActiveHostList(), store->HostList());
    EXPECT_EQ(store->HostList()->Count(), 2);
    EXPECT_TRUE(WaitFor([&] { return !Form->PingScheduler().Pinger().Suspended(); }, 2000));
    TAbstractGObject *storeHost = store->GObjects()->Items(0);
    if (icmp)
        EXPECT_TRUE(WaitFor([&] { return LinkOf(storeHost)->OnLine(); }, 10000)) << "127.0.0.2 answers";
    // $(Host) on the first store icon must turn into store, the name NamingResolver gives
    // 127.0.0.2.
    EXPECT_TRUE(WaitFor([&] { return LinkOf(storeHost)->Format(QStringLiteral("$(Host)")) == QLatin1String("store"); }, 10000));
    // A picture of the live map for a person to look at.
    Settle(100);
    // The map is repainted and the window grabbed; the picture is saved under the build folder's
    // screens directory.
    store->RepaintObjects();
    Settle(50);
    QDir().mkpath(QStringLiteral(KORVANE_BINARY_DIR "/screens"));
    EXPECT_TRUE(Form->grab().toImage().save(QStringLiteral(KORVANE_BINARY_DIR "/screens/first_project.png")));

    // Save As from the "Файл" menu writes the file; Save is off until the next change.
    ASSERT_TRUE(SaveEnabled());
    // Save As takes Path from the file hook. The title becomes the base name plus the program
    // name, so office.net gives "office - Korvane".
    Command("mSaveAs")->trigger();
    Settle();
    EXPECT_TRUE(QFileInfo::exists(Path));
    EXPECT_EQ(Form->FileName(), Path);
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("office - Korvane"));
    EXPECT_FALSE(SaveEnabled());
    EXPECT_TRUE(Asked.isEmpty()) << Asked.join(QLatin1Char('\n')).toStdString();
    {
        // The file is read back into a separate picture store and project to show that both maps
        // were written.
        TGPictureList pictures;
        TProject read(pictures);
        ASSERT_TRUE(TProjectFile::Open(Path, read).Ok);
        ASSERT_EQ(read.MapCount(), 2);
    }

    // Closing a saved project asks nothing.
    CloseProgram();
    EXPECT_TRUE(Asked.isEmpty()) << Asked.join(QLatin1Char('\n')).toStdString();

    // Second run: the start page lists the project, newest last; its link opens it.
    StartProgram();
    ASSERT_NE(Form->WelcomePage(), nullptr);
    TWelcomeLink *recent = nullptr;
    // The start page's recent links are ReFile1 to ReFile4. The last visible one is taken as the
    // newest, and its tooltip holds the full path.
    for (int n = 1; n <= 4; ++n) {
        TWelcomeLink *link = Form->WelcomePage()->Link(QStringLiteral("ReFile%1").arg(n));
        if (link && link->isVisible())
            recent = link;
    }
    ASSERT_NE(recent, nullptr) << "no recent files on the start page";
    ASSERT_EQ(recent->toolTip(), Path) << "the saved project is the newest recent file";
    QTest::mouseClick(recent, Qt::LeftButton);
    Settle(50);
    EXPECT_EQ(Form->FileName(), Path);
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("office - Korvane"));
    ASSERT_EQ(Titles(), (QStringList{QStringLiteral("Новая схема"), QStringLiteral("Склад")}));
    EXPECT_FALSE(SaveEnabled()) << "an opened project is unchanged";
    // After opening, the map list is shown instead of a map, so no map is active and the view-mode
    // command is off.
    EXPECT_EQ(Form->ActiveMap(), nullptr) << "the map list is shown, no map";
    EXPECT_FALSE(Command("mROToolMode")->isEnabled()) << "no map to edit";
    EXPECT_FALSE(Command("FindNext")->isEnabled()) << "the find box is empty";
    office = Form->Maps().at(0);
    store = Form->Maps().at(1);
    ASSERT_EQ(office->GObjects()->Count(), 2);
    ASSERT_EQ(store->GObjects()->Count(), 2);
    // Items(1) is the label because the icon was drawn first, so object order must survive the
    // save and reopen.
    auto *label = dynamic_cast<TGTextObject *>(office->GObjects()->Items(1));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Caption(), QStringLiteral("Серверная"));
    EXPECT_EQ(label->DataObject(), nullptr) << "the text stays unbound";
    ASSERT_NE(LinkOf(office->GObjects()->Items(0)), nullptr);
    EXPECT_EQ(LinkOf(office->GObjects()->Items(0))->Adress(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(LinkOf(store->GObjects()->Items(0))->Adress(), QStringLiteral("127.0.0.2"));
    EXPECT_EQ(LinkOf(store->GObjects()->Items(1))->Adress(), QStringLiteral("127.0.0.1"));

    // The user opens both maps from the map list; the engine names their nodes.
    EXPECT_TRUE(Form->ROToolMode());
    Form->ShowMap(store, true);
    // Showing store and then office leaves office active, so the scheduler watches office's host
    // list.
    Form->ShowMap(office, true);
    EXPECT_EQ(Form->PingScheduler().ActiveHostList(), office->HostList());
    ASSERT_TRUE(WaitFor([&] {
        return LinkOf(store->GObjects()->Items(1))->Format(QStringLiteral("$(Host)")) == QLatin1String("gate");
    }, 10000)) << "the node drawn on both maps is one node";

    // Find by name: F3 walks the maps in order and wraps round to the first.
    QLineEdit *find = Form->FindCombo()->lineEdit();
    find->setFocus();
    // Typing GATE in upper case must find the node named gate, so the search ignores case.
    QTest::keyClicks(find, QStringLiteral("GATE"));
    ASSERT_TRUE(Command("FindNext")->isEnabled());
    // Hits are visited map by map: office's icon, then store's second icon, then back round to
    // office's icon.
    auto [m1, o1] = FindNextByKey();
    EXPECT_EQ(m1, office);
    EXPECT_EQ(o1, office->GObjects()->Items(0));
    auto [m2, o2] = FindNextByKey();
    EXPECT_EQ(m2, store);
    EXPECT_EQ(o2, store->GObjects()->Items(1));
    EXPECT_EQ(Form->MapTab()->currentIndex(), Form->MapTab()->FindPage(store)) << "the found map's tab is shown";
    auto [m3, o3] = FindNextByKey();
    EXPECT_EQ(m3, office) << "wraps round to the first map";
    EXPECT_EQ(o3, office->GObjects()->Items(0));
    EXPECT_TRUE(Asked.isEmpty()) << Asked.join(QLatin1Char('\n')).toStdString();
    // The search text is kept once in the drop-down history, though F3 was pressed three times.
    EXPECT_EQ(Form->FindDropDownItems().Items(), QStringList{QStringLiteral("GATE")});
    EXPECT_FALSE(SaveEnabled()) << "searching changes nothing";

    // A change enables Save again, and closing then asks.
    Key(Qt::Key_F10);
    ASSERT_FALSE(Form->ROToolMode());
    Form->Hooks().Exec = [](QDialog &dialog) {
        dynamic_cast<TMapPropertiesDialog &>(dialog).TitleEdit()->setText(QStringLiteral("Офис"));
        return int(QDialog::Accepted);
    };
    // TabProp opens the properties of the active map, office, which the hook renames Офис.
    Form->TabProp();
    EXPECT_EQ(office->Title(), QStringLiteral("Офис"));
    EXPECT_TRUE(SaveEnabled());
    // Answer is what the message box hook returns. Cancel must keep the window open, and the
    // question is recorded in Asked as title|text.
    Answer = QMessageBox::Cancel;
    Asked.clear();
    EXPECT_FALSE(Form->close()) << "Cancel keeps the window";
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Сохранение проекта|Текущий проект был изменен, сохранить?")});
    // Ctrl+S saves to the current Path without a dialog, which turns Save off.
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(SaveEnabled()) << "Ctrl+S saved";
    CloseProgram();
    EXPECT_TRUE(Asked.isEmpty());
    // Reading the file back shows that the rename reached the disk.
    TGPictureList pictures;
    TProject read(pictures);
    ASSERT_TRUE(TProjectFile::Open(Path, read).Ok);
    EXPECT_EQ(read.Maps(0)->Title(), QStringLiteral("Офис"));
}

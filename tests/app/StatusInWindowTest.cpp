/*
 * Drives a shown main window through map and status-bar behaviour: wheel zoom and scrolling,
 * view-mode user menus and their keys, search within a map and through person sources, status
 * tips, throttled status-bar refreshes, the server connection item, and approval before a link on
 * a published map runs. Helpers add icon objects to a map, link them to a host address when one is
 * given, and compute their centre in widget pixels. Each test starts from a fresh 900×600 window
 * and adds its own maps.
 */
#include "MainFormFixture.h"
#include "SampleUserSources.h"

#include "app/TCommandRules.h"
#include "app/TFindCombo.h"
#include "app/TStyleControls.h"
#include "commands/TViewModeMenus.h"
#include "core/TValueList.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "hosts/THostDirectorySource.h"
#include "hosts/THostInventorySource.h"
#include "hosts/THostObjectLink.h"
#include "project/TFileExec.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QStatusBar>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QTimer>
#include <QWheelEvent>
#include <QElapsedTimer>
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Creates an icon at a map position, captioned with its address or "без узла" when the address is
// empty. Only a non-empty address gets a host link, so such icons have no node. The map takes
// ownership of the icon, and the returned raw pointer is what the test keeps.
TGIconObject *AddIcon(TGObjEditor &map, const QString &address, QPoint at, const QString &menu = QString())
{
    auto icon = std::make_unique<TGIconObject>();
    icon->SetCaption(address.isEmpty() ? QStringLiteral("без узла") : address);
    icon->SetPosition(at);
    icon->SetMenu(menu);
    // The pointer is taken before the move into the map, because icon is empty afterwards.
    TGIconObject *object = icon.get();
    if (!address.isEmpty()) {
        auto link = std::make_unique<THostObjectLink>(object);
        link->SetAdress(address);
        object->SetDataObject(std::move(link));
    }
    map.GObjects()->Add(std::move(icon));
    return object;
}

// Converts the centre of the object's bounds from map units to widget pixels using the current
// zoom. For bounds 40..72 at zoom 1.5, the centre 56 becomes 84.
QPoint CentreOf(TGObjEditor &map, TAbstractGObject *object)
{
    const TRect b = object->GetBoundsRect();
    return QPoint(qRound((b.Left + b.Right) / 2 * map.Zoom()), qRound((b.Top + b.Bottom) / 2 * map.Zoom()));
}

// Selects the object and adds goFocused to its states, so the clicks and keys that follow act on
// it as the focused object.
void Focus(TGObjEditor &map, TAbstractGObject *object)
{
    map.SelectObject(object, true);
    object->SetStates(object->States() + goFocused);
}

class StatusInWindow : public MainFormTest
{
protected:
    // The window is shown before each test so that clicks and visibility checks work on real
    // geometry.
    void SetUp() override
    {
        Form = MakeForm();
        Form->resize(900, 600);
        Form->show();
        Settle();
    }
    // NewTab appends a map, so the new one is the last in Maps().
    TGObjEditor *AddMap()
    {
        Form->NewTab(false);
        return Form->Maps().last();
    }
    std::unique_ptr<TKorvaneMainForm> Form;
};

} // namespace

TEST_F(StatusInWindow, EveryCommandRuleNamesACommandOfTheWindowAndEditedMenusAskForASave)
{
    // With HasMap set, each rule name that is enabled or checked must resolve to a public action,
    // an edit action, a style-control action or a named toolbar. A name that resolves to none of
    // these is printed.
    TCommandRules rules;
    rules.HasMap = true;
    QStringList names = rules.Enabled().keys();
    names += rules.Checked().keys();
    for (const QString &name : names)
        EXPECT_TRUE(Form->PublicAction(name) || Form->EditAction(name) || Form->StyleControls()->Action(name) ||
                    Form->findChild<QToolBar *>(name))
            << name.toStdString();

    QAction *save = Form->PublicAction(QStringLiteral("mSave"));
    Form->UpdateActions();
    ASSERT_FALSE(save->isEnabled());
    // A plain QObject acts as the menu host. Toggling its Changed property turns Save on and then
    // off again.
    QObject menuHost;
    Form->SetMenuHost(&menuHost);
    menuHost.setProperty("Changed", true);
    Form->UpdateActions();
    EXPECT_TRUE(save->isEnabled());
    menuHost.setProperty("Changed", false);
    Form->UpdateActions();
    EXPECT_FALSE(save->isEnabled());
}

TEST_F(StatusInWindow, WheelOverTheMapZoomsWithCtrlAloneAndScrollsOtherwise)
{
    TGObjEditor *map = AddMap();
    AddIcon(*map, QString(), QPoint(40, 40));
    // The second icon far down makes the map taller than the scroll box, so the vertical bar has
    // room above 400 to move either way from 200.
    AddIcon(*map, QString(), QPoint(40, 3000));
    map->ResizeMap();
    Settle(50);
    QScrollBar *bar = Form->MapScrollBox()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 400);

    // zoomAfter is checked for every case. scrolled is only checked for cases whose zoom does not
    // change.
    struct Case
    {
        const char *what;
        double zoom;
        Qt::KeyboardModifiers keys;
        int delta;
        double zoomAfter;
        int scrolled; // change of the scroll position
    } cases[] = {
        {"Ctrl, up", 1.0, Qt::ControlModifier, 120, 1.1, 0},
        {"Ctrl, down", 1.0, Qt::ControlModifier, -120, 0.9, 0},
        {"Ctrl, up at the limit", 2.9, Qt::ControlModifier, 120, 2.9, 0},
        {"Ctrl, down at the limit", 0.5, Qt::ControlModifier, -120, 0.5, 0},
        {"Ctrl, down from the top", 3.0, Qt::ControlModifier, -120, 2.9, 0},
        {"Ctrl+Shift scrolls", 1.0, Qt::ControlModifier | Qt::ShiftModifier, -120, 1.0, 60},
        {"plain, down", 1.0, Qt::NoModifier, -240, 1.0, 120},
        {"plain, odd delta", 1.0, Qt::NoModifier, -121, 1.0, 60},
    };
    // Ctrl alone changes zoom by 0.1 per 120-unit notch and stops at 0.5 going down and 2.9 going
    // up, though 3.0 still steps down to 2.9. Plain or Ctrl+Shift wheels scroll 60 pixels per
    // notch: -240 gives 120, and the odd -121 still gives one notch of 60.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        map->SetZoom(c.zoom);
        Settle();
        // The position is reset to 200 each time so both directions have room and the change is
        // measured from a known value.
        bar->setValue(200);
        const int before = bar->value();
        const QPointF at(20, 20);
        // Only the angle delta is set; the pixel delta stays empty, as a mouse wheel sends it.
        QWheelEvent wheel(at, map->mapToGlobal(at), QPoint(), QPoint(0, c.delta), Qt::NoButton, c.keys,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(map, &wheel);
        EXPECT_TRUE(wheel.isAccepted());
        EXPECT_NEAR(map->Zoom(), c.zoomAfter, 1e-9);
        if (c.zoom == c.zoomAfter)
            EXPECT_EQ(bar->value() - before, c.scrolled);
    }
}

TEST_F(StatusInWindow, ViewModeMapMenusAndKeysComeFromTheUserMenus)
{
    TGObjEditor *map = AddMap();
    TGIconObject *server = AddIcon(*map, QStringLiteral("127.0.0.5"), QPoint(40, 40), QStringLiteral("Сервер"));
    // This icon has the same menu name but no address, so it has no node. It gets the unnamed
    // menu, as checked below.
    TGIconObject *plain = AddIcon(*map, QString(), QPoint(300, 40), QStringLiteral("Сервер"));
    Form->SetROToolMode(true);
    ASSERT_TRUE(map->ReadOnly());

    QStringList asked;
    int ran = 0, toolbarRan = 0;
    QAction toolbarItem(QStringLiteral("Панель"));
    toolbarItem.setShortcut(QKeySequence(Qt::Key_F7));
    QObject::connect(&toolbarItem, &QAction::triggered, [&toolbarRan] { ++toolbarRan; });
    // The callback records every requested menu name and fills only "сервер", compared
    // case-insensitively. It adds a submenu first and then Пинг. A double click gives ran 1, not
    // 10, which shows the first command skips the submenu.
    Form->ViewModeMenus().SetFillMenu([&](QMenu &menu, const QString &name) {
        asked.append(name);
        if (name.compare(QStringLiteral("сервер"), Qt::CaseInsensitive) != 0)
            return;
        QMenu *sub = menu.addMenu(QStringLiteral("Ещё"));
        QAction *deep = sub->addAction(QStringLiteral("Глубоко"));
        deep->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_2));
        // Adding 10 keeps the submenu command apart from Пинг in the total, so 11 means each ran
        // once.
        QObject::connect(deep, &QAction::triggered, [&ran] { ran += 10; });
        QAction *run = menu.addAction(QStringLiteral("Пинг"));
        QObject::connect(run, &QAction::triggered, [&ran] { ++ran; });
    });
    // A key not found in the node's menu falls back to these toolbar actions.
    Form->ViewModeMenus().SetToolbarItems([&toolbarItem] { return QList<QAction *>{&toolbarItem}; });

    // A right click on a node opens its user menu; elsewhere the unnamed one, which
    // has no items here, so nothing opens.
    Focus(*map, server);
    QTest::mouseClick(map, Qt::RightButton, Qt::NoModifier, CentreOf(*map, server));
    EXPECT_EQ(asked.value(asked.size() - 1), QStringLiteral("Сервер"));
    EXPECT_TRUE(Form->MapPopup()->isVisible());
    Form->MapPopup()->hide();
    Focus(*map, plain);
    QTest::mouseClick(map, Qt::RightButton, Qt::NoModifier, CentreOf(*map, plain));
    // value() returns an empty string both for the unnamed menu and when no name was asked at all.
    EXPECT_EQ(asked.value(asked.size() - 1), QString()) << "an object without a node has the unnamed menu";
    EXPECT_FALSE(Form->MapPopup()->isVisible());

    // A double click runs the first command; keys search the node's menu, submenus too.
    Focus(*map, server);
    QTest::mouseDClick(map, Qt::LeftButton, Qt::NoModifier, CentreOf(*map, server));
    EXPECT_EQ(ran, 1);
    QTest::keyClick(map, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(ran, 11);
    QTest::keyClick(map, Qt::Key_F7);
    EXPECT_EQ(toolbarRan, 1) << "a key the node's menu lacks goes to the user toolbars";

    // Edit mode: the editor's own menu, and the keys are the editor's.
    int editMenus = 0;
    // In edit mode a right click goes to this handler instead of the user menus. The F7 and Ctrl+2
    // presses below must leave both counters unchanged.
    Form->SetEditModeMapMenu([&editMenus](TGObjEditor *, const QPoint &) { ++editMenus; });
    Form->SetROToolMode(false);
    ASSERT_FALSE(map->ReadOnly());
    Focus(*map, server);
    QTest::mouseClick(map, Qt::RightButton, Qt::NoModifier, CentreOf(*map, server));
    EXPECT_EQ(editMenus, 1);
    QTest::keyClick(map, Qt::Key_F7);
    QTest::keyClick(map, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(toolbarRan, 1);
    EXPECT_EQ(ran, 11);
}

TEST_F(StatusInWindow, FindInOneMapReportsAfterTheLastMatchAndThenStartsOver)
{
    TGObjEditor *map = AddMap();
    TGIconObject *first = AddIcon(*map, QStringLiteral("127.0.0.7"), QPoint(40, 40));
    AddIcon(*map, QStringLiteral("127.0.0.8"), QPoint(40, 200));
    TGIconObject *second = AddIcon(*map, QStringLiteral("127.0.0.7"), QPoint(40, 400));
    Form->FindCombo()->lineEdit()->setText(QStringLiteral("127.0.0.7"));
    QAction *findNext = Form->PublicAction(QStringLiteral("FindNext"));
    QList<TAbstractGObject *> found;
    // Four FindNext presses over two matches. A press counts as the "not found" report when Asked
    // has grown past the reports already recorded, which are the nullptrs in found. That yields
    // first, second, report, then first again.
    for (int i = 0; i < 4; ++i) {
        findNext->trigger();
        found.append(Asked.size() > found.count(nullptr) ? nullptr : map->FocusedObject());
    }
    EXPECT_EQ(found, (QList<TAbstractGObject *>{first, second, nullptr, first}));
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Поиск|Не найдено совпадений")});
    // Starting over leaves one object selected, not every match found so far.
    EXPECT_EQ(map->SelectedCount(), 1);
}

TEST_F(StatusInWindow, HoveredCommandsLeaveTheStatusItemsInPlace)
{
    QAction *command = Form->findChild<QAction *>(QStringLiteral("NewTab"));
    ASSERT_NE(command, nullptr);
    ASSERT_FALSE(command->statusTip().isEmpty());
    AddMap();
    // The status tip must not become the status bar's temporary message, which would cover its
    // normal widgets such as MainStatus.
    QStatusTipEvent tip(command->statusTip());
    QCoreApplication::sendEvent(Form.get(), &tip);
    EXPECT_TRUE(Form->statusBar()->currentMessage().isEmpty());
    auto *mainStatus = Form->findChild<QLabel *>(QStringLiteral("MainStatus"));
    ASSERT_NE(mainStatus, nullptr);
    EXPECT_TRUE(mainStatus->isVisible());
}

TEST_F(StatusInWindow, SearchForAPersonSelectsTheComputerTheInventoryGivesThem)
{
    const SampleDirectory users;
    const SampleInventory records;
    // Both sources are set through static setters. They are reset to null before the checks so
    // later tests do not see them. The inventory is expected to lead from the person to pc-17, not
    // to the first icon, pc-30.
    THostDirectorySource::SetCurrent(&users);
    THostInventorySource::SetCurrent(&records);
    TGObjEditor *map = AddMap();
    AddIcon(*map, QStringLiteral("pc-30"), QPoint(40, 40));
    TGIconObject *pc17 = AddIcon(*map, QStringLiteral("pc-17"), QPoint(40, 200));
    Form->FindCombo()->lineEdit()->setText(QStringLiteral("Пётр"));
    Form->PublicAction(QStringLiteral("FindNext"))->trigger();
    THostInventorySource::SetCurrent(nullptr);
    THostDirectorySource::SetCurrent(nullptr);
    EXPECT_TRUE(Asked.isEmpty());
    EXPECT_EQ(map->FocusedObject(), pc17);
}

// Without any inventory, a person is found at the computer they are logged on at:
// the node whose first logged-on user is the directory user matching the text.
TEST_F(StatusInWindow, SearchForASurnameSelectsTheNodeThePersonWorksAt)
{
    const SampleDirectory users;
    THostDirectorySource::SetCurrent(&users);
    TGObjEditor *map = AddMap();
    AddIcon(*map, QStringLiteral("pc-idle-7"), QPoint(40, 40));
    TGIconObject *desk = AddIcon(*map, QStringLiteral("pc-desk-7"), QPoint(40, 200));
    auto *link = static_cast<THostObjectLink *>(desk->DataObject());
    // Only the desk node has a first logged-on user. The search text matches the directory user,
    // not any node address.
    link->BasePropertyList().SetItems(QStringLiteral("adFirstUser"), QStringLiteral("ivanov"));
    Form->FindCombo()->lineEdit()->setText(QStringLiteral("иванов"));
    Form->PublicAction(QStringLiteral("FindNext"))->trigger();
    THostDirectorySource::SetCurrent(nullptr);
    EXPECT_TRUE(Asked.isEmpty());
    EXPECT_EQ(map->FocusedObject(), desk);
}

TEST_F(StatusInWindow, SteadyRequestsStillRefreshTheStatusBarEveryFewTicks)
{
    // The window's periodic timer is stopped so that only the calls below can cause refreshes.
    Form->findChild<QTimer *>(QStringLiteral("Timer1"))->stop();
    Settle(100);
    int refreshes = 0;
    QObject::connect(Form.get(), &TKorvaneMainForm::StatusBarRefreshed, [&refreshes] { ++refreshes; });
    // A mouse moving over the map asks every few milliseconds.
    QElapsedTimer clock;
    clock.start();
    // About 40 calls over 400 ms are expected to give only 3 to 9 refreshes. Calls are coalesced,
    // yet refreshes keep coming while the calls continue.
    while (clock.elapsed() < 400) {
        Form->UpdateStatusBar();
        QTest::qWait(10);
    }
    EXPECT_GE(refreshes, 3);
    EXPECT_LE(refreshes, 9);
}

TEST_F(StatusInWindow, ConnectionItemShowsTheServerSessionOnlyForABoundProject)
{
    struct Case
    {
        const char *what;
        bool onLine, offLineMode;
        const char *caption;
        int image;
        const char *hint;
        int commands; // -1: left as they were
    } cases[] = {
        {"on-line", true, false, "В сети", 117,
         "http://nl/\r\nСервер NodeLedger доступен\r\nВы вошли как Иванов", 1},
        {"offline mode", true, true, "Автономно", 112, "Подключение к серверу NodeLedger ограничено", 0},
        {"not on-line", false, false, "Ошибка", 113, "Подключение к серверу NodeLedger ограничено\r\nсброс", -1},
    };
    TConnectionState state;
    state.Server = QStringLiteral("http://nl/");
    state.UserName = QStringLiteral("Иванов");
    // LastSocketError appears only in the not-on-line hint, after a CRLF.
    state.LastSocketError = QStringLiteral("сброс");
    // The item takes its state from this source, so changing state and calling __UpdateStatusBar
    // is enough to drive it.
    Form->SetConnectionSource([&state] { return state; });
    auto *item = Form->findChild<QLabel *>(QStringLiteral("stConnection"));
    QAction *navigator = Form->PublicAction(QStringLiteral("ShowDBNavigator"));
    Form->__UpdateStatusBar();
    EXPECT_FALSE(item->isVisible()) << "a project without a server shows no connection";
    state.Bound = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        state.OnLine = c.onLine;
        state.OffLineMode = c.offLineMode;
        // The navigator is re-enabled before each update so a case that disables it is seen. With
        // commands 1 both actions are on; with 0 both are off; with -1 the navigator stays on and
        // mNlImport is off.
        navigator->setEnabled(true);
        Form->__UpdateStatusBar();
        EXPECT_TRUE(item->isVisible());
        EXPECT_EQ(item->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(item->property("Image").toInt(), c.image);
        EXPECT_EQ(item->toolTip(), QString::fromUtf8(c.hint));
        EXPECT_EQ(navigator->isEnabled(), c.commands != 0);
        EXPECT_EQ(Form->PublicAction(QStringLiteral("mNlImport"))->isEnabled(), c.commands == 1);
    }
    // While a transfer runs the item turns through its frames with the action as its
    // hint, and shows the session again once the transfer is over.
    state.Transferring = true;
    state.TransferAction = QStringLiteral("Загрузка схемы");
    state.OnLine = true;
    state.OffLineMode = false;
    Form->__UpdateStatusBar();
    EXPECT_EQ(item->text(), QStringLiteral("Загрузка..."));
    EXPECT_EQ(item->toolTip(), QStringLiteral("Загрузка схемы"));
    const int frame = item->property("Image").toInt();
    // The frame must lie in 119..130 and change within 350 ms, with no further __UpdateStatusBar
    // call in between.
    EXPECT_TRUE(frame >= 119 && frame <= 130) << frame;
    QTest::qWait(350);
    EXPECT_NE(item->property("Image").toInt(), frame);
    state.Transferring = false;
    // Within 250 ms of the transfer ending, the item returns to the on-line caption and image with
    // no explicit update call.
    QTest::qWait(250);
    EXPECT_EQ(item->text(), QStringLiteral("В сети"));
    EXPECT_EQ(item->property("Image").toInt(), 117);
}

TEST_F(StatusInWindow, AnIconWithTheDefaultServerLinuxMenuOffersItInViewMode)
{
    TGObjEditor *map = AddMap();
    // server-linux is a default menu, so no fill callback is set. The expected list, with
    // separators shown as "-", pins its items and their order.
    TGIconObject *server = AddIcon(*map, QStringLiteral("127.0.0.5"), QPoint(40, 40), QStringLiteral("server-linux"));
    Form->SetROToolMode(true);
    ASSERT_TRUE(map->ReadOnly());
    Focus(*map, server);
    QTest::mouseClick(map, Qt::RightButton, Qt::NoModifier, CentreOf(*map, server));
    ASSERT_TRUE(Form->MapPopup()->isVisible());
    QStringList items;
    for (const QAction *action : Form->MapPopup()->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    Form->MapPopup()->hide();
    EXPECT_EQ(items, QStringList({"putty", "webmin", "telnet", "web", "-", "ping", "Трассировка", "nslookup", "-",
                                  "История", "Не оповещать об этом узле"}));
}

// The link of an object on a map from the server is someone else's command: the first
// click shows what would run and runs it only on Yes; once approved it runs at once.
// A map of the user's own never asks.
TEST_F(StatusInWindow, ALinkOnAServerMapRunsOnlyAfterTheUserAgreedOnce)
{
    QTemporaryDir dir;
    const QString mark = dir.filePath(QStringLiteral("ran"));
    // touch creates the mark file, so its existence shows the link's command ran.
    TFileExec exec;
    exec.SetCommand(QStringLiteral("touch"));
    exec.SetParam(mark);
    TGObjEditor *map = AddMap();
    TGIconObject *icon = AddIcon(*map, QStringLiteral("127.0.0.5"), QPoint(40, 40));
    icon->SetLink(exec.ShortFormatStr());
    Form->SetROToolMode(true);
    ASSERT_TRUE(map->ReadOnly());

    struct Case
    {
        const char *what;
        bool published;
        QMessageBox::StandardButton answer; // NoButton: no question expected
        bool runs;
    };
    // The cases run in order on one map and one icon. The last case relies on the Yes given in the
    // third, so it expects no question.
    const Case cases[] = {
        {"own map", false, QMessageBox::NoButton, true},
        {"server map, declined", true, QMessageBox::No, false},
        {"server map, agreed", true, QMessageBox::Yes, true},
        {"server map, agreed before", true, QMessageBox::NoButton, true},
    };
    for (const Case &c : cases) {
        map->SetIsPublished(c.published);
        QFile::remove(mark);
        QStringList questions;
        QTimer answerer;
        // Every 20 ms this looks for a modal message box, records its text and presses the case's
        // answer. When no question was expected it presses No, so an unexpected box cannot block
        // the test.
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                questions << box->text();
                if (QAbstractButton *button = box->button(c.answer != QMessageBox::NoButton ? c.answer : QMessageBox::No))
                    button->click();
            }
        });
        answerer.start(20);
        QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, CentreOf(*map, icon));
        QElapsedTimer t;
        t.start();
        // Waits up to 5 s when the command should run, but only 300 ms when it should not, since
        // absence can only be shown by waiting.
        while (!QFile::exists(mark) && t.elapsed() < (c.runs ? 5000 : 300))
            Settle(20);
        answerer.stop();
        EXPECT_EQ(QFile::exists(mark), c.runs) << c.what;
        // ASSERT ends the loop on a wrong count, because later cases depend on the approval state
        // this case leaves behind.
        ASSERT_EQ(questions.size(), c.answer == QMessageBox::NoButton ? 0 : 1) << c.what;
        if (!questions.isEmpty())
            EXPECT_TRUE(questions[0].contains(QStringLiteral("touch ") + mark)) << c.what << ": the expanded command is shown";
    }
}

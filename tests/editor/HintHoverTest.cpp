// The hover hint of a map: after a second's rest over an object with a hint, and
// hidden again by the events a user makes next.
#include "EditorTestSupport.h"

#include "editor/TIPObjHint.h"
#include "gobjects/TGIconObject.h"
#include "hosts/THostObjectLink.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QShortcutEvent>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Fixture: a read-only map at the screen's origin with one icon at (100,100) whose hint template
// names an address field, bound to a host link that supplies 127.0.0.1.
class HintHover : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Ed = NewShownEditor(false);
        Ed->move(0, 0);
        auto icon = std::make_unique<TGIconObject>();
        icon->SetCaption(QStringLiteral("Сервер"));
        icon->SetHint(QStringLiteral("Узел $(Adress)"));
        icon->SetPosition(QPoint(100, 100));
        Icon = icon.get();
        Ed->GObjects()->Add(std::move(icon));
        auto link = std::make_unique<THostObjectLink>(Icon);
        link->SetAdress(QStringLiteral("127.0.0.1"));
        Ed->LinkData(Icon, std::move(link));
        // Waits until the window is on screen so mapToGlobal and the cursor position refer to the
        // real window; an EXPECT records a failure without stopping SetUp.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Ed.get()));
    }

    // The hint is one global window shared by every test, so each test hides it and the next one
    // starts with it hidden.
    void TearDown() override { TIPObjHint::HideGlobal(); }

    // A real pointer move: the cursor goes there and the map sees the move.
    void HoverAt(QPoint at)
    {
        // Both the system cursor and a move event are set, so code that reads the cursor position
        // and code that reacts to the event see the same point.
        QCursor::setPos(Ed->mapToGlobal(at));
        QTest::mouseMove(Ed.get(), at);
    }

    // Centre of the icon's bounds, in the editor's local coordinates.
    QPoint OnIcon() const { return Icon->GetBoundsRect().ToQRect().center(); }

    std::unique_ptr<TGObjEditor> Ed;
    TGIconObject *Icon = nullptr;
};

} // namespace

TEST_F(HintHover, AppearsAfterASecondOverABoundIconAndNotBefore)
{
    ASSERT_FALSE(TIPObjHint::GlobalVisible());
    QElapsedTimer clock;
    HoverAt(OnIcon());
    clock.start();
    // 700 ms is well short of the second, so the hint must still be hidden.
    QTest::qWait(700);
    EXPECT_FALSE(TIPObjHint::GlobalVisible()) << "not before a second";
    // Then up to 5 s for it to appear; the clock runs from the hover, so the total delay is
    // measured.
    ASSERT_TRUE(QTest::qWaitFor([] { return TIPObjHint::GlobalVisible(); }, 5000));
    // Timers may fire a little early, never much.
    EXPECT_GE(clock.elapsed(), 900);
    TIPObjHint &hint = TIPObjHint::Global();
    EXPECT_EQ(hint.TitleText(), QStringLiteral("Сервер"));
    // The hint sits 15 px right of and below the cursor's global position.
    EXPECT_EQ(hint.pos(), Ed->mapToGlobal(OnIcon()) + QPoint(15, 15));
}

TEST_F(HintHover, MovingAwayBeforeTheSecondCancelsIt)
{
    HoverAt(OnIcon());
    QTest::qWait(500);
    // (350,250) lies inside the 400 × 300 map but away from the icon; 1300 ms more is past the
    // second counted from the first hover.
    HoverAt(QPoint(350, 250));
    QTest::qWait(1300);
    EXPECT_FALSE(TIPObjHint::GlobalVisible());
    // Back over the icon: a new second starts.
    HoverAt(OnIcon());
    EXPECT_TRUE(QTest::qWaitFor([] { return TIPObjHint::GlobalVisible(); }, 5000));
}

TEST_F(HintHover, KeysButtonsWheelCommandsAndDeactivationHideIt)
{
    const QPoint at = Ed->mapToGlobal(OnIcon());
    const QPoint local = OnIcon();
    // Each case shows the hint directly, sends one kind of event and expects the hint hidden;
    // SCOPED_TRACE names the failing case.
    struct Case
    {
        const char *what;
        std::function<void()> send;
    } cases[] = {
        {"key",
         [&] {
             QKeyEvent e(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
             QApplication::sendEvent(Ed.get(), &e);
         }},
        {"mouse button",
         [&] {
             QMouseEvent e(QEvent::MouseButtonPress, QPointF(local), QPointF(at), Qt::LeftButton, Qt::LeftButton,
                           Qt::NoModifier);
             QApplication::sendEvent(Ed.get(), &e);
             QMouseEvent up(QEvent::MouseButtonRelease, QPointF(local), QPointF(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
             QApplication::sendEvent(Ed.get(), &up);
         }},
        {"wheel",
         [&] {
             QWheelEvent e(QPointF(local), QPointF(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
             QApplication::sendEvent(Ed.get(), &e);
         }},
        {"non-client move",
         [&] {
             // A move in the non-client area must hide the hint, unlike a plain move inside the
             // map.
             QMouseEvent e(QEvent::NonClientAreaMouseMove, QPointF(local), QPointF(at), Qt::NoButton, Qt::NoButton,
                           Qt::NoModifier);
             QApplication::sendEvent(Ed.get(), &e);
         }},
        {"command",
         [&] {
             // A shortcut event with id 0 stands for a command reaching the map.
             QShortcutEvent e(QKeySequence(QStringLiteral("Ctrl+C")), 0);
             QApplication::sendEvent(Ed.get(), &e);
         }},
        {"application deactivated",
         [&] {
             QEvent e(QEvent::ApplicationDeactivate);
             // Deactivation is sent to the application object, not the editor, so the hint must
             // react to application-wide events.
             QApplication::sendEvent(qApp, &e);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(TIPObjHint::Global().ShowHint(Icon, at));
        ASSERT_TRUE(TIPObjHint::GlobalVisible());
        c.send();
        EXPECT_FALSE(TIPObjHint::GlobalVisible());
    }
    // A plain move over the map leaves it up.
    ASSERT_TRUE(TIPObjHint::Global().ShowHint(Icon, at));
    // A one-pixel move over the icon is the control case: ordinary moves must not hide the hint.
    QTest::mouseMove(Ed.get(), local + QPoint(1, 0));
    EXPECT_TRUE(TIPObjHint::GlobalVisible());
}

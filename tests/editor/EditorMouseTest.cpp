/*
 * Drives the editor with simulated mouse, key and wheel events and checks selection, dragging,
 * placing objects, building lines and arcs, walking and nudging with arrow keys, zoom steps and
 * switching modes. Editors made with false run in view mode, where only bound objects answer to
 * clicks and links run on release. Undo is checked after the actions that record a change.
 */
#include "EditorTestSupport.h"

#include "editor/TGObjEditor.h"
#include "gobjects/TGObjectList.h"

#include <gtest/gtest.h>

namespace {

bool Selected(TAbstractGObject *o)
{
    return o->States().Contains(goSelected);
}

} // namespace

TEST(EditorMouse, ClickSelectsOneAndEmptyClickClears)
{
    auto ed = NewShownEditor();
    TEdBox *a = AddBox(*ed, TRect(10, 10, 40, 40));
    TEdBox *b = AddBox(*ed, TRect(100, 10, 130, 40));
    // A click on empty space at (300, 200) clears both the selection and the focus.
    Click(*ed, QPoint(20, 20));
    EXPECT_TRUE(Selected(a));
    EXPECT_EQ(ed->SelectedCount(), 1);
    EXPECT_EQ(ed->FocusedObject(), a);
    Click(*ed, QPoint(110, 20));
    EXPECT_FALSE(Selected(a));
    EXPECT_TRUE(Selected(b));
    Click(*ed, QPoint(300, 200));
    EXPECT_EQ(ed->SelectedCount(), 0);
    EXPECT_EQ(ed->FocusedObject(), nullptr);
}

TEST(EditorMouse, CtrlClickTogglesAndShiftClickDoesNothing)
{
    auto ed = NewShownEditor();
    TEdBox *a = AddBox(*ed, TRect(10, 10, 40, 40));
    TEdBox *b = AddBox(*ed, TRect(100, 10, 130, 40));
    Click(*ed, QPoint(20, 20));
    MoveTo(*ed, QPoint(110, 20), Qt::NoButton);
    // Ctrl+click adds b without dropping a; a second Ctrl+click removes only b.
    Click(*ed, QPoint(110, 20), Qt::ControlModifier);
    EXPECT_TRUE(Selected(a));
    EXPECT_TRUE(Selected(b));
    EXPECT_EQ(ed->SelectedCount(), 2);
    Click(*ed, QPoint(110, 20), Qt::ControlModifier);
    EXPECT_FALSE(Selected(b));
    EXPECT_EQ(ed->SelectedCount(), 1);

    ed->ClearSelection();
    MoveTo(*ed, QPoint(20, 20), Qt::NoButton);
    // Shift+click on an unselected object leaves it unselected.
    Click(*ed, QPoint(20, 20), Qt::ShiftModifier);
    EXPECT_FALSE(Selected(a));
}

TEST(EditorMouse, GroupIsSelectedTogetherInEditMode)
{
    auto ed = NewShownEditor();
    // The last argument gives a and b group 7, so clicking a selects b as well but not c.
    TEdBox *a = AddBox(*ed, TRect(10, 10, 40, 40), 7);
    TEdBox *b = AddBox(*ed, TRect(100, 10, 130, 40), 7);
    TEdBox *c = AddBox(*ed, TRect(200, 10, 230, 40));
    Click(*ed, QPoint(20, 20));
    EXPECT_TRUE(Selected(a));
    EXPECT_TRUE(Selected(b));
    EXPECT_FALSE(Selected(c));
}

TEST(EditorMouse, RubberBandSelectsWhatLiesWhollyInside)
{
    auto ed = NewShownEditor();
    TEdBox *in1 = AddBox(*ed, TRect(20, 20, 40, 40));
    TEdBox *in2 = AddBox(*ed, TRect(60, 60, 80, 80));
    TEdBox *cut = AddBox(*ed, TRect(90, 90, 150, 150));
    // The band from (5, 5) to (100, 100) holds the first two boxes whole but only part of the
    // third, which ends at 150; after the release the action returns to geaView.
    Drag(*ed, QPoint(5, 5), QPoint(100, 100));
    EXPECT_TRUE(Selected(in1));
    EXPECT_TRUE(Selected(in2));
    EXPECT_FALSE(Selected(cut));
    EXPECT_EQ(ed->ActiveAction(), geaView);
    EXPECT_EQ(ed->SelectedCount(), 2);
}

TEST(EditorMouse, SmallMovesAreClicksAndModifiersStopTheBand)
{
    struct Case
    {
        QPoint to;
        Qt::KeyboardModifiers mods;
        bool band;
    };
    // The press at (200, 200) misses the 2 × 2 box at (202, 202). A 5 px diagonal move stays a
    // click, while 6 px along x starts a band; Shift or Alt prevent a band at any distance.
    const Case cases[] = {
        {QPoint(205, 205), Qt::NoModifier, false}, // 5 px: not yet a band
        {QPoint(206, 200), Qt::NoModifier, true},
        {QPoint(260, 260), Qt::ShiftModifier, false},
        {QPoint(260, 260), Qt::AltModifier, false},
    };
    for (const Case &c : cases) {
        auto ed = NewShownEditor();
        TEdBox *box = AddBox(*ed, TRect(202, 202, 204, 204));
        bool sawBand = false;
        // Records whether geaRectSelect was ever active, because the band is already gone after
        // the release.
        ed->SetOnStateChanged([&](TGObjEditor *e) { sawBand |= e->ActiveAction() == geaRectSelect; });
        Press(*ed, QPoint(200, 200), Qt::LeftButton, c.mods);
        MoveTo(*ed, c.to, Qt::LeftButton, c.mods);
        Release(*ed, c.to, Qt::LeftButton, c.mods);
        EXPECT_EQ(sawBand, c.band) << c.to.x() << "," << c.to.y();
        (void)box;
    }
}

TEST(EditorMouse, DragMovesTheSelectionWithAndWithoutGrid)
{
    struct Case
    {
        bool grid;
        QPoint from, to;
        QPoint expected;
    };
    // With the box at (10, 10), a drag of (3, 11) moves it to (13, 21). With the grid, that snaps
    // to the nearest 8 px multiples, (16, 24). A drag of (3, 3) is a click and moves nothing.
    const Case cases[] = {
        {false, QPoint(15, 15), QPoint(18, 26), QPoint(13, 21)},  // exact offset
        {true, QPoint(15, 15), QPoint(18, 26), QPoint(16, 24)},   // lands on the 8 px grid
        {false, QPoint(15, 15), QPoint(18, 18), QPoint(10, 10)},  // 3 px is a click
    };
    for (const Case &c : cases) {
        auto ed = NewShownEditor();
        ed->SetShowGrid(c.grid);
        TEdBox *box = AddBox(*ed, TRect(10, 10, 30, 30));
        Drag(*ed, c.from, c.to);
        EXPECT_EQ(box->Position(), c.expected) << c.grid;
        EXPECT_EQ(ed->ActiveAction(), geaView);
    }
}

TEST(EditorMouse, DragOfSeveralIsOneUndoStep)
{
    auto ed = NewShownEditor();
    TEdBox *a = AddBox(*ed, TRect(10, 10, 30, 30));
    TEdBox *b = AddBox(*ed, TRect(50, 10, 70, 30));
    // The band selects both boxes; the drag of (20, 30) then moves a to (30, 40) and b to (70,
    // 40), and one Undo puts both back.
    Drag(*ed, QPoint(0, 0), QPoint(100, 100));
    ASSERT_EQ(ed->SelectedCount(), 2);
    Drag(*ed, QPoint(15, 15), QPoint(35, 45));
    EXPECT_EQ(a->Position(), QPoint(30, 40));
    EXPECT_EQ(b->Position(), QPoint(70, 40));
    EXPECT_TRUE(ed->CanUndo());
    ed->Undo();
    EXPECT_EQ(ed->GObjects()->Items(0)->Position(), QPoint(10, 10));
    EXPECT_EQ(ed->GObjects()->Items(1)->Position(), QPoint(50, 10));
}

TEST(EditorMouse, ViewModeIgnoresUnboundObjectsAndRunsLinksOnRelease)
{
    auto ed = NewShownEditor(false);
    TEdBox *plain = AddBox(*ed, TRect(10, 10, 40, 40));
    TEdBox *linked = AddBox(*ed, TRect(100, 10, 130, 40));
    linked->SetLink(QStringLiteral("ping $(IP)"));
    QStringList ran;
    ed->SetOnFileExec([&](TGObjEditor *, const QString &link) { ran << link; });

    // The unbound box does not select, and ObjectFromPoint finds it only when its second argument
    // is true.
    Click(*ed, QPoint(20, 20));
    EXPECT_FALSE(Selected(plain));
    EXPECT_EQ(ed->ObjectFromPoint(QPoint(20, 20)), nullptr);
    EXPECT_EQ(ed->ObjectFromPoint(QPoint(20, 20), true), plain);

    // Clicking the linked box hands its link text unchanged to the exec callback, still without
    // selecting it.
    Click(*ed, QPoint(110, 20));
    EXPECT_EQ(ran, QStringList{QStringLiteral("ping $(IP)")});
    EXPECT_FALSE(Selected(linked)); // not bound to a host

    // Released elsewhere: nothing runs, and no band starts from a pressed link.
    Press(*ed, QPoint(110, 20));
    MoveTo(*ed, QPoint(300, 200));
    Release(*ed, QPoint(300, 200));
    EXPECT_EQ(ran.size(), 1);
    EXPECT_EQ(ed->ActiveAction(), geaView);
}

TEST(EditorMouse, ViewModeDoesNotDragObjects)
{
    auto ed = NewShownEditor(false);
    TEdBox *box = AddBox(*ed, TRect(10, 10, 40, 40));
    // Binding data makes the box answer the mouse in view mode, yet the drag leaves it at (10,
    // 10).
    box->SetDataObject(std::make_unique<TEdData>());
    Drag(*ed, QPoint(20, 20), QPoint(80, 80));
    EXPECT_EQ(box->Position(), QPoint(10, 10));
}

TEST(EditorMouse, RightClickSetsHotPointAndCancelsAdding)
{
    auto ed = NewShownEditor();
    // AddGObject waits in geaSimpleObjectAdd for a placing click; the right click cancels that,
    // adds nothing and stores its point as the hot point.
    ed->AddGObject(std::make_unique<TEdBox>());
    EXPECT_EQ(ed->ActiveAction(), geaSimpleObjectAdd);
    Press(*ed, QPoint(77, 66), Qt::RightButton);
    Release(*ed, QPoint(77, 66), Qt::RightButton);
    EXPECT_EQ(ed->ActiveAction(), geaView);
    EXPECT_EQ(ed->HotPoint(), QPoint(77, 66));
    EXPECT_EQ(ed->GObjects()->Count(), 0);
}

TEST(EditorMouse, PlacingAnObjectPutsItAtTheClickSelected)
{
    auto ed = NewShownEditor();
    ed->AddGObject(std::make_unique<TEdBox>());
    // The object lands at the click, selected, marked for editor mode, as one undo step.
    Click(*ed, QPoint(50, 60));
    ASSERT_EQ(ed->GObjects()->Count(), 1);
    TAbstractGObject *obj = ed->GObjects()->Items(0);
    EXPECT_EQ(obj->Position(), QPoint(50, 60));
    EXPECT_TRUE(Selected(obj));
    EXPECT_TRUE(obj->States().Contains(goEditorMode));
    EXPECT_EQ(ed->ActiveAction(), geaView);
    EXPECT_TRUE(ed->CanUndo());
}

TEST(EditorMouse, PolylineIsBuiltPointByPointAndOnePointIsDiscarded)
{
    auto ed = NewShownEditor();
    // Each click adds a point; the segment from (100, 10) to (100, 80) contains (100, 40).
    ed->LineAdd();
    ASSERT_EQ(ed->ActiveAction(), geaLineAdd);
    Click(*ed, QPoint(10, 10));
    Click(*ed, QPoint(100, 10));
    Click(*ed, QPoint(100, 80));
    ASSERT_EQ(ed->GObjects()->Count(), 1);
    TAbstractGObject *line = ed->GObjects()->Items(0);
    EXPECT_EQ(line->ClassName(), QStringLiteral("TGPolyLine"));
    EXPECT_TRUE(line->PtInObject(QPoint(100, 40)));
    // Escape keeps a three-point line; the second line holds one point while being built and is
    // removed on Escape.
    Key(*ed, Qt::Key_Escape);
    EXPECT_EQ(ed->ActiveAction(), geaView);
    EXPECT_EQ(ed->GObjects()->Count(), 1);

    ed->LineAdd();
    Click(*ed, QPoint(200, 200));
    EXPECT_EQ(ed->GObjects()->Count(), 2);
    Key(*ed, Qt::Key_Escape);
    EXPECT_EQ(ed->GObjects()->Count(), 1);
}

TEST(EditorMouse, ArcIsBuiltPointByPoint)
{
    // The test is skipped when no class named TGArc is registered.
    if (!TAbstractGObject::FindClass(QStringLiteral("TGArc")))
        GTEST_SKIP() << "no arc class linked";
    auto ed = NewShownEditor();
    ed->LineAdd(QStringLiteral("TGArc"));
    Click(*ed, QPoint(10, 10));
    Click(*ed, QPoint(100, 10));
    Click(*ed, QPoint(100, 100));
    Key(*ed, Qt::Key_Escape);
    ASSERT_EQ(ed->GObjects()->Count(), 1);
    EXPECT_EQ(ed->GObjects()->Items(0)->ClassName(), QStringLiteral("TGArc"));
}

TEST(EditorKeys, ArrowsWalkToTheNearestAndCtrlArrowsMove)
{
    auto ed = NewShownEditor();
    TEdBox *a = AddBox(*ed, TRect(10, 10, 30, 30));
    TEdBox *right = AddBox(*ed, TRect(100, 10, 120, 30));
    TEdBox *below = AddBox(*ed, TRect(10, 100, 30, 120));
    // From a, Right walks to the box at x 100, Down walks to the box at y 100, and Up returns to
    // a; each step replaces the selection.
    Click(*ed, QPoint(15, 15));
    Key(*ed, Qt::Key_Right);
    EXPECT_TRUE(Selected(right));
    EXPECT_FALSE(Selected(a));
    Click(*ed, QPoint(15, 15));
    Key(*ed, Qt::Key_Down);
    EXPECT_TRUE(Selected(below));
    Key(*ed, Qt::Key_Up);
    EXPECT_TRUE(Selected(a));
    EXPECT_EQ(ed->SelectedCount(), 1);
    // Each Ctrl+arrow moves 1 px and is its own undo step, so one Undo leaves (11, 10).
    Key(*ed, Qt::Key_Right, Qt::ControlModifier);
    Key(*ed, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(a->Position(), QPoint(11, 9));
    ed->Undo();
    EXPECT_EQ(ed->GObjects()->Items(0)->Position(), QPoint(11, 10));
}

TEST(EditorKeys, FindNearestLeftCanReturnTheObjectItself)
{
    auto ed = NewShownEditor();
    TEdBox *a = AddBox(*ed, TRect(50, 10, 70, 30));
    TEdBox *sameX = AddBox(*ed, TRect(50, 100, 70, 120));
    // Both boxes share x 50, so nothing lies left of a and the plain search returns a itself. With
    // the bound-only flag it finds nothing until sameX gets data. With no start object, dirTop
    // returns the topmost box.
    EXPECT_EQ(ed->FindNearest(a, dirLeft, false), a);
    EXPECT_EQ(ed->FindNearest(a, dirLeft, true), nullptr);
    sameX->SetDataObject(std::make_unique<TEdData>());
    EXPECT_EQ(ed->FindNearest(a, dirLeft, true), sameX);
    EXPECT_EQ(ed->FindNearest(nullptr, dirTop, false), a);
}

TEST(EditorKeys, MenuKeyRaisesMouseUpAtTheFocusedObject)
{
    auto ed = NewShownEditor();
    AddBox(*ed, TRect(10, 10, 30, 40));
    Click(*ed, QPoint(15, 15));
    QPoint at(-1, -1);
    TMouseButton button = mbLeft;
    ed->SetOnMouseUp([&](TGObjEditor *, TMouseButton b, TShiftState, int x, int y) {
        button = b;
        at = QPoint(x, y);
    });
    // The menu key raises OnMouseUp with the right button at the focused box's bottom-right
    // corner, (30, 40).
    Key(*ed, Qt::Key_Menu);
    EXPECT_EQ(button, mbRight);
    EXPECT_EQ(at, QPoint(30, 40));
}

TEST(EditorZoom, CtrlWheelStepsByATenthWithinLimits)
{
    auto ed = NewShownEditor();
    // A Ctrl wheel notch of 120 changes the zoom by 0.1. Steps stop at 0.5, and a step that would
    // pass 2.9 is refused, while 2.8 still steps to 2.9.
    Wheel(*ed, 120, Qt::ControlModifier);
    EXPECT_NEAR(ed->Zoom(), 1.1, 1e-9);
    Wheel(*ed, -120, Qt::ControlModifier);
    Wheel(*ed, -120, Qt::ControlModifier);
    EXPECT_NEAR(ed->Zoom(), 0.9, 1e-9);
    ed->SetZoom(0.5);
    Wheel(*ed, -120, Qt::ControlModifier);
    EXPECT_EQ(ed->Zoom(), 0.5);
    ed->SetZoom(2.9);
    Wheel(*ed, 120, Qt::ControlModifier);
    EXPECT_EQ(ed->Zoom(), 2.9);
    ed->SetZoom(2.8);
    Wheel(*ed, 120, Qt::ControlModifier);
    EXPECT_NEAR(ed->Zoom(), 2.9, 1e-9);
}

TEST(EditorZoom, ClicksAreMappedThroughTheZoom)
{
    auto ed = NewShownEditor();
    TEdBox *box = AddBox(*ed, TRect(100, 100, 120, 120));
    ed->SetZoom(2.0);
    // At zoom 2 the click at (220, 220) maps to (110, 110), inside the box.
    Click(*ed, QPoint(220, 220));
    EXPECT_TRUE(Selected(box));
    ed->RepaintObjects();
    EXPECT_EQ(ed->Item().size(), QSize(400, 300)); // the bitmap stays at zoom 1 above 100 %
}

TEST(EditorMode, SwitchingModesMarksObjectsAndClearsSelection)
{
    auto ed = NewShownEditor();
    TEdBox *box = AddBox(*ed, TRect(10, 10, 30, 30));
    // Toggling read-only on and off marks the objects goEditorMode. Switching to read-only drops
    // that mark and the selection, and starting a band then throws.
    ed->SetReadOnly(true);
    ed->SetReadOnly(false);
    EXPECT_TRUE(box->States().Contains(goEditorMode));
    Click(*ed, QPoint(15, 15));
    ed->SetReadOnly(true);
    EXPECT_FALSE(box->States().Contains(goEditorMode));
    EXPECT_EQ(ed->SelectedCount(), 0);
    EXPECT_THROW(ed->SetActiveAction(geaRectSelect), std::exception);
}

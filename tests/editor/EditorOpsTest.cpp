/*
 * Exercises editor operations that change the map as whole steps: the undo history and its limit,
 * alignment to the focused object, even spacing, grouping, z-order, copy and paste, template
 * exchange and placing a template. Nudge pairs MoveSelected with DoAfterChanged, which is how
 * these tests make one recorded change.
 */
#include "EditorTestSupport.h"

#include "editor/TGObjEditor.h"
#include "gobjects/TGObjectList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<QPoint> Positions(TGObjEditor &ed)
{
    std::vector<QPoint> out;
    for (int i = 0; i < ed.GObjects()->Count(); ++i)
        out.push_back(ed.GObjects()->Items(i)->Position());
    return out;
}

void SelectAll(TGObjEditor &ed)
{
    // Passing false adds to the selection instead of replacing it, so every object ends up
    // selected.
    for (int i = 0; i < ed.GObjects()->Count(); ++i)
        ed.SelectObject(ed.GObjects()->Items(i), false);
}

// One recorded change: the box moves one pixel right.
void Nudge(TGObjEditor &ed)
{
    ed.MoveSelected(1, 0);
    ed.DoAfterChanged();
}

} // namespace

TEST(EditorUndo, OnlyThirtyEntriesAreKept)
{
    auto ed = NewShownEditor();
    AddBox(*ed, TRect(0, 0, 10, 10));
    SelectAll(*ed);
    // Thirty-five changes leave 30 entries, which give 29 undos, ending at x 35 − 29 = 6; 29 redos
    // return to 35.
    for (int i = 0; i < 35; ++i)
        Nudge(*ed);
    EXPECT_EQ(ed->UndoCount(), 30);
    int undone = 0;
    while (ed->CanUndo()) {
        ed->Undo();
        ++undone;
    }
    EXPECT_EQ(undone, 29);
    EXPECT_EQ(ed->GObjects()->Items(0)->Position(), QPoint(6, 0));
    int redone = 0;
    while (ed->CanRedo()) {
        ed->Redo();
        ++redone;
    }
    EXPECT_EQ(redone, 29);
    EXPECT_EQ(ed->GObjects()->Items(0)->Position(), QPoint(35, 0));
}

TEST(EditorUndo, NewChangeAfterUndoDropsTheRedoEntries)
{
    auto ed = NewShownEditor();
    AddBox(*ed, TRect(0, 0, 10, 10));
    SelectAll(*ed);
    Nudge(*ed);
    Nudge(*ed);
    // Two nudges and one Undo leave the box at (1, 0). The move to (1, 5) drops the redo entry,
    // and two Undos then reach (1, 0) and (0, 0).
    ed->Undo();
    EXPECT_TRUE(ed->CanRedo());
    SelectAll(*ed);
    ed->MoveSelected(0, 5);
    ed->DoAfterChanged();
    EXPECT_FALSE(ed->CanRedo());
    EXPECT_EQ(ed->GObjects()->Items(0)->Position(), QPoint(1, 5));
    ed->Undo();
    EXPECT_EQ(ed->GObjects()->Items(0)->Position(), QPoint(1, 0));
    ed->Undo();
    EXPECT_EQ(ed->GObjects()->Items(0)->Position(), QPoint(0, 0));
}

TEST(EditorUndo, UndoKeepsSelectionModeAndGrid)
{
    auto ed = NewShownEditor();
    AddBox(*ed, TRect(0, 0, 10, 10));
    AddBox(*ed, TRect(50, 0, 60, 10));
    // Undo restores the positions but keeps the mode, the grid, the selection and the changed
    // flag.
    ed->SelectObject(ed->GObjects()->Items(1), true);
    ed->SetShowGrid(true);
    Nudge(*ed);
    ed->Undo();
    EXPECT_FALSE(ed->ReadOnly());
    EXPECT_TRUE(ed->ShowGrid());
    EXPECT_EQ(ed->SelectedCount(), 1);
    EXPECT_TRUE(ed->GObjects()->Items(1)->States().Contains(goSelected));
    EXPECT_TRUE(ed->GObjects()->Items(1)->States().Contains(goEditorMode));
    EXPECT_TRUE(ed->IsChanged());
}

TEST(EditorUndo, DeleteCanBeUndone)
{
    auto ed = NewShownEditor();
    AddBox(*ed, TRect(0, 0, 10, 10));
    AddBox(*ed, TRect(50, 0, 60, 10));
    ed->SelectObject(ed->GObjects()->Items(0), true);
    // Deleting clears the selection, and Undo brings the deleted box back.
    ed->DeleteSelected();
    EXPECT_EQ(ed->GObjects()->Count(), 1);
    EXPECT_EQ(ed->SelectedCount(), 0);
    ed->Undo();
    EXPECT_EQ(ed->GObjects()->Count(), 2);
}

TEST(EditorOps, AlignmentFollowsTheFocusedObject)
{
    struct Case
    {
        TGObjectAlignment how;
        QPoint expected;
    };
    // Focused: (100, 100)-(140, 120); the other: 20 × 10 at (10, 30).
    const Case cases[] = {
        {goalLeft, QPoint(100, 30)},  {goalRight, QPoint(120, 30)},   {goalTop, QPoint(10, 100)},
        {goalBottom, QPoint(10, 110)}, {goalVCenter, QPoint(10, 105)}, {goalHCenter, QPoint(110, 30)},
    };
    // Left gives x 100; Right gives 140 − 20 = 120; Top gives y 100; Bottom gives 120 − 10 = 110.
    // VCenter gives centre 110 − 5 = 105, and HCenter gives 120 − 10 = 110. The focused box never
    // moves.
    for (const Case &c : cases) {
        auto ed = NewShownEditor();
        TEdBox *other = AddBox(*ed, TRect(10, 30, 30, 40));
        TEdBox *focus = AddBox(*ed, TRect(100, 100, 140, 120));
        ed->SelectObject(other, false);
        // Selecting focus last makes it the focused object that the other box aligns to.
        ed->SelectObject(focus, false);
        ASSERT_EQ(ed->FocusedObject(), focus);
        ed->AlignSelected(c.how);
        EXPECT_EQ(other->Position(), c.expected) << int(c.how);
        EXPECT_EQ(focus->Position(), QPoint(100, 100));
        EXPECT_TRUE(ed->CanUndo());
    }
    auto ed = NewShownEditor();
    AddBox(*ed, TRect(10, 30, 30, 40));
    // With nothing selected, alignment records no undo step.
    ed->AlignSelected(goalLeft);
    EXPECT_FALSE(ed->CanUndo());
}

TEST(EditorOps, ArrangeSpacesCentresEvenly)
{
    auto ed = NewShownEditor();
    // Centres at 0, 10 and 100 (widths 10).
    AddBox(*ed, TRect(-5, 0, 5, 10));
    TEdBox *mid = AddBox(*ed, TRect(5, 50, 15, 60));
    AddBox(*ed, TRect(95, 0, 105, 10));
    SelectAll(*ed);
    // The outer centres 0 and 100 stay put and the middle centre moves to 50, so the 10 px box
    // spans 45 to 55 at the same y.
    ed->ArrangeObjects(false);
    EXPECT_EQ(mid->GetBoundsRect(), TRect(45, 50, 55, 60));
}

TEST(EditorOps, GroupAndUngroup)
{
    auto ed = NewShownEditor();
    AddBox(*ed, TRect(0, 0, 10, 10));
    AddBox(*ed, TRect(20, 0, 30, 10));
    SelectAll(*ed);
    // With no groups yet, Group gives ID 1. UnGroup sets 0, and Undo restores 1, which MaxGroupID
    // reports.
    ed->Group();
    EXPECT_EQ(ed->GObjects()->Items(0)->GroupID(), 1);
    EXPECT_EQ(ed->GObjects()->Items(1)->GroupID(), 1);
    ed->UnGroup();
    EXPECT_EQ(ed->GObjects()->Items(0)->GroupID(), 0);
    ed->Undo();
    EXPECT_EQ(ed->GObjects()->Items(1)->GroupID(), 1);
    EXPECT_EQ(ed->MaxGroupID(), 1);
}

TEST(EditorOps, ZOrder)
{
    struct Case
    {
        void (TGObjEditor::*op)();
        std::vector<int> selected;
        std::vector<int> expected; // original indices, bottom first
    };
    // Index 0 is the bottom. Moving to the front or back keeps the relative order inside each
    // part. MoveSelectionTop and MoveSelectionBottom move the selection one step, so {0, 1} rises
    // past 2, the top object 3 stays, and {2, 3} sinks below 1.
    const Case cases[] = {
        {&TGObjEditor::BringSelectedToFront, {0, 2}, {1, 3, 0, 2}},
        {&TGObjEditor::SentSelectedToBack, {1, 3}, {1, 3, 0, 2}},
        {&TGObjEditor::MoveSelectionTop, {0, 1}, {2, 0, 1, 3}},
        {&TGObjEditor::MoveSelectionTop, {3}, {0, 1, 2, 3}},
        {&TGObjEditor::MoveSelectionBottom, {2, 3}, {0, 2, 3, 1}},
    };
    for (const Case &c : cases) {
        auto ed = NewShownEditor();
        std::vector<TAbstractGObject *> objs;
        for (int i = 0; i < 4; ++i)
            objs.push_back(AddBox(*ed, TRect(i * 10, 0, i * 10 + 5, 5)));
        for (int i : c.selected)
            ed->SelectObject(objs[size_t(i)], false);
        (ed.get()->*c.op)();
        std::vector<int> got;
        for (int i = 0; i < 4; ++i)
            got.push_back(int(std::find(objs.begin(), objs.end(), ed->GObjects()->Items(i)) - objs.begin()));
        EXPECT_EQ(got, c.expected);
    }
}

TEST(EditorClipboard, PastingTwiceCascadesAndMakesNewGroups)
{
    auto ed = NewShownEditor();
    AddBox(*ed, TRect(10, 10, 20, 20), 3);
    AddBox(*ed, TRect(40, 10, 50, 20), 3);
    AddBox(*ed, TRect(70, 10, 80, 20));
    SelectAll(*ed);
    QByteArray clip;
    // Copying sets the hot point to (30, 30), where the first paste puts the first box, keeping
    // the 30 px spacing; the second paste lands 20 px further down and right.
    ASSERT_TRUE(ed->CopySelected(clip));
    EXPECT_EQ(ed->HotPoint(), QPoint(30, 30));
    ed->PasteFrom(clip);
    ed->PasteFrom(clip);
    ASSERT_EQ(ed->GObjects()->Count(), 9);
    const auto pos = Positions(*ed);
    EXPECT_EQ(pos[3], QPoint(30, 30));
    EXPECT_EQ(pos[4], QPoint(60, 30));
    EXPECT_EQ(pos[6], QPoint(50, 50));
    // Each paste gives group 3 a fresh ID shared within that paste, while the ungrouped box stays
    // at 0.
    auto g = [&](int i) { return ed->GObjects()->Items(i)->GroupID(); };
    EXPECT_EQ(g(3), g(4));
    EXPECT_EQ(g(6), g(7));
    EXPECT_NE(g(3), 3);
    EXPECT_NE(g(6), g(3));
    EXPECT_EQ(g(5), 0);
    EXPECT_EQ(ed->SelectedCount(), 3); // the last paste arrives selected
    // Undo removes only the last paste.
    ed->Undo();
    EXPECT_EQ(ed->GObjects()->Count(), 6);
}

TEST(EditorTemplates, ExchangeReplacesOnlyItsClassAndKeepsBindingAndOrder)
{
    auto ed = NewShownEditor();
    TEdBox *bound = AddBox(*ed, TRect(10, 10, 20, 20), 4);
    bound->SetDataObject(std::make_unique<TEdData>());
    TGObgectAbstractData *data = bound->DataObject();
    AddBox(*ed, TRect(40, 10, 50, 20), 0, true);
    AddBox(*ed, TRect(70, 10, 80, 20));
    SelectAll(*ed);

    TGObjectList templates;
    TEdBox proto;
    proto.FRect = TRect(0, 0, 30, 30);
    proto.FFill = qRgb(1, 2, 3);
    // The 30 × 30 template applies to the selected objects of its class, keeping position, data,
    // group and selection. The first box grows to (10, 10)-(40, 40), and the TEdOtherBox keeps its
    // fill.
    templates.Add(TGObjEditor::MakeTemplate(&proto, &templates));
    ed->ChangeTemplate(templates.Items(0));

    ASSERT_EQ(ed->GObjects()->Count(), 3);
    auto *first = static_cast<TEdBox *>(ed->GObjects()->Items(0));
    auto *other = static_cast<TEdBox *>(ed->GObjects()->Items(1));
    auto *third = static_cast<TEdBox *>(ed->GObjects()->Items(2));
    EXPECT_EQ(first->FFill, qRgb(1, 2, 3));
    EXPECT_EQ(first->GetBoundsRect(), TRect(10, 10, 40, 40));
    EXPECT_EQ(first->DataObject(), data);
    EXPECT_EQ(first->GroupID(), 4);
    EXPECT_TRUE(first->States().Contains(goSelected));
    EXPECT_EQ(other->ClassName(), QStringLiteral("TEdOtherBox"));
    EXPECT_NE(other->FFill, qRgb(1, 2, 3));
    EXPECT_EQ(third->FFill, qRgb(1, 2, 3));
    EXPECT_EQ(ed->SelectedCount(), 3);
    // One Undo reverts the whole exchange.
    ed->Undo();
    EXPECT_NE(static_cast<TEdBox *>(ed->GObjects()->Items(0))->FFill, qRgb(1, 2, 3));
}

TEST(EditorTemplates, PutTemplatePlacesASelectedCopy)
{
    auto ed = NewShownEditor();
    AddBox(*ed, TRect(0, 0, 10, 10));
    ed->SelectObject(ed->GObjects()->Items(0), true);
    TEdBox proto;
    // The copy lands at (200, 100) as the only selected and focused object.
    TAbstractGObject *copy = ed->PutTemplateTo(&proto, QPoint(200, 100), true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Position(), QPoint(200, 100));
    EXPECT_EQ(ed->SelectedCount(), 1);
    EXPECT_EQ(ed->FocusedObject(), copy);
    EXPECT_TRUE(copy->States().Contains(goEditorMode));
}

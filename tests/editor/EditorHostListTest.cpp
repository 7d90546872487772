/*
 * Checks the editor's host list, which holds the links of bound objects while the editor is shown,
 * and checks the address and text search over those objects. A bound icon is made by attaching a
 * THostObjectLink with an address before the icon joins the object list.
 */
#include "EditorTestSupport.h"

#include "editor/TGObjEditor.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "hosts/THostLinkList.h"
#include "hosts/THostObjectLink.h"

#include <gtest/gtest.h>

namespace {

TGIconObject *AddBoundIcon(TGObjEditor &ed, const QString &address, QPoint at)
{
    auto icon = std::make_unique<TGIconObject>();
    auto link = std::make_unique<THostObjectLink>(icon.get());
    link->SetAdress(address);
    icon->SetDataObject(std::move(link));
    icon->SetPosition(at);
    TGIconObject *raw = icon.get();
    ed.GObjects()->Add(std::move(icon));
    return raw;
}

} // namespace

TEST(EditorHostList, HoldsTheLinksOfItsObjectsWhileVisible)
{
    auto ed = NewShownEditor();
    TGIconObject *a = AddBoundIcon(*ed, QStringLiteral("10.0.0.1"), QPoint(10, 10));
    AddBoundIcon(*ed, QStringLiteral("10.0.0.2"), QPoint(200, 10));
    AddBox(*ed, TRect(100, 100, 120, 120));
    EXPECT_EQ(ed->HostList()->Count(), 2);

    // Hiding empties the list, and showing fills it again from the objects.
    ed->hide();
    EXPECT_EQ(ed->HostList()->Count(), 0);
    ed->show();
    EXPECT_EQ(ed->HostList()->Count(), 2);

    ed->SelectObject(a, true);
    ed->DeleteSelected();
    EXPECT_EQ(ed->HostList()->Count(), 1);
    // After Undo both links are back, and each link's parent is an object in the current list.
    ed->Undo();
    ASSERT_EQ(ed->HostList()->Count(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(ed->GObjects()->IndexOf(ed->HostList()->Items(i)->Parent()), -1);

    // A new binding replaces the old one in the list.
    TAbstractGObject *first = ed->GObjects()->Items(0);
    auto link = std::make_unique<THostObjectLink>(first);
    link->SetAdress(QStringLiteral("10.0.0.9"));
    THostObjectLink *raw = link.get();
    // LinkData on an object that is already bound swaps its link, so the count stays at two.
    ed->LinkData(first, std::move(link));
    EXPECT_EQ(ed->HostList()->Count(), 2);
    EXPECT_GE(ed->HostList()->IndexOf(raw), 0);
}

TEST(EditorHostList, SearchFindsBoundObjectsByAddress)
{
    auto ed = NewShownEditor();
    AddBox(*ed, TRect(0, 0, 10, 10));
    AddBoundIcon(*ed, QStringLiteral("printer-2.lan"), QPoint(10, 200));
    AddBoundIcon(*ed, QStringLiteral("Printer-1.lan"), QPoint(10, 100));
    // The match ignores case and accepts part of an address; the result indexes GObjects, where
    // Printer-1.lan is third, at index 2.
    EXPECT_EQ(ed->FindAdres(QStringLiteral("PRINTER-1")), 2);
    EXPECT_EQ(ed->FindAdres(QStringLiteral("nothing")), -1);
    // Reading order: top to bottom, so printer-1 comes first.
    const int first = ed->FindString(QStringLiteral("printer"));
    ASSERT_GE(first, 0);
    EXPECT_EQ(ed->LineOrderObjects()[size_t(first)], ed->GObjects()->Items(2));
    // Moving the cursor past the first hit makes the next search find printer-2.lan, lower at y
    // 200.
    ed->SetFindCursor(first + 1);
    const int second = ed->FindString(QStringLiteral("printer"));
    EXPECT_EQ(ed->LineOrderObjects()[size_t(second)], ed->GObjects()->Items(1));
    ed->SetFindCursor(0);
    EXPECT_EQ(ed->LineOrderObjects()[size_t(ed->FindStrings({QStringLiteral("printer-2.lan")}))],
              ed->GObjects()->Items(1));
}

TEST(EditorHostList, ViewModeSelectsOnlyBoundObjects)
{
    auto ed = NewShownEditor(false);
    TGIconObject *icon = AddBoundIcon(*ed, QStringLiteral("10.0.0.1"), QPoint(10, 10));
    ed->RepaintObjects();
    const TRect b = icon->GetBoundsRect();
    // Clicks the centre of the icon's bounds; in view mode this selects it because it is bound.
    Click(*ed, QPoint(b.Left + b.Width() / 2, b.Top + b.Height() / 2));
    EXPECT_TRUE(icon->States().Contains(goSelected));
}

/*
 * Tests how the map tab strip, the map choice dialog and the main form's map pages behave toward
 * the user. The first test drives a bare TMapTabStrip with synthetic drag events and watches its
 * hover tab and its delayed activation. The other tests build a shown main form through the
 * MainFormTest fixture, open maps with NewTab, and use the form's Hooks().Exec to run modal
 * dialogs without blocking. Settle is called between steps that depend on the form reacting to tab
 * switches or to being shown.
 */
#include "MainFormFixture.h"

#include "app/TMapChoiceDialog.h"
#include "app/TMapTabStrip.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QIcon>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

namespace {

// Sends one step of a drag to the strip: enter, move, leave or drop at `at`.
void Drag(TMapTabStrip &strip, QEvent::Type type, QPoint at = QPoint())
{
    // The drag events keep only a pointer to this data, and sendEvent delivers each one before
    // returning, so a local object lives long enough.
    QMimeData data;
    // Every step carries the same template format, so enter, move and drop all describe one drag.
    data.setData(QStringLiteral("application/x-korvane-template"), QByteArray("t"));
    switch (type) {
    case QEvent::DragEnter: {
        QDragEnterEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&strip, &event);
        break;
    }
    case QEvent::DragMove: {
        QDragMoveEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&strip, &event);
        break;
    }
    case QEvent::Drop: {
        QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&strip, &event);
        break;
    }
    // Any type other than the three above is sent as a leave, which is how the DragLeave row of
    // the table below reaches the strip.
    default: {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(&strip, &event);
        break;
    }
    }
}

} // namespace

TEST(MapTabStrip, DragRestingOnATabActivatesIt)
{
    // Pages are identified by the addresses of a, b and c; their values only feed the tab
    // captions.
    TMapTabStrip strip;
    int a = 1, b = 2, c = 3;
    for (int *page : {&a, &b, &c})
        strip.AddPage(TMapTabStrip::pkMap, page, nullptr, QStringLiteral("Схема %1").arg(*page), QString(), QIcon());
    // The width leaves an empty stretch to the right of the third tab, and the assertion at
    // offTabs checks that the point really misses every tab.
    strip.resize(700, 30);
    strip.show();
    ASSERT_EQ(strip.currentIndex(), 0);
    const QPoint onB = strip.tabRect(1).center(), onC = strip.tabRect(2).center();
    // A point 40 pixels past the right edge of the last tab, on the same row, so a move there
    // leaves the tabs but stays on the strip.
    const QPoint offTabs(strip.tabRect(2).right() + 40, onC.y());
    ASSERT_EQ(strip.tabAt(offTabs), -1);

    // Each step that ends the hover, from a drag resting on tab 1.
    struct Case
    {
        const char *name;
        QEvent::Type type;
        QPoint at;
    } stops[] = {
        {"moving off the tabs", QEvent::DragMove, offTabs},
        {"leaving the strip", QEvent::DragLeave, QPoint()},
        {"dropping on the strip", QEvent::Drop, onB},
    };
    // Each case starts with a fresh enter on tab 1 and ends the hover at once, before the
    // activation delay runs out, so the loop needs no waiting.
    for (const Case &stop : stops) {
        SCOPED_TRACE(stop.name);
        Drag(strip, QEvent::DragEnter, onB);
        EXPECT_EQ(strip.DragHoverTab(), 1);
        Drag(strip, stop.type, stop.at);
        EXPECT_EQ(strip.DragHoverTab(), -1);
    }

    // Moving within a tab keeps its timer; moving onto another restarts it.
    Drag(strip, QEvent::DragEnter, onB);
    // Trace in fractions of DragHoverMs: entering B starts its timer at 0, the wait reaches 0.6,
    // and the small move inside B keeps that timer. Moving onto C restarts the timer at 0.6, so it
    // fires at 1.6. B's original timer would have fired at 1.0. The check after the next wait, at
    // 1.2, therefore proves the restart.
    QTest::qWait(TMapTabStrip::DragHoverMs * 6 / 10);
    Drag(strip, QEvent::DragMove, onB + QPoint(3, 0));
    Drag(strip, QEvent::DragMove, onC);
    QTest::qWait(TMapTabStrip::DragHoverMs * 6 / 10);
    EXPECT_EQ(strip.currentIndex(), 0) << "the timer started again on the other tab";
    EXPECT_EQ(strip.DragHoverTab(), 2);
    // The wait reaches 1.8, past C's deadline of 1.6, so C becomes current and the hover clears.
    QTest::qWait(TMapTabStrip::DragHoverMs * 6 / 10);
    EXPECT_EQ(strip.currentIndex(), 2);
    EXPECT_EQ(strip.DragHoverTab(), -1);
    // Activating C records the page it left, A, as the only history entry.
    EXPECT_EQ(strip.History(), QList<void *>{&a});
}

namespace {

class MapPagesInWindow : public MainFormTest
{
protected:
    void SetUp() override
    {
        // The form is shown before each test, so visibility checks and scroll ranges reflect a
        // real window.
        Form = MakeForm();
        Form->show();
        Settle();
    }
    std::unique_ptr<TKorvaneMainForm> Form;
};

} // namespace

TEST_F(MapPagesInWindow, RenamingInTheChoiceDialogRenamesTheTab)
{
    Form->NewTab(false);
    TGObjEditor *map = Form->Maps().last();
    // The hook replaces the modal run. It renames the first row, which is the map just created,
    // and then rejects the dialog.
    Form->Hooks().Exec = [](QDialog &dialog) {
        auto &choice = dynamic_cast<TMapChoiceDialog &>(dialog);
        choice.Tree()->topLevelItem(0)->setText(0, QStringLiteral("Серверная"));
        return int(QDialog::Rejected);
    };
    bool cancelled = false;
    Form->ChooseMaps(cancelled);
    EXPECT_TRUE(cancelled);
    // The rename reaches both the map and its tab even though the dialog was cancelled, and
    // ChooseMaps reports the cancel through its out flag.
    EXPECT_EQ(map->Title(), QStringLiteral("Серверная"));
    EXPECT_EQ(Form->MapTab()->tabText(Form->MapTab()->FindPage(map)), QStringLiteral("Серверная"));
}

TEST_F(MapPagesInWindow, ChoiceDialogSearchesTitlesAndShowsPreviewRows)
{
    for (const char *title : {"Офис", "Склад", "Цех"}) {
        Form->NewTab(false);
        Form->Maps().last()->SetTitle(QString::fromUtf8(title));
        // All three maps share a description containing "ID", so a search for "id" could only
        // match through the preview rows.
        Form->Maps().last()->SetDescription(QStringLiteral("Идентификатор ID в комментарии"));
    }
    {
        TMapChoiceDialog choice(Form->Maps(), Form.get());
        QTreeWidget *tree = choice.Tree();
        ASSERT_EQ(tree->topLevelItemCount(), 3);
        // Each map row has one child row that holds its preview, and the height check fixes how
        // tall that row is drawn.
        EXPECT_EQ(tree->topLevelItem(1)->childCount(), 1);
        EXPECT_EQ(tree->visualItemRect(tree->topLevelItem(1)->child(0)).height(), 162);
        // The search uses the uppercase form of the second title's opening letters.
        tree->keyboardSearch(QStringLiteral("СК"));
        EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1)) << "title prefix without regard to case";
    }
    {
        TMapChoiceDialog choice(Form->Maps(), Form.get());
        choice.Tree()->keyboardSearch(QStringLiteral("id"));
        // The search must land on no item or on a top-level item, never on a preview child.
        EXPECT_TRUE(!choice.Tree()->currentItem() || !choice.Tree()->currentItem()->parent())
            << "the preview rows are not searched";
        // Rows are checked out of order (2, then 0), yet Checked returns the maps in list order.
        choice.SetAllChecked(false);
        choice.Tree()->topLevelItem(2)->setCheckState(0, Qt::Checked);
        choice.Tree()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        EXPECT_EQ(choice.Checked(), (QList<TGObjEditor *>{Form->Maps().at(0), Form->Maps().at(2)}));
    }
}

TEST_F(MapPagesInWindow, EachMapKeepsItsScrollPositionAcrossTabSwitches)
{
    QList<TGObjEditor *> maps;
    for (int i = 0; i < 2; ++i) {
        Form->NewTab(false);
        TGObjEditor *map = Form->Maps().last();
        // An icon far from the origin, followed by ResizeMap, makes each map larger than the
        // viewport, so both scroll bars get ranges above the 400 used below.
        auto far = std::make_unique<TGIconObject>();
        far->SetPosition(QPoint(3000, 2500));
        map->GObjects()->Add(std::move(far));
        map->ResizeMap();
        maps.append(map);
    }
    QScrollBar *v = Form->MapScrollBox()->verticalScrollBar();
    QScrollBar *h = Form->MapScrollBox()->horizontalScrollBar();
    // Switching happens through the tab strip, as a user's click would, and the form then swaps
    // the map into the shared scroll box.
    const auto show = [this](TGObjEditor *map) { Form->MapTab()->setCurrentIndex(Form->MapTab()->FindPage(map)); };
    show(maps.at(0));
    Settle();
    ASSERT_GT(v->maximum(), 400);
    ASSERT_GT(h->maximum(), 400);
    v->setValue(400);
    h->setValue(250);
    show(maps.at(1));
    Settle();
    // The second map has never been shown, so it does not inherit the first map's 400/250.
    EXPECT_EQ(v->value(), 0) << "a map shown for the first time starts at its top";
    v->setValue(120);
    show(maps.at(0));
    Settle();
    EXPECT_EQ(v->value(), 400);
    EXPECT_EQ(h->value(), 250);
    show(maps.at(1));
    Settle();
    EXPECT_EQ(v->value(), 120);
    // The second map gets back its own vertical 120 and its untouched horizontal 0, not the first
    // map's values.
    EXPECT_EQ(h->value(), 0);
}

// Edit-mode context menus of a map, the templates panel, template drops and exchange.
#include "MainFormFixture.h"

#include "app/TIconEditorForm.h"
#include "app/TMapEditMenus.h"
#include "app/TShablonChooser.h"
#include "app/TShablonTreeView.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TGArc.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGShape.h"
#include "gobjects/TGTextObject.h"
#include "hosts/THostLinkList.h"
#include "hosts/THostObjectLink.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

namespace {

class MapEditMenus : public MainFormTest
{
protected:
    void SetUp() override
    {
        Form = MakeForm();
        Form->show();
        Settle();
        // A new project: no templates or pictures of the default project in the way.
        Form->mCreate();
        Map = Form->Maps().last();
        Settle();
    }

    void TearDown() override
    {
        CloseMenus();
        Form.reset();
    }

    // Adds the object as an edit-mode map would hold it.
    template <class T>
    T *Put(std::unique_ptr<T> obj)
    {
        T *raw = obj.get();
        Map->GObjects()->Add(std::move(obj));
        raw->SetStates(raw->States() + goEditorMode);
        return raw;
    }

    TGIconObject *PutIcon(QPoint at, const QString &address = QString())
    {
        auto icon = std::make_unique<TGIconObject>();
        icon->SetCaption(address.isEmpty() ? QStringLiteral("icon") : address);
        icon->SetPosition(at);
        TGIconObject *raw = Put(std::move(icon));
        if (!address.isEmpty()) {
            auto link = std::make_unique<THostObjectLink>(raw);
            link->SetAdress(address);
            Map->LinkData(raw, std::move(link));
        }
        return raw;
    }

    template <class T>
    T *PutLine(std::initializer_list<QPoint> points)
    {
        auto line = std::make_unique<T>();
        for (const QPoint &p : points)
            line->Points().Add(p);
        return Put(std::move(line));
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent e(type, QPointF(at), QPointF(Map->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(Map, &e);
    }

    void RightClick(QPoint at)
    {
        Mouse(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        Mouse(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
        Settle();
    }

    // The menu open now, if any.
    static QMenu *OpenMenu() { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }

    static void CloseMenus()
    {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        Settle();
    }

    // The visible items: command names, "menu:" + name for a submenu.
    static QStringList Items(const QMenu *menu)
    {
        QStringList names;
        for (const QAction *action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            names.append(action->menu() ? QStringLiteral("menu:") + action->menu()->objectName() : action->objectName());
        }
        return names;
    }

    // A menu opens at the point unless that would take it past the screen's right edge.
    static void ExpectOpenedAt(const QMenu *menu, QPoint at)
    {
        EXPECT_EQ(menu->pos().y(), at.y());
        EXPECT_LE(menu->pos().x(), at.x());
        if (menu->pos().x() < at.x())
            EXPECT_EQ(menu->geometry().right(), menu->screen()->geometry().right());
    }

    QAction *Edit(const char *name) const { return Form->EditAction(QString::fromLatin1(name)); }

    std::unique_ptr<TKorvaneMainForm> Form;
    TGObjEditor *Map = nullptr;
};

const QStringList kObjectItems{
    QStringLiteral("edPlainText"), QStringLiteral("goCut"),          QStringLiteral("goCopy"),
    QStringLiteral("goPaste"),     QStringLiteral("goDelete"),       QStringLiteral("menu:ObjectsPlaceMenu"),
    QStringLiteral("goAddToTemplate"), QStringLiteral("goExchange"),
};

} // namespace

TEST_F(MapEditMenus, RightClickOpensTheMenuThatSuitsTheSelection)
{
    TGIconObject *icon = PutIcon(QPoint(40, 40));
    const QPoint onIcon = icon->GetBoundsRect().ToQRect().center();
    auto *line = PutLine<TGPolyLine>({QPoint(100, 100), QPoint(200, 100), QPoint(200, 200)});
    auto *arc = PutLine<TGArc>({QPoint(300, 100), QPoint(330, 100), QPoint(370, 100), QPoint(400, 100)});
    ASSERT_EQ(Map->ObjectFromPoint(QPoint(150, 100)), line);
    ASSERT_EQ(Map->ObjectFromPoint(QPoint(350, 100)), arc);

    const QStringList lineItems = kObjectItems.mid(0, 6) +
                                  QStringList{QStringLiteral("goLineAddPoint"), QStringLiteral("goLineRemovePoint")} +
                                  kObjectItems.mid(6);
    const QStringList arcItems = kObjectItems.mid(0, 6) +
                                 QStringList{QStringLiteral("goArcAddSection"), QStringLiteral("goArcDelSection")} +
                                 kObjectItems.mid(6);
    struct Case
    {
        const char *what;
        QPoint at;
        bool alsoSelectIcon;
        const char *menu;
        QStringList items;
        // enabled states of goArcAddSection / goArcDelSection where shown
        bool arcAdd, arcDel;
    } cases[] = {
        {"empty map", QPoint(600, 400), false, "MapEditPopupMenu",
         {QStringLiteral("goCancelAddObject"), QStringLiteral("menu:AddObjectMenu"), QStringLiteral("goPaste"),
          QStringLiteral("TabProp")},
         false, false},
        {"icon", onIcon, false, "ObjectsEditPopupMenu", kObjectItems, false, false},
        {"line segment", QPoint(150, 100), false, "ObjectsEditPopupMenu", lineItems, false, false},
        {"arc segment", QPoint(350, 100), false, "ObjectsEditPopupMenu", arcItems, true, true},
        {"arc vertex", QPoint(330, 100), false, "ObjectsEditPopupMenu", arcItems, false, true},
        {"arc end vertex", QPoint(400, 100), false, "ObjectsEditPopupMenu", arcItems, false, true},
        {"arc with an icon also selected", QPoint(350, 100), true, "ObjectsEditPopupMenu", kObjectItems, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Map->ClearSelection();
        if (c.alsoSelectIcon) {
            Map->SelectObject(arc, true);
            Map->GObjects()->Items(0)->SetStates(Map->GObjects()->Items(0)->States() + goSelected);
        }
        RightClick(c.at);
        QMenu *menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), QString::fromLatin1(c.menu));
        EXPECT_EQ(Items(menu), c.items);
        ExpectOpenedAt(menu, Map->mapToGlobal(c.at));
        if (c.items.contains(QStringLiteral("goArcAddSection"))) {
            EXPECT_EQ(Edit("goArcAddSection")->isEnabled(), c.arcAdd);
            EXPECT_EQ(Edit("goArcDelSection")->isEnabled(), c.arcDel);
        }
        if (c.items.contains(QStringLiteral("goLineAddPoint"))) {
            EXPECT_TRUE(Edit("goLineAddPoint")->isEnabled());
            EXPECT_TRUE(Edit("goLineRemovePoint")->isEnabled());
        }
        CloseMenus();
    }

    // The submenus hold the adding and the arranging commands, in this order.
    const QMenu *add = Form->MapEditMenus()->MapMenu()->findChild<QMenu *>(QStringLiteral("AddObjectMenu"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->title(), QStringLiteral("Добавить объект"));
    EXPECT_EQ(Items(add), (QStringList{"goLineAdd", "goAddText", "goAddTextBox", "goAddRTF", "goAddShape",
                                       "goAddImage", "goAddIcon"}));
    const QMenu *place = Form->MapEditMenus()->ObjectsMenu()->findChild<QMenu *>(QStringLiteral("ObjectsPlaceMenu"));
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->title(), QStringLiteral("Положение объектов"));
    EXPECT_EQ(Items(place), (QStringList{"goBringToFront", "goSentToBack", "goGoTop", "goGoDown", "goalLeft",
                                         "goalRight", "goalTop", "goalBottom", "goalHCenter", "goalVCenter",
                                         "goArrangeH", "goArrangeV"}));
    EXPECT_EQ(Edit("goLineAddPoint")->text(), QStringLiteral("Добавить точку линии"));
    EXPECT_EQ(Edit("goArcDelSection")->text(), QStringLiteral("Удалить секцию дуги"));
    EXPECT_EQ(Edit("goExchange")->text(), QStringLiteral("Заменить шаблон сохраненив привязку"));
}

TEST_F(MapEditMenus, PanningOrEndingAnActionOrViewModeOpensNoEditMenu)
{
    Map->resize(3000, 3000);
    Settle();
    // A right-button pan: more than 30 pixels with the button held.
    Mouse(QEvent::MouseButtonPress, QPoint(200, 200), Qt::RightButton, Qt::RightButton);
    Mouse(QEvent::MouseMove, QPoint(220, 220), Qt::NoButton, Qt::RightButton);
    Mouse(QEvent::MouseMove, QPoint(260, 250), Qt::NoButton, Qt::RightButton);
    EXPECT_TRUE(Map->InDrag());
    Mouse(QEvent::MouseButtonRelease, QPoint(260, 250), Qt::RightButton, Qt::NoButton);
    Settle();
    EXPECT_EQ(OpenMenu(), nullptr);

    // A short move is still a click.
    Mouse(QEvent::MouseButtonPress, QPoint(200, 200), Qt::RightButton, Qt::RightButton);
    Mouse(QEvent::MouseMove, QPoint(220, 220), Qt::NoButton, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, QPoint(220, 220), Qt::RightButton, Qt::NoButton);
    Settle();
    ASSERT_NE(OpenMenu(), nullptr);
    CloseMenus();

    // A right click while a line is being drawn ends the drawing first, so the menu
    // of the map (no line was left) opens.
    Edit("goLineAdd")->trigger();
    ASSERT_EQ(Map->ActiveAction(), geaLineAdd);
    RightClick(QPoint(200, 200));
    EXPECT_EQ(Map->ActiveAction(), geaView);
    EXPECT_EQ(OpenMenu(), Form->MapEditMenus()->MapMenu());
    EXPECT_EQ(Map->GObjects()->Count(), 0);
    CloseMenus();

    Form->PublicAction(QStringLiteral("mROToolMode"))->trigger();
    ASSERT_TRUE(Map->ReadOnly());
    RightClick(QPoint(200, 200));
    QMenu *menu = OpenMenu();
    EXPECT_TRUE(menu == nullptr || (menu != Form->MapEditMenus()->MapMenu() && menu != Form->MapEditMenus()->ObjectsMenu()));
}

TEST_F(MapEditMenus, ContextMenuKeyOpensAtTheFocusedObjectsCorner)
{
    TGIconObject *icon = PutIcon(QPoint(60, 50));
    Map->SelectObject(icon, true);
    Map->setFocus();
    QTest::keyClick(Map, Qt::Key_Menu);
    Settle();
    QMenu *menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("ObjectsEditPopupMenu"));
    const TRect b = icon->GetBoundsRect();
    ExpectOpenedAt(menu, Map->mapToGlobal(QPoint(b.Right, b.Bottom)));
    CloseMenus();

    Map->ClearSelection();
    QTest::keyClick(Map, Qt::Key_Menu);
    Settle();
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("MapEditPopupMenu"));
    ExpectOpenedAt(menu, Map->mapToGlobal(QPoint(0, 0)));
}

TEST_F(MapEditMenus, LineAndArcPointCommandsChangeTheOneSelectedLine)
{
    auto *line = PutLine<TGPolyLine>({QPoint(100, 100), QPoint(200, 100), QPoint(200, 200)});
    // A right press on segment 0 puts the point there, splitting that segment.
    RightClick(QPoint(150, 100));
    CloseMenus();
    const int undoBefore = Map->UndoPos();
    Edit("goLineAddPoint")->trigger();
    EXPECT_EQ(line->Points().All(),
              (QVector<QPoint>{QPoint(100, 100), QPoint(150, 100), QPoint(200, 100), QPoint(200, 200)}));
    EXPECT_EQ(Map->UndoPos(), undoBefore + 1);
    // A right press on a vertex removes that vertex.
    RightClick(QPoint(200, 100));
    CloseMenus();
    Edit("goLineRemovePoint")->trigger();
    EXPECT_EQ(line->Points().All(), (QVector<QPoint>{QPoint(100, 100), QPoint(150, 100), QPoint(200, 200)}));
    RightClick(QPoint(150, 100));
    CloseMenus();
    Edit("goLineRemovePoint")->trigger();
    EXPECT_EQ(line->Points().Count(), 2);
    // Fewer than 3 points: the line goes.
    RightClick(QPoint(100, 100));
    CloseMenus();
    Edit("goLineRemovePoint")->trigger();
    EXPECT_EQ(Map->GObjects()->Count(), 0);
    Map->Undo();
    EXPECT_EQ(Map->GObjects()->Count(), 1);

    auto *arc = PutLine<TGArc>({QPoint(300, 100), QPoint(330, 100), QPoint(370, 100), QPoint(400, 100),
                                QPoint(430, 100), QPoint(470, 100), QPoint(500, 100)});
    RightClick(QPoint(450, 100));
    CloseMenus();
    ASSERT_EQ(Map->FocusedObject(), arc);
    Edit("goArcDelSection")->trigger();
    EXPECT_EQ(arc->Points().Count(), 4);
    RightClick(QPoint(350, 100));
    CloseMenus();
    Edit("goArcDelSection")->trigger();
    EXPECT_EQ(Map->GObjects()->IndexOf(arc), -1) << "an arc of fewer than 5 points is deleted";
}

TEST_F(MapEditMenus, AddedTemplateIsDroppedOnTheMapAsOneUndoStep)
{
    TGIconObject *icon = PutIcon(QPoint(60, 50), QStringLiteral("127.0.0.1"));
    Map->SelectObject(icon, true);
    Form->UpdateActions();
    ASSERT_TRUE(Edit("goAddToTemplate")->isEnabled());
    Edit("goAddToTemplate")->trigger();

    ASSERT_EQ(Form->Shablon().Count(), 1);
    TAbstractGObject *item = Form->Shablon().Items(0);
    EXPECT_EQ(item->ClassName(), QStringLiteral("TGIconObject"));
    EXPECT_EQ(item->Position(), QPoint(0, 0));
    EXPECT_FALSE(item->States().Contains(goSelected));
    EXPECT_EQ(item->DataObject(), nullptr) << "a template icon is bound to no host";
    EXPECT_NE(icon->DataObject(), nullptr);
    EXPECT_TRUE(Form->PublicAction(QStringLiteral("mSave"))->isEnabled());
    TShablonTreeView *tree = Form->ShablonTreeView();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->visualItemRect(tree->topLevelItem(0)).height(), item->GetBoundsRect().Height() + 10);

    // A drag from the panel carries the row; the map takes it and places a copy.
    std::unique_ptr<QMimeData> data(tree->model()->mimeData({tree->model()->index(0, 0)}));
    ASSERT_NE(data, nullptr);
    QDragEnterEvent enter(QPoint(200, 150), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Map, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    const int undoBefore = Map->UndoPos();
    QDropEvent drop(QPointF(200, 150), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Map, &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(Map->GObjects()->Count(), 2);
    TAbstractGObject *placed = Map->GObjects()->Items(1);
    EXPECT_EQ(placed->Position(), QPoint(200, 150));
    EXPECT_EQ(Map->SelectedCount(), 1);
    EXPECT_EQ(Map->FocusedObject(), placed);
    EXPECT_FALSE(icon->States().Contains(goSelected));
    EXPECT_EQ(Map->UndoPos(), undoBefore + 1);
    Map->Undo();
    EXPECT_EQ(Map->GObjects()->Count(), 1);

    // Data that is not a row of this window's panel is refused.
    QMimeData text;
    text.setText(QStringLiteral("0"));
    QMimeData foreign;
    foreign.setData(TShablonTreeView::MimeType(), "1:0");
    QMimeData outOfRange;
    const std::unique_ptr<QMimeData> fifth(TShablonTreeView::TemplateMimeData(5));
    outOfRange.setData(TShablonTreeView::MimeType(), fifth->data(TShablonTreeView::MimeType()));
    for (QMimeData *other : {&text, &foreign, &outOfRange}) {
        QDragEnterEvent refused(QPoint(20, 20), Qt::CopyAction, other, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Map, &refused);
        EXPECT_FALSE(refused.isAccepted());
        QDropEvent dropped(QPointF(20, 20), Qt::CopyAction, other, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Map, &dropped);
    }
    EXPECT_EQ(Map->GObjects()->Count(), 1);

    // A map in view mode takes no template.
    Form->PublicAction(QStringLiteral("mROToolMode"))->trigger();
    QDropEvent viewDrop(QPointF(200, 150), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Map, &viewDrop);
    EXPECT_EQ(Map->GObjects()->Count(), 1);
}

TEST_F(MapEditMenus, TemplateRowsShowTheirTemplatesAndCanBeDeleted)
{
    for (int side : {30, 60}) {
        auto shape = std::make_unique<TGShape>();
        shape->SetClientWidth(side);
        shape->SetClientHeight(side);
        shape->SetFillColor(0x0000FF);
        shape->SetFillAlpha(255);
        Form->Shablon().Add(std::move(shape));
    }
    Form->ShablonTreeView()->Rebuild();
    TShablonTreeView *tree = Form->ShablonTreeView();
    tree->resize(200, 300);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const TRect b = Form->Shablon().Items(i)->GetBoundsRect();
        const QRect cell = tree->visualItemRect(tree->topLevelItem(i));
        EXPECT_EQ(cell.height(), b.Height() + 10) << i;
        // The template is centred on the row, 5 pixels in from the top.
        const QImage shot = tree->viewport()->grab().toImage();
        const QPoint centre(cell.left() + cell.width() / 2 - b.Width() / 2 + 5 + b.Width() / 2, cell.top() + 5 + b.Height() / 2);
        const QColor seen = shot.pixelColor(centre * shot.devicePixelRatio());
        EXPECT_GT(seen.red(), 200) << i;
        EXPECT_LT(seen.blue(), 60) << i;
    }

    tree->SetCurrentTemplate(0);
    Answer = QMessageBox::No;
    Form->DeleteTemplate();
    EXPECT_EQ(Form->Shablon().Count(), 2);
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_EQ(Asked.first(), QStringLiteral("Удаление шаблона|Вы действительно хотите удалить выбранный шаблон?"));
    Answer = QMessageBox::Yes;
    Form->DeleteTemplate();
    ASSERT_EQ(Form->Shablon().Count(), 1);
    EXPECT_EQ(tree->topLevelItemCount(), 1);
}

TEST_F(MapEditMenus, ExchangeOnAMixedSelectionKeepsOrderAndHosts)
{
    TGIconObject *first = PutIcon(QPoint(20, 20), QStringLiteral("127.0.0.1"));
    auto text = std::make_unique<TGTextObject>();
    text->SetPosition(QPoint(120, 20));
    TGTextObject *label = Put(std::move(text));
    TGIconObject *second = PutIcon(QPoint(220, 20), QStringLiteral("127.0.0.2"));
    TGIconObject *unselected = PutIcon(QPoint(320, 20), QStringLiteral("127.0.0.3"));
    TGObgectAbstractData *firstLink = first->DataObject();
    TGObgectAbstractData *secondLink = second->DataObject();
    first->SetGroupID(7);

    auto proto = std::make_unique<TGIconObject>();
    proto->SetCaption(QStringLiteral("Шаблон"));
    Form->Shablon().Add(TGObjEditor::MakeTemplate(proto.get(), &Form->Shablon()));
    Form->ShablonTreeView()->Rebuild();

    for (TAbstractGObject *obj : {static_cast<TAbstractGObject *>(first), static_cast<TAbstractGObject *>(label),
                                  static_cast<TAbstractGObject *>(second)})
        obj->SetStates(obj->States() + goSelected);
    QString caption;
    int rows = -1;
    Form->Hooks().Exec = [&](QDialog &dialog) {
        auto &chooser = static_cast<TShablonChooser &>(dialog);
        caption = chooser.windowTitle();
        rows = chooser.Tree()->topLevelItemCount();
        chooser.Tree()->SetCurrentTemplate(0);
        return int(QDialog::Accepted);
    };
    Edit("goExchange")->trigger();

    EXPECT_EQ(caption, QStringLiteral("Доступные шаблоны"));
    EXPECT_EQ(rows, 1);
    TGObjectList &objects = *Map->GObjects();
    ASSERT_EQ(objects.Count(), 4);
    auto *newFirst = dynamic_cast<TGIconObject *>(objects.Items(0));
    auto *newSecond = dynamic_cast<TGIconObject *>(objects.Items(2));
    ASSERT_TRUE(newFirst && newSecond);
    EXPECT_EQ(newFirst->Caption(), QStringLiteral("Шаблон"));
    EXPECT_EQ(newSecond->Caption(), QStringLiteral("Шаблон"));
    EXPECT_EQ(newFirst->Position(), QPoint(20, 20));
    EXPECT_EQ(newSecond->Position(), QPoint(220, 20));
    EXPECT_EQ(newFirst->DataObject(), firstLink);
    EXPECT_EQ(newSecond->DataObject(), secondLink);
    EXPECT_EQ(newFirst->GroupID(), 7);
    EXPECT_EQ(objects.Items(1), label) << "other classes stay as they are";
    EXPECT_EQ(objects.Items(3), unselected);
    EXPECT_EQ(unselected->Caption(), QStringLiteral("127.0.0.3"));
    EXPECT_EQ(Map->SelectedCount(), 3);
    // The map watches the same hosts as before.
    ASSERT_NE(Map->HostList(), nullptr);
    EXPECT_EQ(Map->HostList()->Count(), 3);
    EXPECT_TRUE(Map->HostList()->IndexOf(static_cast<THostObjectLink *>(firstLink)) >= 0);
    EXPECT_TRUE(Map->HostList()->IndexOf(static_cast<THostObjectLink *>(secondLink)) >= 0);

    // Cancelling the chooser changes nothing.
    Form->Hooks().Exec = [](QDialog &) { return int(QDialog::Rejected); };
    Edit("goExchange")->trigger();
    EXPECT_EQ(objects.Items(0), newFirst);
}

TEST_F(MapEditMenus, TemplatePropertiesEditTheTemplateAndAskForASave)
{
    auto text = std::make_unique<TGTextObject>();
    text->SetCaption(QStringLiteral("Надпись"));
    TGTextObject *stored = text.get();
    Form->Shablon().Add(std::move(text));
    Form->ShablonTreeView()->Rebuild();
    Form->ShablonTreeView()->SetCurrentTemplate(0);
    ASSERT_FALSE(Form->PublicAction(QStringLiteral("mSave"))->isEnabled());

    Form->Hooks().Exec = [](QDialog &dialog) {
        auto *form = dynamic_cast<TIconEditorForm *>(&dialog);
        if (!form)
            return int(QDialog::Rejected);
        form->TextEdit()->setPlainText(QStringLiteral("Шлюз  \n"));
        form->OkButton()->click();
        return dialog.result();
    };
    Form->EditTemplateProperties();
    EXPECT_EQ(stored->Caption(), QStringLiteral("Шлюз"));
    Form->UpdateActions();
    EXPECT_TRUE(Form->PublicAction(QStringLiteral("mSave"))->isEnabled());
}

TEST_F(MapEditMenus, ArcAddingAndObjectChoosingAreAlwaysOffered)
{
    // Neither is governed by the command rules; "Выбор объектов" heads the empty map's menu.
    Form->UpdateActions();
    EXPECT_TRUE(Edit("goArcAdd")->isEnabled());
    EXPECT_TRUE(Edit("goCancelAddObject")->isEnabled());
}

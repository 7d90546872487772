#include "MainFormFixture.h"
#include "TestSupport.h"

#include "app/TIconEditorForm.h"
#include "app/TMapListPage.h"
#include "app/TMapPropertiesDialog.h"
#include "app/TMapTabStrip.h"
#include "app/TShablonTreeView.h"
#include "app/TStyleControls.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "hosts/THostObjectLink.h"
#include "navigator/filter/TFilterEditor.h"
#include "navigator/filter/TFilterGroupBox.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <vector>

namespace {

QByteArray Fixture(const QString &name)
{
    QFile file(testsupport::FixturePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

std::unique_ptr<TGIconObject> Icon(QPoint at, int imageIndex = -1)
{
    auto icon = std::make_unique<TGIconObject>();
    icon->SetCaption(QStringLiteral("узел"));
    icon->SetPosition(at);
    if (imageIndex >= 0)
        icon->SetImageIndex(imageIndex);
    return icon;
}

class MapOps : public MainFormTest
{
protected:
    void SetUp() override
    {
        Form = MakeForm();
        Form->show();
        Settle();
        // The maps of these tests bring their own pictures.
        ResetSavedStore();
    }
    TGObjEditor *AddMap(const QString &title)
    {
        Form->NewTab(false);
        TGObjEditor *map = Form->Maps().last();
        map->SetTitle(title);
        return map;
    }

    void Show(TGObjEditor *map) { Form->MapTab()->setCurrentIndex(Form->MapTab()->FindPage(map)); }

    QComboBox *GridSizeBox() const { return Form->findChild<QComboBox *>(QStringLiteral("GridSizeCombo")); }
    QCheckBox *GridCheck() const { return Form->findChild<QCheckBox *>(QStringLiteral("GridCheckBox")); }

    std::unique_ptr<TKorvaneMainForm> Form;
};

} // namespace

TEST_F(MapOps, GridControlsFollowTheActiveMap)
{
    QComboBox *box = GridSizeBox();
    ASSERT_NE(box, nullptr);
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    EXPECT_EQ(items, (QStringList{"8", "16", "24", "32", "64"}));

    struct Case
    {
        int size;
        bool shown;
    } cases[] = {{32, true}, {8, false}, {64, true}, {16, false}};
    QList<TGObjEditor *> maps;
    for (const Case &c : cases) {
        TGObjEditor *map = AddMap(QStringLiteral("Сетка %1").arg(c.size));
        map->SetGridSize(quint8(c.size));
        map->SetShowGrid(c.shown);
        maps.append(map);
    }
    // Every switch shows the map's own grid, whichever map was active before.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < maps.size(); ++i) {
            SCOPED_TRACE(cases[i].size);
            Show(maps.at(i));
            EXPECT_EQ(box->currentText(), QString::number(cases[i].size));
            EXPECT_EQ(GridCheck()->isChecked(), cases[i].shown);
            EXPECT_EQ(maps.at(i)->GridSize(), cases[i].size) << "showing the map writes nothing back";
            EXPECT_EQ(maps.at(i)->ShowGrid(), cases[i].shown);
        }

    Show(maps.at(0));
    ASSERT_TRUE(GridCheck()->isChecked());
    Form->MapSelectorView();
    EXPECT_FALSE(GridCheck()->isChecked()) << "a page that is no map shows no grid";
    EXPECT_TRUE(maps.at(0)->ShowGrid());
}

TEST_F(MapOps, ClosingTheOnlyMapTabKeepsItsScrollPositionAndBringsTheMapList)
{
    TGObjEditor *map = AddMap(QStringLiteral("Большая"));
    map->GObjects()->Add(Icon(QPoint(3000, 2500)));
    map->ResizeMap();
    Settle();
    QScrollBar *v = Form->MapScrollBox()->verticalScrollBar();
    ASSERT_GT(v->maximum(), 300);
    v->setValue(300);

    Form->CloseTab();
    EXPECT_EQ(Form->MapTab()->count(), 0);
    Settle();
    ASSERT_EQ(Form->MapTab()->count(), 1);
    EXPECT_EQ(Form->MapTab()->Kind(0), TMapTabStrip::pkMapList);
    EXPECT_EQ(Form->Maps(), QList<TGObjEditor *>{map});

    // Neither the close button nor the middle button closes the map list as the only tab.
    TMapTabStrip *strip = Form->MapTab();
    const QPoint onTab = strip->tabRect(0).center();
    QMouseEvent press(QEvent::MouseButtonPress, onTab, strip->mapToGlobal(onTab), Qt::MiddleButton,
                      Qt::MiddleButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, onTab, strip->mapToGlobal(onTab), Qt::MiddleButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(strip, &press);
    QCoreApplication::sendEvent(strip, &release);
    emit strip->tabCloseRequested(0);
    Settle();
    ASSERT_EQ(strip->count(), 1);
    EXPECT_EQ(strip->Kind(0), TMapTabStrip::pkMapList);

    Form->ShowMap(map, true);
    Settle();
    EXPECT_EQ(v->value(), 300) << "the map comes back where the user left it";

    // The middle button closes a map tab; the map stays in the project.
    const QPoint onMap = strip->tabRect(strip->FindPage(map)).center();
    QMouseEvent releaseOnMap(QEvent::MouseButtonRelease, onMap, strip->mapToGlobal(onMap), Qt::MiddleButton,
                             Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(strip, &releaseOnMap);
    EXPECT_EQ(strip->FindPage(map), -1);
    EXPECT_EQ(Form->Maps().size(), 1);
}

TEST_F(MapOps, PicturesThatCannotBeWrittenAreReported)
{
    QTemporaryDir dir;
    TGObjEditor *map = AddMap(QStringLiteral("Офис"));
    map->GObjects()->Add(Icon(QPoint(20, 20)));
    TGObjEditor *empty = AddMap(QStringLiteral("Пусто"));
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/plan.png"));
    Form->Hooks().ChooseFiles = [&](QWidget *, TShellHooks::TFileDialog, const QString &, const QString &, int &type) {
        type = 5;
        return QStringList{missing};
    };
    Form->MapExport(map->GUID());
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_TRUE(Asked.first().contains(QStringLiteral("no/such/folder/plan.1.png"))) << Asked.first().toStdString();

    Asked.clear();
    Form->SaveMapImage(map);
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_TRUE(Asked.first().contains(QStringLiteral("no/such/folder/plan.png")));

    // A map with nothing on it has no picture; that is no error.
    Asked.clear();
    const QString plan = dir.filePath(QStringLiteral("plan.png"));
    Form->Hooks().ChooseFiles = [&](QWidget *, TShellHooks::TFileDialog, const QString &, const QString &, int &type) {
        type = 5;
        return QStringList{plan};
    };
    Form->MapExport(map->GUID() + QLatin1Char(';') + empty->GUID());
    EXPECT_TRUE(Asked.isEmpty());
    EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("plan.1.png"))).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("plan.2.png"))));
}

TEST_F(MapOps, MapAddedTwiceFromOneFileSharesItsPictures)
{
    TGPictureList &store = TGPictureList::Global();
    const int router = store.AddOriginalStream(Fixture(QStringLiteral("app/router_24x16.png")));
    TGObjEditor *map = AddMap(QStringLiteral("Офис"));
    map->GObjects()->Add(Icon(QPoint(30, 30), router));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("office.kmap"));
    Form->Hooks().ChooseFiles = [&](QWidget *, TShellHooks::TFileDialog kind, const QString &, const QString &,
                                    int &) { return kind == TShellHooks::fdSave ? QStringList{file} : QStringList{file, file}; };
    Form->SaveMapAs();

    // Into a project that lacks the picture: the first copy brings it, the second finds it.
    Answer = QMessageBox::Yes;
    Form->DeleteMap(map);
    ASSERT_TRUE(Form->Maps().isEmpty());
    store.Delete(router);
    ASSERT_EQ(store.Count(), 0);
    Form->MapAddFromFile();
    ASSERT_EQ(Form->Maps().size(), 2);
    EXPECT_EQ(store.Count(), 1);
    for (TGObjEditor *copy : Form->Maps()) {
        auto *icon = dynamic_cast<TGIconObject *>(copy->GObjects()->Items(0));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(store.GUIDToIdx(icon->GUID()), 0);
        EXPECT_TRUE(copy->ReadOnly());
    }
    EXPECT_EQ(Form->MapListPage()->Count(), 2);
    EXPECT_TRUE(Form->PublicAction(QStringLiteral("mSave"))->isEnabled());
}

TEST_F(MapOps, PublishedMapPropertiesNeedTheServer)
{
    TGObjEditor *map = AddMap(QStringLiteral("Общая"));
    map->SetIsPublished(true);
    int dialogs = 0;
    Form->Hooks().Exec = [&dialogs](QDialog &) {
        ++dialogs;
        return int(QDialog::Accepted);
    };
    EXPECT_FALSE(Form->EditMapProperties(map));
    Form->TabProp();
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(Asked, QStringList(2, QStringLiteral("Ошибка блокировки схемы|Отсутствует подключение к серверу")));
    EXPECT_EQ(map->Title(), QStringLiteral("Общая"));
}

TEST_F(MapOps, TemplatePropertiesNeverBindATemplateToAHost)
{
    auto icon = Icon(QPoint(0, 0));
    TGIconObject *stored = icon.get();
    Form->Shablon().Add(std::move(icon));
    Form->ShablonTreeView()->Rebuild();
    Form->ShablonTreeView()->SetCurrentTemplate(0);
    Form->Hooks().Exec = [](QDialog &dialog) {
        auto *form = dynamic_cast<TIconEditorForm *>(&dialog);
        if (!form)
            return int(QDialog::Rejected);
        form->HostCheck()->setChecked(true);
        form->AdressEdit()->setText(QStringLiteral("127.0.0.7"));
        form->OkButton()->click();
        return dialog.result();
    };
    Form->EditTemplateProperties();
    EXPECT_EQ(stored->DataObject(), nullptr);
    EXPECT_TRUE(Form->PublicAction(QStringLiteral("mSave"))->isEnabled());
}

TEST(MapTabStripHistory, KeepsAboutTheLastHundredPagesLeft)
{
    TMapTabStrip strip;
    std::vector<int> pages(130);
    for (int &page : pages)
        strip.AddPage(TMapTabStrip::pkMap, &page, nullptr, QStringLiteral("Схема"), QString(), QIcon());
    for (int i = 1; i < strip.count(); ++i)
        strip.setCurrentIndex(i);
    // Pages 0..128 were left in that order; the oldest ones made room for the newest.
    const QList<void *> &history = strip.History();
    ASSERT_EQ(history.size(), TMapTabStrip::MaxHistory + 1);
    EXPECT_EQ(history.first(), &pages.at(128 - TMapTabStrip::MaxHistory));
    EXPECT_EQ(history.last(), &pages.at(128));
    // Going back to a page left long ago moves it to the newest end, once.
    strip.setCurrentIndex(60);
    EXPECT_EQ(strip.History().last(), &pages.at(129));
    EXPECT_EQ(strip.History().count(&pages.at(129)), 1);
}

TEST_F(MapOps, TabAndMapListMenusOfferTheMapCommands)
{
    const auto texts = [](const QMenu *menu) {
        QStringList items;
        for (const QAction *action : menu->actions())
            items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return items;
    };
    EXPECT_EQ(texts(Menu(*Form, "TabPopupMenu")),
              (QStringList{"Закрыть закладку", "Добавить новую схему к проекту", "Удалить схему из проекта", "-",
                           "Сохранить схему как", "-", "Разрешить редактирование", "Копировать (изображение)",
                           "Сохранить  (изображение)", "-", "Свойства схемы"}));
    EXPECT_EQ(texts(Form->MapListPage()->MapPrewiewPopUp()),
              (QStringList{"Показать", "Изменить", "-", "Удалить", "-", "Копировать (изображение)",
                           "Сохранить  (изображение)", "-", "Свойства"}));
}

TEST_F(MapOps, MapListOpensMapsByClickEnterAndMenu)
{
    TGObjEditor *a = AddMap(QStringLiteral("A"));
    TGObjEditor *b = AddMap(QStringLiteral("B"));
    a->SetReadOnly(false);
    b->SetReadOnly(false);
    Form->CloseTab();
    Form->CloseTab();
    Settle();
    ASSERT_EQ(Form->MapTab()->count(), 1);
    QListWidget *list = Form->MapListPage()->MapSelectList();
    QWidget *viewport = list->viewport();
    Settle();
    const QPoint onA = list->visualItemRect(list->item(0)).center();
    const QPoint onB = list->visualItemRect(list->item(1)).center();
    ASSERT_FALSE(list->visualItemRect(list->item(0)).isEmpty());
    const auto mouse = [viewport](QEvent::Type type, Qt::MouseButton button, QPoint at) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    };

    // A click is a press and a release on the same item.
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, onA);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, onB);
    EXPECT_EQ(Form->MapTab()->FindPage(a), -1);
    EXPECT_EQ(Form->MapTab()->FindPage(b), -1);
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, onA);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, onA);
    EXPECT_EQ(Form->ActiveMap(), a);
    EXPECT_TRUE(a->ReadOnly()) << "a map opened from the list opens for viewing";

    Form->MapSelectorView();
    list->setCurrentRow(1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &enter);
    EXPECT_EQ(Form->ActiveMap(), b);
    EXPECT_TRUE(b->ReadOnly());

    // The menu opens over an item only.
    Form->MapSelectorView();
    QMenu *menu = Form->MapListPage()->MapPrewiewPopUp();
    const QPoint empty(viewport->width() - 5, viewport->height() - 5);
    ASSERT_EQ(list->itemAt(empty), nullptr);
    QMouseEvent move(QEvent::MouseMove, empty, viewport->mapToGlobal(empty), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    mouse(QEvent::MouseButtonPress, Qt::RightButton, empty);
    mouse(QEvent::MouseButtonRelease, Qt::RightButton, empty);
    EXPECT_FALSE(menu->isVisible());
    mouse(QEvent::MouseButtonPress, Qt::RightButton, onA);
    mouse(QEvent::MouseButtonRelease, Qt::RightButton, onA);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    EXPECT_EQ(Form->MapListPage()->SelectedMap(), a);

    // "Изменить" opens the map for editing.
    menu->actions().at(1)->trigger();
    EXPECT_EQ(Form->ActiveMap(), a);
    EXPECT_FALSE(Form->ROToolMode());
    EXPECT_FALSE(a->ReadOnly());
}

TEST_F(MapOps, PropertiesPreviewAndFactsDescribeTheMap)
{
    TGPictureList &store = TGPictureList::Global();
    const int router = store.AddOriginalStream(Fixture(QStringLiteral("app/router_24x16.png")));
    TGObjEditor *map = AddMap(QStringLiteral("Офис"));
    for (int i = 0; i < 2; ++i)
        map->GObjects()->Add(Icon(QPoint(20 + 80 * i, 20), router));
    auto bound = Icon(QPoint(20, 120));
    auto link = std::make_unique<THostObjectLink>(bound.get());
    link->SetAdress(QStringLiteral("127.0.0.3"));
    bound->SetDataObject(std::move(link));
    map->GObjects()->Add(std::move(bound));
    map->SetColor(0x0000FF); // red, as colour values keep it

    const QRgb red = qRgb(255, 0, 0);
    const QRgb tile = store.Items(router).pixel(0, 0);
    struct Case
    {
        const char *name;
        int background;
        int position;
        QRgb corner;
    } cases[] = {
        {"no picture: the colour alone, opaque", -1, 200, red},
        {"picture at position 0: the colour covers it", router, 0, red},
        {"picture at position 255: the picture alone", router, 255, tile},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMapPropertiesDialog dialog(*map, Form.get());
        dialog.SetBackgroundIdx(c.background);
        dialog.AlphaTrack()->setValue(c.position);
        auto *preview = dialog.findChild<QToolButton *>(QStringLiteral("MapBackground"));
        ASSERT_NE(preview, nullptr);
        const QImage shown = preview->icon().pixmap(preview->iconSize()).toImage();
        EXPECT_EQ(shown.pixel(0, 0), c.corner);
    }

    TMapPropertiesDialog dialog(*map, Form.get());
    QStringList facts;
    for (const QLabel *label : dialog.Pages()->widget(2)->findChildren<QLabel *>())
        facts.append(label->text());
    EXPECT_EQ(dialog.Pages()->tabText(2), QStringLiteral("Дополнительно"));
    EXPECT_EQ(facts, (QStringList{QStringLiteral("Идентфикатор схемы - ") + map->GUID(), "Элементов - 3",
                                  "Используется изображений - 1", "Элементов связаных с узлами TCP/IP - 1",
                                  "Время последнего редактирования - ", "Создатель - "}));
}

// The map's filter of notices about new computers lives on the dialog's hidden page: a
// filter the map has is shown in the editor and an edited one stored back; a map
// without one keeps none.
TEST_F(MapOps, PropertiesKeepTheMapsFilterInTheFilterEditor)
{
    const QString like = QStringLiteral("#0.like\r\n+1.nHost\r\n+1.pc%\r\n");
    const QString equal = QStringLiteral("#0.=\r\n+1.cOtd\r\n+1.IT\r\n");
    struct Case
    {
        const char *name;
        QString had;
        QString edited; // empty: the editor is left alone
        QString shown, stored;
    } cases[] = {
        {"left alone", like, {}, "((nHost)like(pc%))", like},
        {"edited", like, equal, "((nHost)like(pc%))", QStringLiteral("#0.=\r\n+2.\r\n+1.cOtd\r\n+2.\r\n+1.IT\r\n")},
        {"cleared", like, QStringLiteral("-"), "((nHost)like(pc%))", {}},
        {"none before", {}, equal, "(true)", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TGObjEditor *map = AddMap(QStringLiteral("Офис"));
        map->SetUpdateFilter(c.had);
        TMapPropertiesDialog dialog(*map, Form.get());
        dialog.SetOnLine(true);
        const int page = dialog.Pages()->indexOf(dialog.FilterGroup()->parentWidget());
        EXPECT_EQ(dialog.Pages()->tabText(page), QStringLiteral("Синхронизация"));
        EXPECT_FALSE(dialog.Pages()->isTabVisible(page));
        EXPECT_EQ(dialog.NotifyCheck()->isChecked(), !c.had.isEmpty());
        EXPECT_EQ(dialog.FilterGroup()->isEnabled(), !c.had.isEmpty()); // it follows the check box
        TFilterEditor *editor = dialog.FilterGroup()->Editor();
        EXPECT_EQ(editor->FilterStr(), c.shown);
        if (c.edited == QStringLiteral("-"))
            dialog.FilterGroup()->ClearButton()->click();
        else if (!c.edited.isEmpty())
            editor->SetStructStr(c.edited);
        dialog.Apply();
        EXPECT_EQ(map->UpdateFilter(), c.stored);
    }
}

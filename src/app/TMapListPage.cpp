/*
 * Shows each map of the project as a large icon-mode item whose thumbnail a local delegate paints
 * straight from the map, and turns clicks, Enter and a context menu into signals that carry the
 * chosen map. Each item keeps only a raw pointer to its map in Qt::UserRole, and nothing here
 * deletes a map. Thumbnails come from a TThumbnailQueue that runs only while the page is shown:
 * every item is requested, the visible ones again afterwards so that they lead, and each finished
 * thumbnail repaints just its own item. Event filters on the list and on its viewport watch keys,
 * painting and the mouse.
 */
#include "app/TMapListPage.h"

#include "editor/TGObjEditor.h"
#include "editor/TThumbnailQueue.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

TGObjEditor *MapOf(const QListWidgetItem *item)
{
    // Gives null for a null item, so callers may pass currentItem() or item(row) unchecked.
    return item ? static_cast<TGObjEditor *>(item->data(Qt::UserRole).value<void *>()) : nullptr;
}

// Draws each item itself: the map's thumbnail (or a placeholder while it has none)
// 5 px right of and 2 px below the icon cell's corner, the caption on one line with an
// ellipsis, and a highlight frame round the selected item's icon. Painting never
// draws a map: the page's queue does, between turns of the event loop.
class TMapPreviewDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // Width 266 + 12 = 278; with a 16 px font the height is 162 + 8 + 16 + 6 = 192, room for
        // the 168 px icon cell with the caption below it.
        return {TMapListPage::PreviewWidth + 12, TMapListPage::PreviewHeight + 8 + option.fontMetrics.height() + 6};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect cell = option.rect;
        const QRect icon(cell.left(), cell.top(), TMapListPage::PreviewWidth + 10, TMapListPage::PreviewHeight + 6);
        if (auto *map = static_cast<TGObjEditor *>(index.data(Qt::UserRole).value<void *>())) {
            const QPoint at = icon.topLeft() + QPoint(5, 2);
            // A map that has no thumbnail yet gets a framed blank of the thumbnail's size, so the
            // layout does not change when the real one arrives.
            if (map->Thumbnail().isNull())
                DrawPlaceholder(painter, QRect(at, QSize(TMapListPage::PreviewWidth, TMapListPage::PreviewHeight)),
                                option.palette);
            else
                painter->drawImage(at, map->Thumbnail());
        }
        const QRect label(cell.left(), icon.bottom() + 3, cell.width(), option.fontMetrics.height() + 2);
        const QString caption = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                              label.width());
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, caption);
        if (option.state & QStyle::State_Selected) {
            painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
            painter->setBrush(Qt::NoBrush);
            // Inset by 1 px so the 2 px pen stays within the icon cell.
            painter->drawRect(icon.adjusted(1, 1, -1, -1));
        }
    }

private:
    static void DrawPlaceholder(QPainter *painter, const QRect &area, const QPalette &palette)
    {
        painter->fillRect(area, palette.color(QPalette::Base));
        painter->setPen(palette.color(QPalette::Mid));
        painter->setBrush(Qt::NoBrush);
        // Shrunk by one pixel because QPainter draws the outline of a QRect one pixel past its
        // right and bottom edges.
        painter->drawRect(area.adjusted(0, 0, -1, -1));
    }
};

} // namespace

TMapListPage::TMapListPage(QWidget *parent)
    : QWidget(parent)
    , FTitle(new QLabel(this))
    , FList(new QListWidget(this))
    , FPopup(new QMenu(this))
    , FPreviews(new TThumbnailQueue(this))
{
    setObjectName(QStringLiteral("Panel3"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    FTitle->setObjectName(QStringLiteral("MapListTitle"));
    QFont bold = FTitle->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    FTitle->setFont(bold);
    SetTitle(QStringLiteral("Схемы включенные в проект"));
    FList->setObjectName(QStringLiteral("MapSelectList"));
    FList->setViewMode(QListView::IconMode);
    FList->setResizeMode(QListView::Adjust);
    FList->setMovement(QListView::Static);
    FList->setSpacing(6);
    FList->setUniformItemSizes(true);
    FList->setIconSize(QSize(PreviewWidth, PreviewHeight));
    FList->setItemDelegate(new TMapPreviewDelegate(FList));
    FList->setMouseTracking(true);
    // The viewport receives the mouse and paint events and the list itself the key presses, so
    // both are filtered.
    FList->viewport()->installEventFilter(this);
    FList->installEventFilter(this);
    column->addWidget(FTitle);
    column->addWidget(FList, 1);
    // Paused until the page is first shown; showEvent resumes it.
    FPreviews->SetPaused(true);
    connect(FPreviews, &TThumbnailQueue::ThumbnailReady, this, &TMapListPage::PreviewReady);

    FPopup->setObjectName(QStringLiteral("MapPrewiewPopUp"));
    AddMenuItem(QStringLiteral("Показать"), &TMapListPage::ShowRequested);
    AddMenuItem(QStringLiteral("Изменить"), &TMapListPage::EditRequested);
    FPopup->addSeparator();
    AddMenuItem(QStringLiteral("Удалить"), &TMapListPage::DeleteRequested);
    FPopup->addSeparator();
    AddMenuItem(QStringLiteral("Копировать (изображение)"), &TMapListPage::CopyImageRequested);
    AddMenuItem(QStringLiteral("Сохранить  (изображение)"), &TMapListPage::SaveImageRequested);
    FPopup->addSeparator();
    AddMenuItem(QStringLiteral("Свойства"), &TMapListPage::PropertiesRequested);
}

void TMapListPage::AddMenuItem(const QString &caption, void (TMapListPage::*signal)(TGObjEditor *))
{
    QAction *item = FPopup->addAction(caption);
    // The signal is captured as a member pointer, so one helper serves all six items; with no
    // selected map the action does nothing.
    connect(item, &QAction::triggered, this, [this, signal] {
        if (TGObjEditor *map = SelectedMap())
            emit(this->*signal)(map);
    });
}

void TMapListPage::SetTitle(const QString &title)
{
    FTitle->setText(title);
}

QString TMapListPage::Title() const
{
    return FTitle->text();
}

void TMapListPage::UpdateMapPrewiew(const QList<TGObjEditor *> &maps)
{
    // Updates are off while the items are rebuilt, so the list is not repainted once per item. The
    // queue is cleared so that no request for a map of the old list remains.
    FList->setUpdatesEnabled(false);
    FList->clear();
    FPreviews->Clear();
    for (TGObjEditor *map : maps) {
        auto *item = new QListWidgetItem(map->Title(), FList);
        // The delegate dereferences this pointer on every paint, so a map must go through
        // RemoveMap before it is destroyed.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(map)));
    }
    FList->setUpdatesEnabled(true);
    // The preview a map was read with may be stale or blank: each is drawn anew once,
    // and again only after its map changes.
    RequestPreviews();
}

void TMapListPage::RequestPreviews()
{
    // Every map is asked for with the flag off; RequestVisiblePreviews then asks again for the
    // visible ones with it on, which puts them ahead.
    for (int row = 0; row < FList->count(); ++row)
        FPreviews->Request(MapAt(row), false);
    RequestVisiblePreviews();
}

void TMapListPage::RequestVisiblePreviews()
{
    // Backwards, so that the first item on screen ends up first in the queue.
    const QRect screen = FList->viewport()->rect();
    // With rows 3 to 5 on screen the requests go 5, 4, 3, leaving row 3 at the head.
    for (int row = FList->count() - 1; row >= 0; --row)
        if (FList->visualItemRect(FList->item(row)).intersects(screen))
            FPreviews->Request(MapAt(row), true);
}

void TMapListPage::PreviewReady(TGObjEditor *map)
{
    // Only the rectangle of that map's item is repainted, not the whole viewport.
    for (int row = 0; row < FList->count(); ++row)
        if (MapAt(row) == map)
            FList->viewport()->update(FList->visualItemRect(FList->item(row)));
}

void TMapListPage::FinishPreviews()
{
    for (int row = 0; row < FList->count(); ++row)
        if (TGObjEditor *map = MapAt(row); map && !map->ThumbnailDrawnCurrent()) {
            // The preview read with the map counts as current for CreateThumbnail.
            map->InvalidateThumbnail();
            map->CreateThumbnail();
        }
    // Cleared afterwards so the queue does not draw again what was just drawn.
    FPreviews->Clear();
    FList->viewport()->update();
}

void TMapListPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Resumed before the requests, which are made anew on every show so that maps changed while
    // the page was hidden are drawn again.
    FPreviews->SetPaused(false);
    RequestPreviews();
}

void TMapListPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    FPreviews->SetPaused(true);
}

void TMapListPage::RemoveMap(TGObjEditor *map)
{
    // The queue forgets the map first so it draws nothing for a map on its way out. Rows are
    // walked backwards so takeItem does not shift rows still to be visited, and the taken item is
    // deleted because takeItem hands it over.
    FPreviews->Forget(map);
    for (int row = FList->count() - 1; row >= 0; --row)
        if (MapOf(FList->item(row)) == map)
            delete FList->takeItem(row);
}

void TMapListPage::UpdateCaption(TGObjEditor *map)
{
    for (int row = 0; row < FList->count(); ++row)
        if (MapOf(FList->item(row)) == map)
            FList->item(row)->setText(map->Title());
}

void TMapListPage::Clear()
{
    FPreviews->Clear();
    FList->clear();
}

TGObjEditor *TMapListPage::SelectedMap() const
{
    // A current item that is not selected does not count, so the menu's actions and Enter then do
    // nothing.
    return MapOf(FList->currentItem() && FList->currentItem()->isSelected() ? FList->currentItem() : nullptr);
}

TGObjEditor *TMapListPage::MapAt(int row) const
{
    return MapOf(FList->item(row));
}

int TMapListPage::Count() const
{
    return FList->count();
}

bool TMapListPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FList && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter is consumed only when a map is selected; otherwise the list handles it as usual.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && SelectedMap()) {
            emit ShowRequested(SelectedMap());
            return true;
        }
    }
    if (watched != FList->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        // What comes on screen (scrolled to, or a wider window) is drawn first.
        RequestVisiblePreviews();
        break;
    case QEvent::MouseMove: {
        // The menu is offered over an item only.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Mouse tracking is on, so this follows the pointer with no button down: moving off the
        // items withdraws the menu.
        FPopupAllowed = FList->itemAt(mouse->position().toPoint()) != nullptr;
        break;
    }
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = FList->indexAt(mouse->position().toPoint());
        // Remembers the row of a left press so that a release opens the map only when it ends on
        // the same item; any other press clears it.
        FPressedRow = mouse->button() == Qt::LeftButton && index.isValid() ? index.row() : -1;
        if (mouse->button() == Qt::RightButton && index.isValid()) {
            // A right press makes the item under it current, so SelectedMap and the menu's actions
            // refer to the clicked map.
            FList->setCurrentRow(index.row());
            FPopupAllowed = true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = FList->indexAt(mouse->position().toPoint());
        // The release is consumed even when the row has no map, so the list itself does not act on
        // this click.
        if (mouse->button() == Qt::LeftButton && index.isValid() && index.row() == FPressedRow) {
            FPressedRow = -1;
            if (TGObjEditor *map = MapAt(index.row()))
                emit ShowRequested(map);
            return true;
        }
        if (mouse->button() == Qt::RightButton && FPopupAllowed) {
            // Reset, so another right release opens the menu only after a new press on an item or
            // a move over one.
            FPopupAllowed = false;
            FPopup->popup(mouse->globalPosition().toPoint());
            return true;
        }
        // Any other release, such as one on a different item from the press, cancels the pending
        // click.
        FPressedRow = -1;
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

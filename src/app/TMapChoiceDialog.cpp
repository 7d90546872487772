/*
 * Lists maps for the user to choose from. Each map has a checkable, renamable top-level row, with
 * one child row that shows its thumbnail, GUID and description. Each top-level row stores its
 * index into FMaps under Qt::UserRole, and both Checked and the rename handler use it to find the
 * map. TMapPreviewRowDelegate draws the preview rows from custom roles, while top-level rows use
 * the default drawing.
 */
#include "app/TMapChoiceDialog.h"

#include "app/TMapListPage.h"
#include "editor/TGObjEditor.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The preview row under a map node keeps its lines out of the display text, so the
// incremental search of the tree only ever meets the titles.
constexpr int kThumbRole = Qt::UserRole + 1;
constexpr int kLinesRole = Qt::UserRole + 2;
// Horizontal distance from the thumbnail's left edge to where the text column starts.
constexpr int kTextOffset = 270;

// Draws the preview rows: the thumbnail 5 px right of and 2 px below the cell's
// corner, the identifier and comment lines beside it, wrapped, with an ellipsis at the
// end of what does not fit.
class TMapPreviewRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Top-level rows keep the default size. Preview rows are 270 + 5 + 200 = 475 px wide and
    // PreviewHeight tall.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!index.parent().isValid())
            return QStyledItemDelegate::sizeHint(option, index);
        return {kTextOffset + 5 + 200, TMapListPage::PreviewHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!index.parent().isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QRect cell = option.rect;
        const QPoint thumbAt = cell.topLeft() + QPoint(5, 2);
        painter->drawImage(thumbAt, index.data(kThumbRole).value<QImage>());
        // The text column starts kTextOffset right of the thumbnail, ends at the cell's right
        // edge, and is inset 2 px top and bottom. For example, a cell from x 0 to 599 gives x 275
        // and width 599 − 5 − 270 = 324. A cell too narrow for text draws only the thumbnail.
        const QRect text(thumbAt.x() + kTextOffset, cell.top() + 2, cell.right() - thumbAt.x() - kTextOffset,
                         cell.height() - 4);
        if (text.width() <= 0)
            return;
        painter->save();
        painter->setClipRect(text);
        painter->setPen(option.palette.color(QPalette::Text));
        const QFontMetrics metrics = option.fontMetrics;
        int y = text.top();
        // Each stored line starts below the last line drawn before it, so the comment follows the
        // ID.
        for (const QString &line : index.data(kLinesRole).toStringList())
            y = DrawWrapped(*painter, metrics, line, text, y);
        painter->restore();
    }

private:
    // Lays the text out in lines of the rectangle's width from y; the last line that
    // fits ends with an ellipsis when text remains. Returns the y below it.
    static int DrawWrapped(QPainter &painter, const QFontMetrics &metrics, const QString &text, const QRect &r, int y)
    {
        QTextLayout layout(text, painter.font());
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            // Drawing stops when the next line would pass the bottom. For example, with top 0,
            // height 40 (bottom 39) and 16 px lines, lines at y 0 and y 16 fit and y 32 does not,
            // so the line at y 16 is the last one and is elided if text remains.
            if (!line.isValid() || y + metrics.height() > r.bottom() + 1)
                break;
            line.setLineWidth(r.width());
            // lastFitting is true when no further line would fit below this one.
            const bool lastFitting = y + 2 * metrics.height() > r.bottom() + 1;
            if (lastFitting && line.textStart() + line.textLength() < text.size()) {
                painter.drawText(QPoint(r.left(), y + metrics.ascent()),
                                 metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, r.width()));
                y += metrics.height();
                break;
            }
            painter.drawText(QPoint(r.left(), y + metrics.ascent()), text.mid(line.textStart(), line.textLength()));
            y += metrics.height();
        }
        layout.endLayout();
        return y;
    }
};

} // namespace

TMapChoiceDialog::TMapChoiceDialog(const QList<TGObjEditor *> &maps, QWidget *parent)
    : QDialog(parent)
    , FMaps(maps)
    , FTree(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("MapChoiceDialog"));
    setWindowTitle(QStringLiteral("Выбор схемы"));
    resize(640, 480);
    FTree->setHeaderHidden(true);
    FTree->setItemDelegate(new TMapPreviewRowDelegate(FTree));
    for (int i = 0; i < maps.size(); ++i) {
        TGObjEditor *map = maps.at(i);
        // Each map's row starts checked, can be edited to rename the map, and holds its index i in
        // Qt::UserRole.
        auto *node = new QTreeWidgetItem(FTree, QStringList{map->Title()});
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        node->setCheckState(0, Qt::Checked);
        node->setData(0, Qt::UserRole, i);
        auto *preview = new QTreeWidgetItem(node);
        // The thumbnail is created just before it is read.
        map->CreateThumbnail();
        preview->setData(0, kThumbRole, map->Thumbnail());
        preview->setData(0, kLinesRole,
                         QStringList{QStringLiteral("ID: ") + map->GUID(), QStringLiteral("Комментарий: ") + map->Description()});
        // Preview rows are enabled only: they cannot be selected, checked or edited.
        preview->setFlags(Qt::ItemIsEnabled);
    }
    FTree->expandAll();
    connect(FTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        // itemChanged also fires for check changes and for child rows. Only top-level rows with an
        // index are handled, and the title is written only when the text differs.
        if (item->parent() || item->data(0, Qt::UserRole).isNull())
            return;
        // FMaps.value returns null for an index out of range, which skips the rename.
        TGObjEditor *map = FMaps.value(item->data(0, Qt::UserRole).toInt());
        if (map && map->Title() != item->text(0))
            map->SetTitle(item->text(0));
    });

    auto *all = new QPushButton(QStringLiteral("Выделить все"), this);
    auto *none = new QPushButton(QStringLiteral("Снять выделение"), this);
    connect(all, &QPushButton::clicked, this, [this] { SetAllChecked(true); });
    connect(none, &QPushButton::clicked, this, [this] { SetAllChecked(false); });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ok"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addWidget(all);
    row->addWidget(none);
    row->addStretch(1);
    row->addWidget(buttons);
    auto *column = new QVBoxLayout(this);
    column->addWidget(FTree, 1);
    column->addLayout(row);
}

QList<TGObjEditor *> TMapChoiceDialog::Checked() const
{
    QList<TGObjEditor *> chosen;
    for (int i = 0; i < FTree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *node = FTree->topLevelItem(i);
        // Checked rows are mapped back through their stored index, in the tree's order.
        if (node->checkState(0) == Qt::Checked)
            chosen.append(FMaps.value(node->data(0, Qt::UserRole).toInt()));
    }
    return chosen;
}

void TMapChoiceDialog::SetAllChecked(bool checked)
{
    for (int i = 0; i < FTree->topLevelItemCount(); ++i)
        FTree->topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

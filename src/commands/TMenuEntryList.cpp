/*
 * Turns a QListWidget into a drag-only source. Its drag payload, under a private MIME type, is the
 * list's kind and the first dragged row, written as two decimal numbers with a space between them.
 * Decode reads that payload back.
 */
#include "commands/TMenuEntryList.h"

#include <QMimeData>

const QString TMenuEntryList::kMimeType = QStringLiteral("application/x-korvane-menu-entry");

TMenuEntryList::TMenuEntryList(int Kind, QWidget *Parent) : QListWidget(Parent), FKind(Kind)
{
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
}

QStringList TMenuEntryList::mimeTypes() const { return {kMimeType}; }

QMimeData *TMenuEntryList::mimeData(const QList<QListWidgetItem *> &Items) const
{
    if (Items.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    // Only the first dragged row is carried: kind 1, row 3 gives the bytes "1 3".
    data->setData(kMimeType, QByteArray::number(FKind) + ' ' + QByteArray::number(row(Items.first())));
    return data;
}

bool TMenuEntryList::Decode(const QMimeData *Data, int &Kind, int &Row)
{
    if (!Data || !Data->hasFormat(kMimeType))
        return false;
    const QList<QByteArray> parts = Data->data(kMimeType).split(' ');
    bool kindOk = false, rowOk = false;
    // Anything but exactly two space-separated fields is rejected before either number is parsed.
    if (parts.size() != 2)
        return false;
    Kind = parts[0].toInt(&kindOk);
    Row = parts[1].toInt(&rowOk);
    return kindOk && rowOk;
}

/*
 * Sends a filter_get request through the connection manager and shows the records in a sortable
 * grid. DoRequest clears the grid and shows the waiting panel. The reply callback reaches
 * ReplyArrived only for the latest request; ReplyArrived fills the grid or keeps the error, then
 * emits DlListComplite either way. Each grid row keeps its record's index in FRecords, which
 * CheckedRecords and RecordName use after sorting. The header menu changes the columns and
 * requests again, and the cell menu copies or pastes text.
 */
#include "TNLSQVisualizator.h"

#include "core/TValueList.h"
#include "server/TNLServerCoonnectionManager.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kQueryReply = 1068;
// Role under which column 0 keeps the record's index in FRecords.
constexpr int kRecordRole = Qt::UserRole + 1;
// What one grid keeps; a reply beyond it is cut, as no one reads more rows.
constexpr int kMaxRows = 100000;
// Limits the number of columns, counting both the asked ones and those the reply adds.
constexpr int kMaxColumns = 200;
} // namespace

TNLSQVisualizator::TNLSQVisualizator(TNLServerCoonnectionManager &Manager, QWidget *Parent)
    : QWidget(Parent), FManager(Manager)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FWaiting = new QWidget(this);
    auto *waitingLayout = new QHBoxLayout(FWaiting);
    waitingLayout->setContentsMargins(4, 4, 4, 4);
    FAnimation = new QProgressBar(FWaiting);
    // A 0..0 range turns the bar into a busy indicator.
    FAnimation->setRange(0, 0);
    FAnimation->setMaximumWidth(80);
    FWaitingText = new QLabel(QStringLiteral("Обращение к серверу..."), FWaiting);
    FWaitingText->setTextFormat(Qt::PlainText);
    waitingLayout->addWidget(FAnimation);
    waitingLayout->addWidget(FWaitingText, 1);
    FWaiting->hide();
    FGrid = new QTreeWidget(this);
    FGrid->setRootIsDecorated(false);
    FGrid->setSortingEnabled(true);
    FGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    FGrid->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    FGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FGrid->header(), &QWidget::customContextMenuRequested, this, &TNLSQVisualizator::ShowHeaderMenu);
    connect(FGrid, &QWidget::customContextMenuRequested, this, &TNLSQVisualizator::ShowGridMenu);
    // itemChanged fires for text edits too, so only column 0 of checkable rows counts as a check
    // change.
    connect(FGrid, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *, int Column) {
        if (FCheckable && Column == 0)
            emit ChecksChanged();
    });
    layout->addWidget(FWaiting);
    layout->addWidget(FGrid, 1);
}

void TNLSQVisualizator::DoRequest()
{
    FGrid->clear();
    FRecords.clear();
    FLoaded = FFailed = false;
    FWaitingText->setText(QStringLiteral("Обращение к серверу..."));
    FAnimation->show();
    FWaiting->show();
    // Each request gets a new number, and the callback compares it, so an older reply arriving
    // later is dropped.
    const int request = ++FRequest;
    // QPointer becomes null if the widget is destroyed before the reply, and the callback then
    // does nothing.
    QPointer<TNLSQVisualizator> self(this);
    FManager.SampleRequest(QStringLiteral("korvanetools.php?action=filter_get"), this,
                           {{QStringLiteral("fields"), FColumns.join(QLatin1Char(','))},
                            {QStringLiteral("filter"), FFilter}},
                           kQueryReply, [self, request](int, const QStringList &Lines) {
                               // Only the answer to the latest request fills the grid.
                               if (self && request == self->FRequest)
                                   self->ReplyArrived(Lines);
                           });
}

void TNLSQVisualizator::ReplyArrived(const QStringList &Lines)
{
    QList<TQueryRecord> records;
    if (!ReadQueryReply(Lines, records)) {
        FFailed = true;
        // The raw reply, cut to 1000 characters, is kept for ErrorText.
        FErrorText = Lines.join(QLatin1Char('\n')).left(1000);
        FAnimation->hide();
        FWaitingText->setText(QStringLiteral("Ошибка"));
        emit DlListComplite();
        return;
    }
    // Records past kMaxRows are neither shown nor kept.
    Fill(records.mid(0, kMaxRows));
    FWaiting->hide();
    FLoaded = true;
    emit DlListComplite();
}

QString TNLSQVisualizator::Caption(const QString &Field) const
{
    const QString caption = FManager.FieldList().Items(Field);
    // A field with no caption is shown by its name.
    return caption.isEmpty() ? Field : caption;
}

void TNLSQVisualizator::Fill(const QList<TQueryRecord> &Records)
{
    FRecords = Records;
    QStringList columns = FColumns;
    // Extra columns come only from the last record's fields, matched case-insensitively. They stop
    // once kMaxColumns are present.
    if (!Records.isEmpty())
        for (const auto &field : Records.last().Fields)
            if (!columns.contains(field.first, Qt::CaseInsensitive) && columns.size() < kMaxColumns)
                columns << field.first;
    // Sorting stays off while rows go in, so they are not re-sorted at each insert.
    FGrid->setSortingEnabled(false);
    FGrid->setColumnCount(columns.size());
    QStringList captions;
    for (const QString &c : columns)
        captions << Caption(c);
    FGrid->setHeaderLabels(captions);
    for (int c = 0; c < columns.size(); ++c) {
        FGrid->headerItem()->setToolTip(c, columns.at(c));
        FGrid->setColumnWidth(c, 150);
    }
    // Keeps setText and setCheckState from emitting itemChanged, so loading raises no
    // ChecksChanged.
    QSignalBlocker block(FGrid);
    for (int r = 0; r < Records.size(); ++r) {
        auto *item = new QTreeWidgetItem(FGrid);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        // The record index stays with the row through sorting, while the row's position changes.
        item->setData(0, kRecordRole, r);
        for (int c = 0; c < columns.size(); ++c)
            item->setText(c, Records.at(r).Field(columns.at(c)));
        if (FCheckable)
            item->setCheckState(0, Qt::Checked);
    }
    FGrid->setSortingEnabled(true);
    FGrid->sortByColumn(-1, Qt::AscendingOrder);
}

int TNLSQVisualizator::RowCount() const
{
    return FGrid->topLevelItemCount();
}

QList<TQueryRecord> TNLSQVisualizator::CheckedRecords() const
{
    QList<TQueryRecord> out;
    for (int i = 0; i < FGrid->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = FGrid->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            out << FRecords.value(item->data(0, kRecordRole).toInt());
    }
    return out;
}

QString TNLSQVisualizator::RecordName(const QTreeWidgetItem *Row) const
{
    return Row ? FRecords.value(Row->data(0, kRecordRole).toInt()).Name : QString();
}

void TNLSQVisualizator::SetAllChecked(bool Checked)
{
    for (int i = 0; i < FGrid->topLevelItemCount(); ++i)
        FGrid->topLevelItem(i)->setCheckState(0, Checked ? Qt::Checked : Qt::Unchecked);
}

void TNLSQVisualizator::ShowHeaderMenu(const QPoint &At)
{
    QMenu menu(this);
    QMenu *columns = menu.addMenu(QStringLiteral("Выбрать столбцы"));
    const TValueList &fields = FManager.FieldList();
    for (int i = 0; i < fields.Count(); ++i) {
        const QString name = fields.Names(i);
        QAction *a = columns->addAction(Caption(name));
        a->setCheckable(true);
        // A field is checked when it matches a current column case-insensitively.
        a->setChecked(FColumns.contains(name, Qt::CaseInsensitive));
        // Each toggle changes FColumns and requests again at once; removeAll matches the exact
        // case.
        connect(a, &QAction::toggled, this, [this, name](bool On) {
            if (On)
                FColumns << name;
            else
                FColumns.removeAll(name);
            DoRequest();
        });
    }
    menu.addAction(QStringLiteral("Обновить"), this, &TNLSQVisualizator::DoRequest);
    menu.exec(FGrid->header()->mapToGlobal(At));
}

void TNLSQVisualizator::ShowGridMenu(const QPoint &At)
{
    QTreeWidgetItem *item = FGrid->itemAt(At);
    const int column = FGrid->columnAt(At.x());
    // Gives no menu outside a cell.
    if (!item || column < 0)
        return;
    QMenu menu(this);
    menu.addAction(QStringLiteral("Копировать"), this,
                   [item, column] { QApplication::clipboard()->setText(item->text(column)); });
    // Paste changes only the grid text, cut to 4096 characters; FRecords keeps the server's value.
    menu.addAction(QStringLiteral("Вставить"), this,
                   [item, column] { item->setText(column, QApplication::clipboard()->text().left(4096)); });
    menu.exec(FGrid->viewport()->mapToGlobal(At));
}

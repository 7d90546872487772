/*
 * Widget for querying one device over SNMP. It has an address box with refresh and print actions,
 * a settings bar whose fields follow the chosen version, a system-data pane, and grid tabs for
 * interfaces and the connection scheme. Refresh starts a TSwithInfoGetThread with this widget as
 * both owner and receiver, and the address box stays disabled while it runs. The thread's
 * callbacks fill the pane and grids; QueryFinished then re-enables the box and lists the host.
 */
#include "TSwithPortInfo.h"

#include "TSwithDeviceInfo.h"
#include "TSwithScheme.h"
#include "core/TSConf.h"
#include "core/TValueList.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSplitter>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kColumnWidth = 170;
// A cell never shows more than this; the rest is in the copied text.
constexpr int kMaxCellChars = 4096;

// Every grid cell passes through here, so a cell holding thousands of client addresses is cut to
// kMaxCellChars characters.
QString Cell(const QString &text)
{
    return text.left(kMaxCellChars);
}

} // namespace

TSwithPortInfo::TSwithPortInfo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TSwithPortInfo"));
    // The stored settings fill the bar through SetSettings at the end of construction.
    FSettings = SnmpSettings::Load(TSConf::Instance());

    FRefresh = new QAction(QStringLiteral("Обновить"), this);
    FRefresh->setObjectName(QStringLiteral("SwitchRefresh"));
    connect(FRefresh, &QAction::triggered, this, &TSwithPortInfo::Refresh);
    FPrint = new QAction(QStringLiteral("Печать"), this);
    FPrint->setObjectName(QStringLiteral("SwitchPrint"));
    connect(FPrint, &QAction::triggered, this, &TSwithPortInfo::PrintActiveGrid);

    auto *bar = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Адрес опрашиваемого устройства"), this);
    FAddress = new QComboBox(this);
    FAddress->setObjectName(QStringLiteral("SwitchAddress"));
    FAddress->setEditable(true);
    // The box adds no typed address itself; QueryFinished adds a host once it has been queried.
    FAddress->setInsertPolicy(QComboBox::NoInsert);
    FAddress->setMinimumContentsLength(24);
    label->setBuddy(FAddress);
    connect(FAddress, &QComboBox::editTextChanged, this, &TSwithPortInfo::UpdateActions);
    connect(FAddress->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // Enter and picking a listed address start a query only while Refresh is enabled, so they
        // do nothing during a query or with a blank address.
        if (FRefresh->isEnabled())
            Refresh();
    });
    connect(FAddress, qOverload<int>(&QComboBox::activated), this, [this] {
        if (FRefresh->isEnabled())
            Refresh();
    });
    auto *refreshButton = new QToolButton(this);
    refreshButton->setDefaultAction(FRefresh);
    auto *printButton = new QToolButton(this);
    printButton->setDefaultAction(FPrint);
    bar->addWidget(label);
    bar->addWidget(FAddress, 1);
    bar->addWidget(refreshButton);
    bar->addWidget(printButton);

    FSystemData = new QPlainTextEdit(this);
    FSystemData->setObjectName(QStringLiteral("SwitchSystemData"));
    FSystemData->setReadOnly(true);
    FPages = new QTabWidget(this);
    FInterfaceGrid = CreateGrid(QStringLiteral("InterfaceGrid"));
    FScheme = CreateGrid(QStringLiteral("SchemeGrid"));
    FPages->addTab(FInterfaceGrid, QStringLiteral("Информация о интерфейсах"));
    FPages->setTabToolTip(0, QStringLiteral("Подробная информация о сетевых интерфейсах и портах устройства (ifTable)."));
    FPages->addTab(FScheme, QStringLiteral("Схема подключения"));
    FPages->setTabToolTip(1, QStringLiteral("Схема подключения устройств построиная с учетом данных устройства и "
                                            "данных из базы данных программы."));
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(FSystemData);
    split->addWidget(FPages);
    // The tabs get four times the system pane's share of extra height.
    split->setStretchFactor(1, 4);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(CreateSettingsBar());
    layout->addWidget(split, 1);
    SetSettings(FSettings);
    UpdateActions();
}

TSwithPortInfo::~TSwithPortInfo()
{
    // The worker ends after its request in flight and hands nothing to a view that is gone.
    if (FThread)
        FThread->Stop();
}

QWidget *TSwithPortInfo::CreateSettingsBar()
{
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    FVersion = new QComboBox(box);
    FVersion->setObjectName(QStringLiteral("SnmpVersion"));
    // Item order 0, 1, 2 is what Settings and SetSettings convert to and from the version.
    FVersion->addItems({QStringLiteral("SNMP v1"), QStringLiteral("SNMP v2c"), QStringLiteral("SNMP v3")});
    FCommunity = new QLineEdit(box);
    FCommunity->setObjectName(QStringLiteral("SnmpCommunity"));
    FCommunity->setEchoMode(QLineEdit::Password);
    FUser = new QLineEdit(box);
    FAuthPass = new QLineEdit(box);
    FAuthPass->setEchoMode(QLineEdit::Password);
    FPrivPass = new QLineEdit(box);
    FPrivPass->setEchoMode(QLineEdit::Password);
    auto *communityLabel = new QLabel(QStringLiteral("Сообщество:"), box);
    row->addWidget(FVersion);
    row->addWidget(communityLabel);
    row->addWidget(FCommunity);
    // These two widget groups are shown one at a time by VersionChanged.
    FCommunityWidgets = {communityLabel, FCommunity};
    const std::pair<const char *, QLineEdit *> v3[] = {
        {"Пользователь:", FUser}, {"Пароль (SHA):", FAuthPass}, {"Ключ шифрования (AES):", FPrivPass}};
    for (const auto &[text, edit] : v3) {
        auto *l = new QLabel(QString::fromUtf8(text), box);
        row->addWidget(l);
        row->addWidget(edit);
        FV3Widgets << l << edit;
    }
    row->addStretch(1);
    connect(FVersion, qOverload<int>(&QComboBox::currentIndexChanged), this, &TSwithPortInfo::VersionChanged);
    return box;
}

QTreeWidget *TSwithPortInfo::CreateGrid(const QString &name)
{
    auto *grid = new QTreeWidget(this);
    grid->setObjectName(name);
    grid->setRootIsDecorated(false);
    // No columns until a device has answered.
    grid->setHeaderLabels({QString()});
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setSortingEnabled(true);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->header()->setSortIndicatorShown(true);
    grid->header()->setSectionsClickable(true);
    // Column -1 leaves rows in insertion order until a header is clicked.
    grid->sortByColumn(-1, Qt::AscendingOrder);
    connect(grid, &QTreeWidget::itemExpanded, grid, &QTreeWidget::clearSelection);
    connect(grid, &QTreeWidget::itemCollapsed, grid, &QTreeWidget::clearSelection);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint &at) {
        QMenu menu(this);
        // The menu copies the selected rows, or every row when none is selected.
        menu.addAction(QStringLiteral("Копировать"), this, [this, grid] { CopyRows(grid); });
        menu.exec(grid->viewport()->mapToGlobal(at));
    });
    return grid;
}

SnmpSettings TSwithPortInfo::Settings() const
{
    // Fields the bar does not edit keep their values from FSettings.
    SnmpSettings s = FSettings;
    // The index is clamped, so no selection (-1) reads as version 0.
    s.version = SnmpSettings::Version(qBound(0, FVersion->currentIndex(), 2));
    s.community = FCommunity->text();
    s.user = FUser->text();
    s.authPassphrase = FAuthPass->text();
    s.privPassphrase = FPrivPass->text();
    return s;
}

void TSwithPortInfo::SetSettings(const SnmpSettings &settings)
{
    FSettings = settings;
    FVersion->setCurrentIndex(int(settings.version));
    FCommunity->setText(settings.community);
    FUser->setText(settings.user);
    FAuthPass->setText(settings.authPassphrase);
    FPrivPass->setText(settings.privPassphrase);
    // Called directly because setCurrentIndex emits no change signal when the index is already
    // current.
    VersionChanged();
}

void TSwithPortInfo::VersionChanged()
{
    // Version 3 shows the user and pass-phrase fields and hides the community ones; the other
    // versions do the reverse.
    const bool v3 = FVersion->currentIndex() == int(SnmpSettings::Version::V3);
    for (QWidget *w : FV3Widgets)
        w->setVisible(v3);
    for (QWidget *w : FCommunityWidgets)
        w->setVisible(!v3);
}

void TSwithPortInfo::UpdateActions()
{
    // Refresh needs no query running and a non-blank address; print needs at least one interface
    // row.
    FRefresh->setEnabled(!Querying() && !FAddress->currentText().trimmed().isEmpty());
    FPrint->setEnabled(FInterfaceGrid->topLevelItemCount() > 0);
}

void TSwithPortInfo::Refresh()
{
    if (Querying() || FAddress->currentText().trimmed().isEmpty())
        return;
    const SnmpSettings settings = Settings();
    // Everything but the pass phrases is remembered for the next time.
    settings.Save(TSConf::Instance());
    // Disabled until QueryFinished, so the address cannot change while the query runs.
    FAddress->setEnabled(false);
    // The widget is both owner and receiver, so after it is destroyed the worker hands nothing
    // over.
    FThread = TSwithInfoGetThread::Create(this, this, FAddress->currentText().trimmed(), settings);
    UpdateActions();
}

void TSwithPortInfo::SystemDataReady(const QStringList &lines)
{
    // Each list entry becomes one line of the pane; a single error line replaces earlier data.
    FSystemData->setPlainText(lines.join(QLatin1Char('\n')));
}

void TSwithPortInfo::InterfacesReady(TSwithDeviceInfo &info)
{
    FillInterfaceGrid(info);
    // The scheme tab is rebuilt from the same device data right after the interface grid.
    FillScheme(TSwithScheme::Build(info, TSwithScheme::RegistryFinder()));
    UpdateActions();
}

void TSwithPortInfo::QueryFinished(const QString &host)
{
    // The thread deletes itself after finishing, so the pointer is dropped here.
    FThread = nullptr;
    FAddress->setEnabled(true);
    // A host already in the list is not added again.
    if (FAddress->findText(host) < 0)
        FAddress->addItem(host);
    UpdateActions();
}

void TSwithPortInfo::FillInterfaceGrid(const TSwithDeviceInfo &info)
{
    FInterfaceGrid->clear();
    // Sorting stays off while rows are added, so they land in the map's text order of indexes,
    // e.g. 1, 10, 2.
    FInterfaceGrid->setSortingEnabled(false);
    // The columns are those of the fullest row, in its order.
    const TValueList *widest = nullptr;
    // With equal counts the first such row is kept, since only a larger count replaces it.
    for (const auto &[index, row] : info.Rows())
        if (!widest || row->Count() > widest->Count())
            widest = row.get();
    QStringList captions;
    for (int i = 0; widest && i < widest->Count(); ++i)
        captions << widest->Names(i);
    FInterfaceGrid->setColumnCount(int(captions.size()));
    FInterfaceGrid->setHeaderLabels(captions);
    for (const auto &[index, row] : info.Rows()) {
        auto *item = new QTreeWidgetItem(FInterfaceGrid);
        for (int c = 0; c < captions.size(); ++c)
            item->setText(c, Cell(row->Items(captions.at(c))));
    }
    FitColumns(FInterfaceGrid);
}

void TSwithPortInfo::FillScheme(const std::vector<TSwithSchemeRow> &rows)
{
    FScheme->clear();
    FScheme->setSortingEnabled(false);
    const auto &columns = TSwithScheme::Columns();
    // Headers come from the scheme's fixed column list, not from the device.
    QStringList captions;
    for (const auto &column : columns)
        captions << column.first;
    FScheme->setColumnCount(int(captions.size()));
    FScheme->setHeaderLabels(captions);
    bool nested = false;
    const auto fill = [&](QTreeWidgetItem *item, const TValueList &values) {
        // Columns with an empty key stay blank.
        for (int c = 0; c < columns.size(); ++c)
            if (!columns.at(c).second.isEmpty())
                item->setText(c, Cell(values.Items(columns.at(c).second)));
    };
    for (const TSwithSchemeRow &row : rows) {
        auto *item = new QTreeWidgetItem(FScheme);
        fill(item, *row.Values);
        // Only one level of children is shown.
        for (const TSwithSchemeRow &child : row.Children)
            fill(new QTreeWidgetItem(item), *child.Values);
        nested = nested || !row.Children.empty();
    }
    // Expand marks appear only when some row has children.
    FScheme->setRootIsDecorated(nested);
    FitColumns(FScheme);
}

void TSwithPortInfo::FitColumns(QTreeWidget *grid)
{
    // The limit is half the view width and never below kColumnWidth. An 800-pixel view gives 400,
    // so a column wanting 600 pixels is cut to 400, while one wanting 90 gets 90.
    const int limit = qMax(kColumnWidth, grid->viewport()->width() / 2);
    for (int c = 0; c < grid->columnCount(); ++c) {
        grid->setColumnWidth(c, kColumnWidth);
        grid->resizeColumnToContents(c);
        grid->setColumnWidth(c, qMin(grid->columnWidth(c), limit));
    }
    grid->setSortingEnabled(true);
    // Turning sorting on sorts at once by the current sort section; column -1 keeps the fill
    // order.
    grid->sortByColumn(-1, Qt::AscendingOrder);
}

void TSwithPortInfo::CopyRows(QTreeWidget *grid)
{
    QStringList lines;
    QStringList header;
    for (int c = 0; c < grid->columnCount(); ++c)
        header << grid->headerItem()->text(c);
    lines << header.join(QLatin1Char('\t'));
    QList<QTreeWidgetItem *> items = grid->selectedItems();
    // With no selection every item is copied, children included, in tree order.
    if (items.isEmpty())
        for (QTreeWidgetItemIterator it(grid); *it; ++it)
            items << *it;
    for (const QTreeWidgetItem *item : items) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << item->text(c);
        lines << cells.join(QLatin1Char('\t'));
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void TSwithPortInfo::PrintActiveGrid()
{
    auto *grid = qobject_cast<QTreeWidget *>(FPages->currentWidget());
    // Prints the current tab, which may be the scheme; an empty grid prints nothing.
    if (!grid || grid->topLevelItemCount() == 0)
        return;
    // The document is built from plain text cells, never from markup: the values
    // come from the device.
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(FPages->tabText(FPages->currentIndex()) + QLatin1Char('\n'));
    // One table row per item, children included, plus one for the header.
    int rows = 1;
    for (QTreeWidgetItemIterator it(grid); *it; ++it)
        ++rows;
    QTextTable *table = cursor.insertTable(rows, grid->columnCount());
    for (int c = 0; c < grid->columnCount(); ++c)
        table->cellAt(0, c).firstCursorPosition().insertText(grid->headerItem()->text(c));
    int r = 1;
    for (QTreeWidgetItemIterator it(grid); *it; ++it, ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            table->cellAt(r, c).firstCursorPosition().insertText((*it)->text(c));
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("SNMP информация о устройстве"));
    // The document lives on this stack frame; capturing it by reference holds because exec is
    // modal and returns only after the preview closes.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&document](QPrinter *p) { document.print(p); });
    preview.exec();
}

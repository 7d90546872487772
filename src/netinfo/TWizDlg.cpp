/*
 * A four-page scanning wizard held in a stacked widget. GoNext drives the moves between pages. It
 * validates the range, asks before a large scan, then shows the scan page and starts a
 * TScanThread. The thread feeds AddRow per address and ScanEnded once. FScan being set is what
 * Scanning() means. UpdateButtons recomputes Back/Next after every page, text, check or scan
 * change. On the last page the checked rows are placed on a map through scanlayout::Place. Cancel,
 * close and destruction all stop the scan through CancelScan.
 */
#include "TWizDlg.h"

#include "TScanLayout.h"
#include "TScanThread.h"
#include "WizardParts.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "hosts/THostObjectLink.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using wizardparts::Text;
using wizardparts::Title;

namespace {

// These indexes must follow the addWidget order in the constructor, because Page() and ShowPage
// use the stack index.
enum { pgWelcome, pgRange, pgScan, pgAdd };
enum { colIP, colDNS, colActive };
// The IP column carries the address as a number and the fail flag, besides its text.
constexpr int kAddressRole = Qt::UserRole + 1;
constexpr int kFailRole = Qt::UserRole + 2;

// The IP column compares the addresses as unsigned numbers.
class TScanRow : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : colIP;
        if (column == colIP)
            return data(colIP, kAddressRole).toUInt() < other.data(colIP, kAddressRole).toUInt();
        return text(column) < other.text(column);
    }
};

} // namespace

TWizDlg::TWizDlg(TWizDlgHost host, QWidget *parent) : QDialog(parent), FHost(std::move(host))
{
    setObjectName(QStringLiteral("TWizDlg"));
    setWindowTitle(QStringLiteral("Мастер сканирования сети"));
    FPages = new QStackedWidget(this);
    FPages->addWidget(CreateWelcomePage());
    FPages->addWidget(CreateRangePage());
    // ShowPage runs last because it uses FNext, which only exists once Lay has built the buttons.
    FPages->addWidget(CreateScanPage());
    FPages->addWidget(CreateAddPage());
    const wizardparts::TButtons buttons = wizardparts::Lay(*this, FPages);
    FBack = buttons.Back;
    FNext = buttons.Next;
    FCancel = buttons.Cancel;
    connect(FBack, &QPushButton::clicked, this, &TWizDlg::GoBack);
    connect(FNext, &QPushButton::clicked, this, &TWizDlg::GoNext);
    connect(FCancel, &QPushButton::clicked, this, &TWizDlg::reject);
    resize(560, 440);
    ShowPage(pgWelcome);
}

TWizDlg::~TWizDlg()
{
    CancelScan();
}

void TWizDlg::CancelScan()
{
    // FScan is a QPointer<QObject>, so data() is null once the thread object is gone and only a
    // live scan is cancelled. Clearing FScan makes Scanning() false and makes AddRow drop late
    // results.
    if (auto *scan = static_cast<TScanThread *>(FScan.data()))
        scan->Cancel();
    FScan = nullptr;
}

QWidget *TWizDlg::CreateWelcomePage()
{
    auto *page = new QWidget(this);
    QVBoxLayout *v = wizardparts::Page(
        page, QStringLiteral("Добро пожаловать"),
        {QStringLiteral("Этот мастер поможетвам найти новые устройства в локальной сети и добавить их на карту."),
         QStringLiteral("Для начала работы мастера нажмите \"Далее\".")});
    v->addStretch(1);
    return page;
}

QWidget *TWizDlg::CreateRangePage()
{
    auto *page = new QWidget(this);
    QVBoxLayout *v = wizardparts::Page(page, QStringLiteral("Параметры сканирования"), {});
    FStart = new QLineEdit(page);
    FStart->setObjectName(QStringLiteral("StartAddress"));
    FEnd = new QLineEdit(page);
    FEnd->setObjectName(QStringLiteral("EndAddress"));
    auto *range = new QHBoxLayout;
    range->addWidget(Text(QStringLiteral("Начальный адрес"), page));
    range->addWidget(FStart);
    range->addWidget(Text(QStringLiteral("Заершающий адрес"), page));
    range->addWidget(FEnd);
    v->addLayout(range);
    FAddNoName = new QCheckBox(QStringLiteral("Добавлять активные узлы даже если для них невозможно определить DNS имя"), page);
    FAddOfflineNamed = new QCheckBox(
        QStringLiteral("Добавлять узлы которые в данный момент недоступны, но для которых было определено DNS имя"), page);
    FUncheckKnown = new QCheckBox(QStringLiteral("Снимать метку с узлов присутствующих на активной странице"), page);
    for (QCheckBox *box : {FAddNoName, FAddOfflineNamed, FUncheckKnown}) {
        box->setChecked(true);
        v->addWidget(box);
    }
    v->addStretch(1);
    // Next is re-evaluated as the addresses are typed.
    connect(FStart, &QLineEdit::textChanged, this, &TWizDlg::UpdateButtons);
    connect(FEnd, &QLineEdit::textChanged, this, &TWizDlg::UpdateButtons);
    return page;
}

QWidget *TWizDlg::CreateScanPage()
{
    auto *page = new QWidget(this);
    QVBoxLayout *v = wizardparts::Page(page, QStringLiteral("Пожалуйста подождите"), {});
    FScanNote = Text(QStringLiteral("Выполняется сканирование введенного диапазона адресов"), page);
    v->addWidget(FScanNote);
    v->addWidget(Text(QStringLiteral("Отметте в списке узлы которые вы желаете добавить"), page));
    FResults = new QTreeWidget(page);
    FResults->setObjectName(QStringLiteral("ScanResults"));
    FResults->setRootIsDecorated(false);
    FResults->setHeaderLabels({QStringLiteral("IP адрес"), QStringLiteral("DNS имя"), QStringLiteral("Активен")});
    FResults->setSortingEnabled(true);
    FResults->sortByColumn(colIP, Qt::AscendingOrder);
    // itemChanged fires when a check box is toggled, so Next follows the user's checks.
    connect(FResults, &QTreeWidget::itemChanged, this, &TWizDlg::UpdateButtons);
    v->addWidget(FResults, 1);
    FProgress = new QProgressBar(page);
    FProgress->setObjectName(QStringLiteral("ScanProgress"));
    FProgress->hide();
    v->addWidget(FProgress);
    return page;
}

QWidget *TWizDlg::CreateAddPage()
{
    auto *page = new QWidget(this);
    QVBoxLayout *v = wizardparts::Page(page, QStringLiteral("Добавление найденых узлов на карту"),
                                       {QStringLiteral("Шаблон используемый для добавляемых  узлов")});
    // The template provider is optional, and null is passed when the host has none.
    FTarget = wizardparts::AddTargetChoice(*v, page, FHost.Templates ? FHost.Templates() : nullptr);
    FTarget.Templates->setObjectName(QStringLiteral("ScanTemplates"));
    connect(FTarget.Templates, &QListWidget::currentRowChanged, this, &TWizDlg::UpdateButtons);
    FUseIp = new QCheckBox(QStringLiteral("Использовать IP адрес вместо DNS имени при добалении"), page);
    v->addWidget(FUseIp);
    return page;
}

int TWizDlg::Page() const
{
    return FPages->currentIndex();
}

void TWizDlg::ShowPage(int page)
{
    FPages->setCurrentIndex(page);
    // The "active page" target can be chosen only when the host reports an active map editor, and
    // it is preselected then.
    if (page == pgAdd) {
        const bool active = FHost.ActiveMap && FHost.ActiveMap();
        FTarget.ToActive->setChecked(active);
        FTarget.ToActive->setEnabled(active);
    }
    FNext->setText(page == pgAdd ? QStringLiteral("Готово") : QStringLiteral("Далее >"));
    UpdateButtons();
}

void TWizDlg::UpdateButtons()
{
    const int page = Page();
    quint32 a = 0;
    FBack->setEnabled(page != pgWelcome && !Scanning());
    FCancel->setEnabled(true);
    switch (page) {
    case pgRange:
        // Only checks that both addresses parse, with `a` as scratch. A reversed range still
        // enables Next, and GoNext refuses it.
        FNext->setEnabled(TScanProber::ParseAddress(FStart->text(), a) && TScanProber::ParseAddress(FEnd->text(), a));
        break;
    case pgScan:
        FNext->setEnabled(!Scanning() && AnyChecked());
        break;
    case pgAdd:
        FNext->setEnabled(FTarget.Templates->currentRow() >= 0);
        break;
    default:
        FNext->setEnabled(true);
    }
}

void TWizDlg::GoNext()
{
    switch (Page()) {
    case pgWelcome:
        ShowPage(pgRange);
        break;
    case pgRange: {
        quint32 first = 0, last = 0;
        // Rejects an unparsable address, then a reversed range, then asks before a range whose
        // Count exceeds kConfirmAbove. Any "No" keeps the user on the range page.
        if (!TScanProber::ParseAddress(FStart->text(), first) || !TScanProber::ParseAddress(FEnd->text(), last)) {
            Ask(QStringLiteral("Ошибка задания диапазона"),
                QStringLiteral("Пожалуйста введите корректные значения для диапазода IP адресов."),
                QMessageBox::Critical, QMessageBox::Ok);
            return;
        }
        if (last < first) {
            Ask(QStringLiteral("Ошибка задания диапазона"),
                QStringLiteral("Заершающий адрес меньше начального: диапазон пуст."), QMessageBox::Critical,
                QMessageBox::Ok);
            return;
        }
        const quint64 count = TScanProber::Count(first, last);
        if (count > kConfirmAbove &&
            Ask(QStringLiteral("Сканирование сети"),
                QStringLiteral("Диапазон содержит %1 адресов. Сканирование займет много времени. Продолжить?").arg(count),
                QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        // The range is stored only after every check passes, because StartScan reads these fields.
        FFirst = first;
        FLast = last;
        // The page is switched before the scan starts, so the UpdateButtons call in StartScan sees
        // the scan page.
        ShowPage(pgScan);
        StartScan();
        break;
    }
    case pgScan:
        ShowPage(pgAdd);
        break;
    case pgAdd:
        // The dialog is accepted after AddObjects whether or not a map was obtained.
        AddObjects();
        accept();
        break;
    }
}

void TWizDlg::GoBack()
{
    // Going back keeps the results. Only a new StartScan clears them.
    if (Page() > pgWelcome && !Scanning())
        ShowPage(Page() - 1);
}

void TWizDlg::reject()
{
    // During a scan "Отмена" stops it at once and keeps what was found.
    if (Scanning()) {
        // ScanEnded with an empty error hides the progress bar, re-enables sorting and shows the
        // "finished" note, leaving the rows found so far. Escape also arrives here through
        // QDialog.
        CancelScan();
        ScanEnded(QString());
        return;
    }
    QDialog::reject();
}

void TWizDlg::closeEvent(QCloseEvent *event)
{
    // The scan is stopped without ScanEnded because the dialog is closing anyway.
    CancelScan();
    QDialog::closeEvent(event);
}

void TWizDlg::StartScan()
{
    FResults->clear();
    const quint64 count = TScanProber::Count(FFirst, FLast);
    // QProgressBar takes an int range, so huge counts are clipped to INT_MAX.
    FProgress->setRange(0, int(qMin<quint64>(count, INT_MAX)));
    FProgress->setValue(0);
    FProgress->show();
    FScanNote->setText(QStringLiteral("Выполняется сканирование введенного диапазона адресов"));
    TScanProber::Options options;
    options.First = FFirst;
    options.Last = FLast;
    options.TimeoutMs = FTimeoutMs;
    options.Resolver = FHost.Resolver;
    // Sorting is off while rows arrive, so each insert does not re-sort the list. ScanEnded turns
    // it back on.
    FResults->setSortingEnabled(false);
    FScan = TScanThread::Start(
        this, options, [this](const TScanResult &r) { AddRow(r); }, [this](const QString &error) { ScanEnded(error); });
    UpdateButtons();
}

void TWizDlg::AddRow(const TScanResult &r)
{
    if (!FScan)
        return; // a cancelled scan's late results
    // Every result advances the bar, including those filtered out below.
    FProgress->setValue(FProgress->value() + 1);
    const bool named = !r.DNS.isEmpty();
    // Offline rows are kept only if named and the offline box is checked. Online unnamed rows are
    // kept only if the no-name box is checked. Online named rows are always kept.
    if (r.fail && (!FAddOfflineNamed->isChecked() || !named))
        return;
    if (!r.fail && !named && !FAddNoName->isChecked())
        return;
    auto *row = new TScanRow(FResults);
    row->setText(colIP, r.IP);
    row->setData(colIP, kAddressRole, r.Address);
    row->setData(colIP, kFailRole, r.fail);
    row->setText(colDNS, r.DNS);
    row->setText(colActive, r.fail ? QStringLiteral("нет") : QStringLiteral("да"));
    // Rows already on the active map start unchecked when that option is on. setCheckState also
    // makes each row checkable.
    const bool known = FUncheckKnown->isChecked() && OnActiveMap(r.DNS, r.IP);
    row->setCheckState(colIP, known ? Qt::Unchecked : Qt::Checked);
}

void TWizDlg::ScanEnded(const QString &error)
{
    // Reached both from the thread and from reject, so a second call finds FScan already null.
    if (FScan)
        FScan = nullptr;
    FProgress->hide();
    FResults->setSortingEnabled(true);
    if (!error.isEmpty())
        FScanNote->setText(error);
    else
        FScanNote->setText(QStringLiteral("Сканирование завершено"));
    UpdateButtons();
}

// A map link matches when its trimmed address equals the DNS name (case-insensitive, non-empty
// names only) or equals the IP exactly.
bool TWizDlg::OnActiveMap(const QString &name, const QString &ip) const
{
    TGObjEditor *map = FHost.ActiveMap ? FHost.ActiveMap() : nullptr;
    if (!map)
        return false;
    const TGObjectList &objects = *map->GObjects();
    for (int i = 0; i < objects.Count(); ++i) {
        const auto *link = dynamic_cast<const THostObjectLink *>(objects.Items(i)->DataObject());
        if (!link)
            continue;
        const QString address = link->Adress().trimmed();
        if ((!name.isEmpty() && address.compare(name, Qt::CaseInsensitive) == 0) || address == ip)
            return true;
    }
    return false;
}

bool TWizDlg::AnyChecked() const
{
    for (int i = 0; i < FResults->topLevelItemCount(); ++i)
        if (FResults->topLevelItem(i)->checkState(colIP) == Qt::Checked)
            return true;
    return false;
}

void TWizDlg::AddObjects()
{
    // Placement may ask the user through Ask. A null map means nothing is added and Changed is not
    // called.
    const wizardparts::TPlacement to = wizardparts::Placement(
        FHost, FTarget, [this](const QString &c, const QString &t, int i, int b) { return Ask(c, t, i, b); });
    if (!to.Map)
        return;
    QStringList addresses;
    for (int i = 0; i < FResults->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = FResults->topLevelItem(i);
        if (row->checkState(colIP) != Qt::Checked)
            continue;
        const QString name = row->text(colDNS);
        // The DNS name is used unless it is empty or the IP box is checked.
        addresses << (!name.isEmpty() && !FUseIp->isChecked() ? name : row->text(colIP));
    }
    scanlayout::Place(*to.Map, *to.Template, addresses, FStart->text().trimmed(), FEnd->text().trimmed(),
                      QDateTime::currentDateTime());
    if (FHost.Changed)
        FHost.Changed();
}

int TWizDlg::Ask(const QString &caption, const QString &text, int icon, int buttons)
{
    // Passes AskHook on, so tests can answer instead of a message box.
    return wizardparts::Ask(this, AskHook, caption, text, icon, buttons);
}

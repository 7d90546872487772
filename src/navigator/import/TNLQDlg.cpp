/*
 * Runs a four-page wizard on a stacked widget: welcome, a filter editor, a checkable list of query
 * results, and a choice of target map and template. Next drives the flow. Leaving the filter page
 * gives the visualizator the query columns and filter string and starts the request. When the list
 * arrives, rows whose names fail the host-name check lose their check boxes. UpdateNext enables
 * Next per page from the list's checks and the template selection. Finishing places one template
 * copy per ticked valid name and tells the host of the change.
 */
#include "TNLQDlg.h"

#include "ImportHostName.h"

#include "editor/TGObjEditor.h"
#include "gobjects/TGObjectList.h"
#include "navigator/filter/TFilterEditor.h"
#include "navigator/filter/TFilterGroupBox.h"
#include "navigator/filter/TNLSQVisualizator.h"
#include "netinfo/TScanLayout.h"
#include "netinfo/WizardParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

using wizardparts::Text;
using wizardparts::Title;

namespace {
// Page indices; they follow the order of the addWidget calls in the constructor, and Back relies
// on them being consecutive.
enum { pgWelcome, pgFilter, pgQuery, pgAdd };
} // namespace

TNLQDlg::TNLQDlg(TWizDlgHost Host, TNLServerCoonnectionManager &Manager, QWidget *Parent)
    : QDialog(Parent), FHost(std::move(Host)), FManager(Manager)
{
    setObjectName(QStringLiteral("TNLQDlg"));
    setWindowTitle(QStringLiteral("Мастер импорта с сервера NodeLedger"));
    resize(760, 520);
    FPages = new QStackedWidget(this);
    FPages->addWidget(CreateWelcomePage());
    FPages->addWidget(CreateFilterPage());
    FPages->addWidget(CreateQueryPage());
    FPages->addWidget(CreateAddPage());
    const wizardparts::TButtons buttons = wizardparts::Lay(*this, FPages);
    FBack = buttons.Back;
    FNext = buttons.Next;
    FCancel = buttons.Cancel;
    // Back starts disabled because the stack opens on its first page, the welcome page.
    FBack->setEnabled(false);
    connect(FNext, &QPushButton::clicked, this, &TNLQDlg::Next);
    connect(FBack, &QPushButton::clicked, this, &TNLQDlg::Back);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QStringList TNLQDlg::QueryColumns()
{
    // ListArrived looks up "nHost" here (index 5) as the column for its tooltip, so renaming it
    // here breaks that lookup.
    return {"plSity", "plCompany", "plFilial", "cOtd", "cTitle", "nHost", "nDomain", "nIP"};
}

QWidget *TNLQDlg::CreateWelcomePage()
{
    auto *page = new QWidget(this);
    auto *h = new QHBoxLayout(page);
    auto *picture = new QLabel(page);
    picture->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(96, 96));
    picture->setAlignment(Qt::AlignTop);
    auto *v = new QVBoxLayout;
    v->addWidget(Title(QStringLiteral("Добро пожаловать"), page));
    v->addWidget(Text(QStringLiteral("Этот мастер поможет вам импортировать список устройств с сервера NodeLedger."), page));
    v->addWidget(Text(QStringLiteral("Для начала работы мастера нажмите \"Далее\"."), page));
    v->addStretch(1);
    h->addWidget(picture);
    h->addLayout(v, 1);
    return page;
}

QWidget *TNLQDlg::CreateFilterPage()
{
    auto *page = new QWidget(this);
    QVBoxLayout *v = wizardparts::Page(page, QStringLiteral("Фильтр записей"),
                                       {QStringLiteral("Задайте параметры фильтрации для выборки элементов из базы "
                                                       "данных или оставьте фильтр пустым, чтобы получить полный "
                                                       "список компьютеров.")});
    auto *group = new TFilterGroupBox(page);
    group->SetManager(FManager);
    FEditor = group->Editor();
    v->addWidget(group, 1);
    return page;
}

QWidget *TNLQDlg::CreateQueryPage()
{
    auto *page = new QWidget(this);
    QVBoxLayout *v = wizardparts::Page(page, QStringLiteral("Пожалуйста подождите"),
                                       {QStringLiteral("Выполняется запрос к базе данных"),
                                        QStringLiteral("Отметте в списке узлы которые вы желаете добавить")});
    FView = new TNLSQVisualizator(FManager, page);
    FView->SetCheckable(true);
    v->addWidget(FView, 1);
    connect(FView, &TNLSQVisualizator::DlListComplite, this, &TNLQDlg::ListArrived);
    connect(FView, &TNLSQVisualizator::ChecksChanged, this, &TNLQDlg::UpdateNext);
    return page;
}

QWidget *TNLQDlg::CreateAddPage()
{
    auto *page = new QWidget(this);
    QVBoxLayout *v = wizardparts::Page(
        page, QStringLiteral("Добавление найденых узлов на карту"),
        {QStringLiteral("Пожалуйста выберите желаемые параметры добаления устройств на карту."),
         QStringLiteral("Шаблон используемый для добавляемых  узлов")});
    // Templates may be unset, in which case AddTargetChoice gets nullptr.
    FTarget = wizardparts::AddTargetChoice(*v, page, FHost.Templates ? FHost.Templates() : nullptr);
    // Placing on the active map is the default; the query page's Next clears and disables it when
    // no map is active.
    FTarget.ToActive->setChecked(true);
    connect(FTarget.Templates, &QListWidget::currentRowChanged, this, &TNLQDlg::UpdateNext);
    return page;
}

int TNLQDlg::Page() const
{
    return FPages->currentIndex();
}

void TNLQDlg::ShowPage(int Page)
{
    // Every page change goes through here, so Back, the Next caption ("Готово" on the last page)
    // and Next's enabled state match the shown page.
    FPages->setCurrentIndex(Page);
    FBack->setEnabled(Page != pgWelcome);
    FNext->setText(Page == pgAdd ? QStringLiteral("Готово") : QStringLiteral("Далее >"));
    UpdateNext();
}

void TNLQDlg::Next()
{
    switch (Page()) {
    case pgWelcome:
        ShowPage(pgFilter);
        break;
    case pgFilter:
        FView->SetColumns(QueryColumns());
        FView->SetFilter(FEditor->FilterStr());
        ShowPage(pgQuery);
        // UpdateNext runs again after DoRequest, so Next follows what Loaded and the checks report
        // once the request has started.
        FView->DoRequest();
        UpdateNext();
        break;
    case pgQuery: {
        // An unset ActiveMap callback counts the same as no active map.
        const bool hasMap = FHost.ActiveMap && FHost.ActiveMap();
        if (!hasMap)
            FTarget.ToActive->setChecked(false);
        FTarget.ToActive->setEnabled(hasMap);
        ShowPage(pgAdd);
        break;
    }
    case pgAdd:
        // The dialog is accepted whatever AddObjects returns, zero included.
        AddObjects();
        accept();
        break;
    }
}

void TNLQDlg::Back()
{
    // Steps one index back; the query is not repeated until Next is pressed on the filter page
    // again.
    if (Page() > pgWelcome)
        ShowPage(Page() - 1);
}

void TNLQDlg::ListArrived()
{
    // Names that are no host names are shown but cannot be ticked.
    QTreeWidget *grid = FView->Grid();
    // Index 5 with the current column list; it becomes -1 if "nHost" is removed from QueryColumns.
    const int nameColumn = QueryColumns().indexOf(QStringLiteral("nHost"));
    for (int i = 0; i < grid->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = grid->topLevelItem(i);
        const QString name = FView->RecordName(row);
        if (!IsImportableHostName(name)) {
            // Blocks the grid's signals, such as itemChanged, while this row is changed; the
            // single UpdateNext after the loop refreshes Next.
            QSignalBlocker block(grid);
            row->setCheckState(0, Qt::Unchecked);
            // Without the checkable flag the user cannot tick the row later; its check was cleared
            // first so it is not left ticked.
            row->setFlags(row->flags() & ~Qt::ItemIsUserCheckable);
            row->setToolTip(nameColumn, QStringLiteral("Имя не может быть адресом узла"));
        }
    }
    UpdateNext();
}

void TNLQDlg::UpdateNext()
{
    switch (Page()) {
    case pgQuery:
        // currentRow -1 on the add page means no template is chosen, so Next stays disabled.
        FNext->setEnabled(FView->Loaded() && !FView->CheckedRecords().isEmpty());
        break;
    case pgAdd:
        FNext->setEnabled(FTarget.Templates->currentRow() >= 0);
        break;
    default:
        FNext->setEnabled(true);
    }
}

int TNLQDlg::AddObjects()
{
    QStringList names;
    // Names are checked again instead of relying on the row flags; invalid ones are dropped
    // without notice, and with none left nothing is placed and 0 is returned.
    for (const TQueryRecord &record : FView->CheckedRecords())
        if (IsImportableHostName(record.Name))
            names << record.Name;
    if (names.isEmpty())
        return 0;
    const wizardparts::TPlacement to = wizardparts::Placement(
        FHost, FTarget, [this](const QString &c, const QString &t, int i, int b) { return Ask(c, t, i, b); });
    // A null map means nothing is placed and Changed is not called.
    if (!to.Map)
        return 0;
    // The group caption carries the current local time in dd.MM.yyyy hh:mm form.
    const int placed = scanlayout::PlaceUnder(
        *to.Map, *to.Template, names,
        QStringLiteral("Обновление от %1 (импорт с сервера NodeLedger)")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"))));
    // Changed may be unset; it runs whenever a map was found, even if PlaceUnder placed nothing.
    if (FHost.Changed)
        FHost.Changed();
    return placed;
}

int TNLQDlg::Ask(const QString &Caption, const QString &Text, int Icon, int Buttons)
{
    // AskHook is read at call time, so tests may set it after construction to answer in place of a
    // message box.
    return wizardparts::Ask(this, AskHook, Caption, Text, Icon, Buttons);
}

void OpenNlImport(QWidget *Parent, TWizDlgHost Host, TNLServerCoonnectionManager &Manager)
{
    // The wizard lives only for the modal exec; its result is not returned.
    TNLQDlg wizard(std::move(Host), Manager, Parent);
    wizard.exec();
}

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
    FBack->setEnabled(false);
    connect(FNext, &QPushButton::clicked, this, &TNLQDlg::Next);
    connect(FBack, &QPushButton::clicked, this, &TNLQDlg::Back);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QStringList TNLQDlg::QueryColumns()
{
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
    auto *v = new QVBoxLayout(page);
    v->addWidget(Title(QStringLiteral("Фильтр записей"), page));
    v->addWidget(Text(QStringLiteral("Задайте параметры фильтрации для выборки элементов из базы данных или оставьте "
                                     "фильтр пустым, чтобы получить полный список компьютеров."),
                      page));
    auto *group = new TFilterGroupBox(page);
    group->SetManager(FManager);
    FEditor = group->Editor();
    v->addWidget(group, 1);
    return page;
}

QWidget *TNLQDlg::CreateQueryPage()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    v->addWidget(Title(QStringLiteral("Пожалуйста подождите"), page));
    v->addWidget(Text(QStringLiteral("Выполняется запрос к базе данных"), page));
    v->addWidget(Text(QStringLiteral("Отметте в списке узлы которые вы желаете добавить"), page));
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
    auto *v = new QVBoxLayout(page);
    v->addWidget(Title(QStringLiteral("Добавление найденых узлов на карту"), page));
    v->addWidget(Text(QStringLiteral("Пожалуйста выберите желаемые параметры добаления устройств на карту."), page));
    v->addWidget(Text(QStringLiteral("Шаблон используемый для добавляемых  узлов"), page));
    FTemplates = new QListWidget(page);
    wizardparts::FillTemplateList(*FTemplates, FHost.Templates ? FHost.Templates() : nullptr);
    v->addWidget(FTemplates, 1);
    FToActive = new QCheckBox(QStringLiteral("Не создавать новую карту - добавить узлы на активную страницу"), page);
    FToActive->setChecked(true);
    v->addWidget(FToActive);
    connect(FTemplates, &QListWidget::currentRowChanged, this, &TNLQDlg::UpdateNext);
    return page;
}

int TNLQDlg::Page() const
{
    return FPages->currentIndex();
}

void TNLQDlg::ShowPage(int Page)
{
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
        FView->DoRequest();
        UpdateNext();
        break;
    case pgQuery: {
        const bool hasMap = FHost.ActiveMap && FHost.ActiveMap();
        if (!hasMap)
            FToActive->setChecked(false);
        FToActive->setEnabled(hasMap);
        ShowPage(pgAdd);
        break;
    }
    case pgAdd:
        AddObjects();
        accept();
        break;
    }
}

void TNLQDlg::Back()
{
    if (Page() > pgWelcome)
        ShowPage(Page() - 1);
}

void TNLQDlg::ListArrived()
{
    // Names that are no host names are shown but cannot be ticked.
    QTreeWidget *grid = FView->Grid();
    const int nameColumn = QueryColumns().indexOf(QStringLiteral("nHost"));
    for (int i = 0; i < grid->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = grid->topLevelItem(i);
        const QString name = FView->RecordName(row);
        if (!IsImportableHostName(name)) {
            QSignalBlocker block(grid);
            row->setCheckState(0, Qt::Unchecked);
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
        FNext->setEnabled(FView->Loaded() && !FView->CheckedRecords().isEmpty());
        break;
    case pgAdd:
        FNext->setEnabled(FTemplates->currentRow() >= 0);
        break;
    default:
        FNext->setEnabled(true);
    }
}

int TNLQDlg::AddObjects()
{
    TGObjectList *templates = FHost.Templates ? FHost.Templates() : nullptr;
    const int index = FTemplates->currentRow();
    if (!templates || index < 0 || index >= templates->Count())
        return 0;
    QStringList names;
    for (const TQueryRecord &record : FView->CheckedRecords())
        if (IsImportableHostName(record.Name))
            names << record.Name;
    if (names.isEmpty())
        return 0;
    bool toActive = FToActive->isChecked();
    TGObjEditor *map = scanlayout::TargetMap(
        {FHost.ActiveMap, FHost.NewTab, FHost.MakeEditable,
         [this](const QString &c, const QString &t, int i, int b) { return Ask(c, t, i, b); }},
        toActive);
    FToActive->setChecked(toActive);
    if (!map)
        return 0;
    const int placed = scanlayout::PlaceUnder(
        *map, *templates->Items(index), names,
        QStringLiteral("Обновление от %1 (импорт с сервера NodeLedger)")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"))));
    if (FHost.Changed)
        FHost.Changed();
    return placed;
}

int TNLQDlg::Ask(const QString &Caption, const QString &Text, int Icon, int Buttons)
{
    return wizardparts::Ask(this, AskHook, Caption, Text, Icon, Buttons);
}

void OpenNlImport(QWidget *Parent, TWizDlgHost Host, TNLServerCoonnectionManager &Manager)
{
    TNLQDlg wizard(std::move(Host), Manager, Parent);
    wizard.exec();
}

/*
 * Edits one TFileExec in a form and converts between it and a link string. SetLink parses a string
 * into the fields, and Link turns the fields back into the short form. FFilling marks programmatic
 * updates so that only user edits set FTouched. While FTouched is false, the original string is
 * returned unchanged. After every change, UpdateEnabled greys out fields according to the link
 * box, whether the command names an action (":name"), the tab box and the ask box.
 */
#include "commands/TObjectLinkPage.h"

#include "commands/TFileExecSelector.h"
#include "project/TExecList.h"
#include "project/TFileExec.h"
#include "widgets/TShellHooks.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// The default parameter label. It is restored whenever the command is not an action carrying a
// keyword.
const QString kParamCaption = QStringLiteral("Параметры");

QLineEdit *Field(const QString &Name, QWidget *Parent)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(Name);
    return edit;
}

QCheckBox *Check(const QString &Name, const QString &Text, QWidget *Parent)
{
    auto *box = new QCheckBox(Text, Parent);
    box->setObjectName(Name);
    return box;
}

} // namespace

TObjectLinkPage::TObjectLinkPage(TShellHooks &Hooks, TContext Context, QWidget *Parent)
    : QWidget(Parent), FHooks(Hooks), FContext(std::move(Context))
{
    setObjectName(QStringLiteral("LinkPage"));
    Build();
    // Called once after Build, so the initial state, with the link box unchecked, greys the whole
    // group.
    UpdateEnabled();
}

void TObjectLinkPage::Build()
{
    FLinkCheck = Check(QStringLiteral("LinkBinding"), QStringLiteral("Прикрепить к объекту ссылку"), this);
    auto *group = new QGroupBox(QStringLiteral("Параметры ссылки"), this);
    FGroup = group;
    auto *form = new QFormLayout(group);

    FCommand = Field(QStringLiteral("LinkCommand"), group);
    FBrowse = new QToolButton(group);
    FBrowse->setObjectName(QStringLiteral("LinkBrowse"));
    FBrowse->setText(QStringLiteral("…"));
    auto *commandRow = new QHBoxLayout;
    commandRow->addWidget(FCommand, 1);
    commandRow->addWidget(FBrowse);
    form->addRow(QStringLiteral("Выполняемая команда"), commandRow);
    FChoose = new QPushButton(QStringLiteral("Выбрать из списка"), group);
    FChoose->setObjectName(QStringLiteral("LinkChoose"));
    FClear = new QPushButton(QStringLiteral("Очистить"), group);
    FClear->setObjectName(QStringLiteral("LinkClear"));
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(FChoose);
    buttonRow->addWidget(FClear);
    form->addRow(buttonRow);

    FParam = Field(QStringLiteral("LinkParam"), group);
    FParamLabel = new QLabel(kParamCaption, group);
    FParamLabel->setTextFormat(Qt::PlainText);
    form->addRow(FParamLabel, FParam);
    TCommandFieldMenu::Attach(*FCommand, FContext.Maps);
    TCommandFieldMenu::Attach(*FParam, FContext.Maps);

    FTab = Check(QStringLiteral("LinkInTab"), QStringLiteral("Запускать в закладке гланого окна"), group);
    form->addRow(FTab);
    FClasses = Field(QStringLiteral("LinkWindowClasses"), group);
    FCapture = new QToolButton(group);
    FCapture->setObjectName(QStringLiteral("LinkCaptureClass"));
    FCapture->setText(QStringLiteral("Захват"));
    FCapture->setToolTip(QStringLiteral("Указать окно мышью"));
    auto *classRow = new QHBoxLayout;
    classRow->addWidget(FClasses, 1);
    classRow->addWidget(FCapture);
    form->addRow(QStringLiteral("Захватывать окна классов:"), classRow);
    FRedir = Check(QStringLiteral("LinkConsoleRedir"), QStringLiteral("Перенаправлять вывод"), group);
    FCmd = Check(QStringLiteral("LinkRunFromCMD"), QStringLiteral("Запускать в CMD.exe"), group);
    form->addRow(FRedir);
    form->addRow(FCmd);

    auto *show = new QGroupBox(QStringLiteral("Окно"), group);
    FShowGroup = show;
    auto *showColumn = new QVBoxLayout(show);
    auto *showButtons = new QButtonGroup(show);
    const char *shows[] = {"Обычный размер окна", "Свернутое", "Развернутое на весь экран"};
    // The button IDs 0 to 2 equal the FShow indices, which Fill and Build use to map the window
    // modes.
    for (int i = 0; i < 3; ++i) {
        FShow[i] = new QRadioButton(QString::fromUtf8(shows[i]), show);
        showButtons->addButton(FShow[i], i);
        showColumn->addWidget(FShow[i]);
    }
    FShow[0]->setChecked(true);
    form->addRow(show);
    FAsk = Check(QStringLiteral("LinkAsk"), QStringLiteral("Запрашивать подтверждение у пользователя"), group);
    FQuestion = Field(QStringLiteral("LinkQuestion"), group);
    form->addRow(FAsk);
    form->addRow(FQuestion);

    auto *column = new QVBoxLayout(this);
    column->addWidget(FLinkCheck);
    column->addWidget(group);
    column->addStretch(1);

    // Every field change runs this lambda. Edits made while FFilling is false mark the page
    // touched, and fills do not. Enabling is recomputed either way.
    const auto touched = [this] {
        if (!FFilling)
            FTouched = true;
        UpdateEnabled();
    };
    for (QLineEdit *edit : {FCommand, FParam, FClasses, FQuestion})
        connect(edit, &QLineEdit::textChanged, this, touched);
    for (QCheckBox *box : {FLinkCheck, FTab, FRedir, FCmd, FAsk})
        connect(box, &QCheckBox::toggled, this, touched);
    // idToggled fires for both the button being unchecked and the one being checked, so one choice
    // runs the lambda twice.
    connect(showButtons, &QButtonGroup::idToggled, this, touched);
    connect(FBrowse, &QToolButton::clicked, this, [this] { Browse(); });
    connect(FChoose, &QPushButton::clicked, this, [this] { ChooseFromList(); });
    connect(FClear, &QPushButton::clicked, this, [this] { Clear(); });
    connect(FCapture, &QToolButton::clicked, this, [this] { CaptureClicked(); });
}

void TObjectLinkPage::SetLink(const QString &Link)
{
    const TFileExec exec(nullptr, Link);
    // Set before Fill, so the signals raised while filling, including the link box at the next
    // steps, leave FTouched alone.
    FFilling = true;
    Fill(exec);
    // A link that is no short form is shown as the command it names.
    if (exec.Command().isEmpty())
        FCommand->setText(Link);
    FLinkCheck->setChecked(!Link.isEmpty());
    FFilling = false;
    // Cleared after filling, so Link returns exactly the stored string until the user changes
    // something.
    FTouched = false;
    FStored = Link;
    UpdateEnabled();
}

QString TObjectLinkPage::Link() const
{
    if (!FLinkCheck->isChecked())
        return QString();
    // An untouched page returns the stored text, even when it is not a short form the fields could
    // rebuild.
    if (!FTouched)
        return FStored;
    TFileExec exec;
    Build(exec);
    return exec.ShortFormatStr();
}

void TObjectLinkPage::Fill(const TFileExec &Exec)
{
    // Keeps the caller's flag. From SetLink it stays true. From Clear or ChooseFromList it is
    // false, so after restoring it FTouched becomes true and Link rebuilds the link from the
    // fields.
    const bool filling = std::exchange(FFilling, true);
    FCommand->setText(Exec.Command());
    FParam->setText(Exec.Param());
    FRedir->setChecked(Exec.ConsoleRedir());
    FCmd->setChecked(Exec.RunFromCMD());
    FTab->setChecked(Exec.TabRedirect());
    FAsk->setChecked(Exec.ShowUserQuery());
    FQuestion->setText(Exec.UserQuery());
    FClasses->setText(Exec.CapWNDClass());
    const quint8 show = Exec.ShowCmd();
    // Minimized maps to button 1, maximized to 2, and any other value to 0 (normal size).
    FShow[show == TFileExec::ssMinimized ? 1 : show == TFileExec::ssMaximized ? 2 : 0]->setChecked(true);
    FFilling = filling;
    if (!FFilling)
        FTouched = true;
    UpdateEnabled();
}

void TObjectLinkPage::Build(TFileExec &Exec) const
{
    Exec.SetCommand(FCommand->text());
    Exec.SetParam(FParam->text());
    Exec.SetConsoleRedir(FRedir->isChecked());
    Exec.SetRunFromCMD(FCmd->isChecked());
    // This is the reverse of the mapping in Fill; when neither button 1 nor 2 is checked, the mode
    // is normal.
    Exec.SetShowCmd(FShow[1]->isChecked() ? TFileExec::ssMinimized
                    : FShow[2]->isChecked() ? TFileExec::ssMaximized
                                            : TFileExec::ssNormal);
    Exec.SetTabRedirect(FTab->isChecked());
    Exec.SetShowUserQuery(FAsk->isChecked());
    Exec.SetUserQuery(FQuestion->text());
    Exec.SetCapWNDClass(FClasses->text());
}

void TObjectLinkPage::Clear()
{
    const TFileExec empty;
    Fill(empty);
}

bool TObjectLinkPage::ChooseFromList()
{
    // Needs both the command list and the Exec hook that shows the selector modally; without
    // either, nothing happens.
    if (!FContext.Commands || !FHooks.Exec)
        return false;
    TFileExecSelector selector(*FContext.Commands, FContext.Actions, FContext.Builder, this);
    TFileExec chosen;
    // A cancelled dialog, or a selector that fills nothing, leaves the fields as they were.
    if (FHooks.Exec(selector) != QDialog::Accepted || !selector.Fill(chosen))
        return false;
    Fill(chosen);
    return true;
}

void TObjectLinkPage::AddWindowClass(const QString &Name)
{
    if (Name.isEmpty())
        return;
    const QString now = FClasses->text();
    // A blank or whitespace-only field is replaced. Otherwise the name is appended after a comma:
    // "A" plus "B" gives "A,B".
    FClasses->setText(now.trimmed().isEmpty() ? Name : now + u',' + Name);
}

void TObjectLinkPage::Browse()
{
    if (!FHooks.ChooseFiles)
        return;
    int filterIndex = 1;
    const QStringList chosen =
        FHooks.ChooseFiles(this, TShellHooks::fdOpen, QStringLiteral("Все файлы|*"), QString(), filterIndex);
    // Only the first chosen file is used.
    if (!chosen.isEmpty())
        FCommand->setText(chosen.first());
}

void TObjectLinkPage::CaptureClicked()
{
    // Without a picker, only an information box is shown, and only when the Ask hook exists.
    if (!FContext.PickWindowClass) {
        if (FHooks.Ask)
            FHooks.Ask(this, QMessageBox::Information, QStringLiteral("Обзор окон"),
                       QStringLiteral("Захват окон недоступен: программа работает не под X11."), QMessageBox::Ok);
        return;
    }
    if (FHooks.Ask)
        FHooks.Ask(this, QMessageBox::Information, QStringLiteral("Обзор окон"),
                   QStringLiteral("Наведите указатель мыши на заголовок окна которое вы желаеете захватить и "
                                  "нажмите \"Ctrl\""),
                   QMessageBox::Ok);
    // The callback may run after the page is destroyed. The QPointer becomes null then, and the
    // name is dropped.
    FContext.PickWindowClass(this, [page = QPointer<TObjectLinkPage>(this)](const QString &name) {
        if (page)
            page->AddWindowClass(name);
    });
}

QAction *TObjectLinkPage::ActionOf(const QString &Command) const
{
    // Only commands starting with ':' name actions. The rest is matched case-insensitively against
    // objectName, so ":Save" finds an action named "save". The first match wins.
    if (!Command.startsWith(u':'))
        return nullptr;
    const QString name = Command.mid(1);
    for (QAction *action : FContext.Actions)
        if (action && action->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return action;
    return nullptr;
}

void TObjectLinkPage::UpdateEnabled()
{
    const bool on = FLinkCheck->isChecked();
    FGroup->setEnabled(on);
    const QAction *action = ActionOf(FCommand->text());
    const bool tab = FTab->isChecked();
    // When a named action has a non-empty "HelpKeyword" property, that keyword becomes the
    // parameter label and the field stays enabled. Without one, parameters are disabled.
    if (action) {
        const QString keyword = action->property("HelpKeyword").toString();
        FParam->setEnabled(!keyword.isEmpty());
        FParamLabel->setText(keyword.isEmpty() ? kParamCaption : keyword);
    } else {
        FParam->setEnabled(true);
        FParamLabel->setText(kParamCaption);
    }
    // For an action, all process options are disabled. Otherwise a checked tab box enables the
    // window-class field and capture and disables redirect and CMD; unchecked, the reverse.
    FTab->setEnabled(!action);
    FClasses->setEnabled(!action && tab);
    FCapture->setEnabled(!action && tab);
    FRedir->setEnabled(!action && !tab);
    FCmd->setEnabled(!action && !tab);
    FShowGroup->setEnabled(!action);
    // The question field follows the ask box only; the whole group is already greyed while the
    // link box is unchecked.
    FQuestion->setEnabled(FAsk->isChecked());
}

/*
 * Edits a TExecList in one dialog: command titles on the left and a form for the selected command
 * on the right. Each field change goes straight into the selected TFileExec through Edited. While
 * ShowSelected fills the form, FLoading stops those writes. Commands can be added blank or from a
 * built-in QAction, and the list can be merged from a .kcmd file or saved to one. After any change
 * to the set of commands, FillList rebuilds the list and reselects a row, and that refreshes the
 * form.
 */
#include "commands/TCommandListDialog.h"

#include "core/EKorvaneError.h"
#include "project/TExecList.h"
#include "project/TFileExec.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QSaveFile>
#include <QToolBar>
#include <QToolButton>

namespace {

// Removes every "&" so mnemonic markers do not show in titles; a literal "&&" loses both
// characters.
QString PlainText(const QString &Caption)
{
    QString text = Caption;
    return text.remove(u'&');
}

// Creates a row layout with the box and a "…" button, handed back through Row for the caller to
// add. The button opens a file chooser at the box's current text and replaces that text only when
// a file was picked.
QLineEdit *WithBrowse(QWidget *Parent, QLineEdit *Box, QBoxLayout *&Row)
{
    Row = new QHBoxLayout;
    Row->setContentsMargins(0, 0, 0, 0);
    Row->addWidget(Box);
    auto *browse = new QToolButton(Parent);
    browse->setText(QStringLiteral("…"));
    Row->addWidget(browse);
    QObject::connect(browse, &QToolButton::clicked, Box, [Parent, Box] {
        const QString file = QFileDialog::getOpenFileName(Parent, QString(), Box->text());
        if (!file.isEmpty())
            Box->setText(file);
    });
    return Box;
}

} // namespace

TCommandListDialog::TCommandListDialog(TExecList &List, QList<QAction *> Actions, TCommandFieldMenu::TMaps Maps,
                                       QWidget *Parent)
    : QDialog(Parent), FExecList(List), FActions(std::move(Actions)), FMaps(std::move(Maps))
{
    setWindowTitle(QStringLiteral("Команды и приложения"));
    setObjectName(QStringLiteral("FileExecDlg"));
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QToolBar(this);
    tools->addAction(QStringLiteral("Добавить"), this, [this] { AddCommand(); });
    auto *builtIn = new QToolButton(this);
    builtIn->setText(QStringLiteral("Добавить встроеную команду"));
    builtIn->setPopupMode(QToolButton::InstantPopup);
    auto *actionMenu = new QMenu(builtIn);
    // Each public action becomes a menu item that adds a command calling it. The item shows the
    // action's icon and its text without "&".
    for (QAction *action : FActions)
        actionMenu->addAction(action->icon(), PlainText(action->text()), this, [this, action] { AddAction(*action); });
    builtIn->setMenu(actionMenu);
    tools->addWidget(builtIn);
    tools->addAction(QStringLiteral("Удалить"), this, [this] { DeleteSelected(); });
    tools->addAction(QStringLiteral("Открыть файл с командами"), this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Список команд (*.kcmd)"));
        if (!file.isEmpty())
            MergeFile(file);
    });
    tools->addAction(QStringLiteral("Сохранить команды в файл"), this, [this] {
        QFileDialog dialog(this);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("Список команд (*.kcmd)"));
        dialog.setDefaultSuffix(QStringLiteral("kcmd"));
        dialog.selectFile(QStringLiteral("Приложения.kcmd"));
        // The built-in overwrite confirmation is turned off because the question below asks it, so
        // the user is asked only once.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        const QString file = dialog.selectedFiles().first();
        if (QFile::exists(file) &&
            QMessageBox::question(this, QStringLiteral("Перезапись файла"), QStringLiteral("Файл уже существует. Заменить?")) !=
                QMessageBox::Yes)
            return;
        SaveFile(file);
    });
    layout->addWidget(tools);

    auto *body = new QHBoxLayout;
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("Commands"));
    body->addWidget(FList, 1);
    BuildFields();
    body->addWidget(FFields, 2);
    layout->addLayout(body);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button reports rejected; it is routed to accept. Edits are already written to the
    // commands either way.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    layout->addWidget(buttons);

    // FillList also calls ShowSelected itself, so the form is filled even when the selected row
    // does not change.
    connect(FList, &QListWidget::currentRowChanged, this, [this] { ShowSelected(); });
    FillList();
    resize(820, 520);
}

// FMaps is already set here from the initializer list. Attach takes a copy of it for each box's
// menu handler.
void TCommandListDialog::BuildFields()
{
    FFields = new QWidget(this);
    auto *form = new QFormLayout(FFields);
    FTitle = new QLineEdit(FFields);
    FDescription = new QLineEdit(FFields);
    FCommand = new QLineEdit(FFields);
    FCommand->setObjectName(QStringLiteral("Command"));
    FParam = new QLineEdit(FFields);
    FParam->setObjectName(QStringLiteral("Param"));
    TCommandFieldMenu::Attach(*FCommand, FMaps);
    TCommandFieldMenu::Attach(*FParam, FMaps);
    QBoxLayout *commandRow = nullptr;
    // Only the command box and the icon file box get a browse button.
    WithBrowse(FFields, FCommand, commandRow);
    form->addRow(QStringLiteral("Заголовок"), FTitle);
    form->addRow(QStringLiteral("Описание"), FDescription);
    form->addRow(QStringLiteral("Выполняемая команда"), commandRow);
    form->addRow(QStringLiteral("Параметры"), FParam);
    FTabRedirect = new QCheckBox(QStringLiteral("Запускать в закладке гланого окна"), FFields);
    FCapClasses = new QLineEdit(FFields);
    form->addRow(FTabRedirect);
    form->addRow(QStringLiteral("Захватывать окна классов:"), FCapClasses);
    FConsoleRedir = new QCheckBox(QStringLiteral("Перенаправлять вывод"), FFields);
    FRunFromCMD = new QCheckBox(QStringLiteral("Запускать в CMD.exe"), FFields);
    form->addRow(FConsoleRedir);
    form->addRow(FRunFromCMD);
    FHotKey = new QKeySequenceEdit(FFields);
    form->addRow(QStringLiteral("Горячие клавиши"), FHotKey);
    auto *window = new QGroupBox(QStringLiteral("Окно"), FFields);
    auto *windowLayout = new QVBoxLayout(window);
    // The three radio buttons stand for show codes 1, 2 and 3. Button i writes SetShowCmd(i + 1),
    // and ShowSelected checks FShow[EffectiveShowCmd() - 1].
    const char *shows[] = {"Обычный размер окна", "Свернутое", "Развернутое на весь экран"};
    for (int i = 0; i < 3; ++i) {
        FShow[i] = new QRadioButton(QString::fromUtf8(shows[i]), window);
        windowLayout->addWidget(FShow[i]);
        connect(FShow[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // Only the button being turned on writes. The one turned off emits toggled(false) and
            // is ignored, so one click writes once.
            if (on)
                Edited([i](TFileExec &e) { e.SetShowCmd(quint8(i + 1)); });
        });
    }
    form->addRow(window);
    FShowUserQuery = new QCheckBox(QStringLiteral("Запрашивать подтверждение у пользователя"), FFields);
    FUserQuery = new QLineEdit(FFields);
    form->addRow(FShowUserQuery);
    form->addRow(QString(), FUserQuery);
    FIconFile = new QLineEdit(FFields);
    QBoxLayout *iconRow = nullptr;
    WithBrowse(FFields, FIconFile, iconRow);
    form->addRow(QStringLiteral("Файл иконки"), iconRow);

    // textEdited fires only for the user's own typing, not for setText. The selected list item's
    // title is updated with every keystroke.
    connect(FTitle, &QLineEdit::textEdited, this, [this](const QString &v) {
        Edited([&](TFileExec &e) { e.SetTitle(v); });
        if (QListWidgetItem *item = FList->currentItem())
            item->setText(v);
    });
    connect(FDescription, &QLineEdit::textEdited, this,
            [this](const QString &v) { Edited([&](TFileExec &e) { e.SetDescription(v); }); });
    // Command, parameters and icon file use textChanged, which setText also fires, so a file
    // picked with the browse button is written too. FLoading in Edited keeps ShowSelected's
    // setText calls from writing back. Command and parameters pass CommandText = true.
    connect(FCommand, &QLineEdit::textChanged, this,
            [this](const QString &v) { Edited([&](TFileExec &e) { e.SetCommand(v); }, true); });
    connect(FParam, &QLineEdit::textChanged, this,
            [this](const QString &v) { Edited([&](TFileExec &e) { e.SetParam(v); }, true); });
    connect(FCapClasses, &QLineEdit::textEdited, this,
            [this](const QString &v) { Edited([&](TFileExec &e) { e.SetCapWNDClass(v); }); });
    connect(FUserQuery, &QLineEdit::textEdited, this,
            [this](const QString &v) { Edited([&](TFileExec &e) { e.SetUserQuery(v); }); });
    connect(FIconFile, &QLineEdit::textChanged, this,
            [this](const QString &v) { Edited([&](TFileExec &e) { e.SetIconFile(v); }); });
    // The checkbox's state decides which of the dependent fields are enabled, so that state is
    // refreshed on every toggle.
    connect(FTabRedirect, &QCheckBox::toggled, this, [this](bool on) {
        Edited([&](TFileExec &e) { e.SetTabRedirect(on); });
        UpdateEnabled();
    });
    connect(FConsoleRedir, &QCheckBox::toggled, this, [this](bool on) { Edited([&](TFileExec &e) { e.SetConsoleRedir(on); }); });
    connect(FRunFromCMD, &QCheckBox::toggled, this, [this](bool on) { Edited([&](TFileExec &e) { e.SetRunFromCMD(on); }); });
    connect(FShowUserQuery, &QCheckBox::toggled, this,
            [this](bool on) { Edited([&](TFileExec &e) { e.SetShowUserQuery(on); }); });
    connect(FHotKey, &QKeySequenceEdit::keySequenceChanged, this, [this](const QKeySequence &k) {
        // The hot key is stored as portable text, the same form ShowSelected parses back.
        Edited([&](TFileExec &e) { e.SetHotKey(k.toString(QKeySequence::PortableText)); });
    });
}

// Rebuilds the titles from FExecList and reselects the previous row, clamped to the new count.
// With five commands and row 4 selected, a delete leaves four and selects row 3. An empty list
// gives -1, and no previous selection gives row 0.
void TCommandListDialog::FillList()
{
    const int row = FList->currentRow();
    FList->clear();
    for (int i = 0; i < FExecList.Count(); ++i)
        FList->addItem(FExecList.Items(i)->Title());
    FList->setCurrentRow(qBound(-1, row < 0 ? 0 : row, FList->count() - 1));
    // setCurrentRow emits currentRowChanged only when the row changes. This call refreshes the
    // form when it does not change, for example after a delete keeps the same index.
    ShowSelected();
}

TFileExec *TCommandListDialog::Selected() const
{
    const int row = FList->currentRow();
    // Null when no row is selected or the row is outside the command list.
    return row >= 0 && row < FExecList.Count() ? FExecList.Items(row) : nullptr;
}

void TCommandListDialog::ShowSelected()
{
    TFileExec *e = Selected();
    // With no selection the form is disabled and still shows the last command's values.
    FFields->setEnabled(e != nullptr);
    if (!e)
        return;
    // While FLoading is set, Edited ignores every signal the setters below emit, so loading never
    // writes to the command or clears its imported mark.
    FLoading = true;
    FTitle->setText(e->Title());
    FDescription->setText(e->Description());
    FCommand->setText(e->Command());
    FParam->setText(e->Param());
    FTabRedirect->setChecked(e->TabRedirect());
    FCapClasses->setText(e->CapWNDClass());
    FConsoleRedir->setChecked(e->ConsoleRedir());
    FRunFromCMD->setChecked(e->RunFromCMD());
    FHotKey->setKeySequence(QKeySequence::fromString(e->HotKey(), QKeySequence::PortableText));
    // The radio buttons share the group box, so checking one unchecks the others.
    FShow[e->EffectiveShowCmd() - 1]->setChecked(true);
    FShowUserQuery->setChecked(e->ShowUserQuery());
    FUserQuery->setText(e->UserQuery());
    FIconFile->setText(e->IconFile());
    FLoading = false;
    // Runs after FLoading is cleared; it changes only which widgets are enabled, never command
    // values.
    UpdateEnabled();
}

void TCommandListDialog::UpdateEnabled()
{
    // In tab mode the window class box is enabled and output redirection and CMD are disabled;
    // outside tab mode it is the other way round.
    const bool tab = FTabRedirect->isChecked();
    FConsoleRedir->setEnabled(!tab);
    FRunFromCMD->setEnabled(!tab);
    FCapClasses->setEnabled(tab);
}

// Applies Change to the selected command unless the form is loading or nothing is selected.
// CommandText marks changes to the command text or parameters.
void TCommandListDialog::Edited(const std::function<void(TFileExec &)> &Change, bool CommandText)
{
    TFileExec *e = Selected();
    if (FLoading || !e)
        return;
    Change(*e);
    // The user has now seen and written what it runs.
    if (CommandText)
        e->SetImported(false);
}

TFileExec *TCommandListDialog::AddCommand()
{
    // A new command goes at the end and is selected, and that selection fills the form.
    TFileExec *e = FExecList.Add();
    e->SetTitle(QStringLiteral("Новое действие"));
    FillList();
    FList->setCurrentRow(FExecList.Count() - 1);
    return e;
}

TFileExec *TCommandListDialog::AddAction(const QAction &Action)
{
    TFileExec *e = FExecList.Add();
    e->SetTitle(PlainText(Action.text()));
    e->SetDescription(Action.statusTip());
    e->SetCommand(u':' + Action.objectName());
    // A missing or negative ImageIndex property leaves the icon file empty. Otherwise the index is
    // stored as decimal text, so index 12 becomes "12".
    const int index = Action.property("ImageIndex").isValid() ? Action.property("ImageIndex").toInt() : -1;
    if (index >= 0)
        e->SetIconFile(QString::number(index));
    FillList();
    FList->setCurrentRow(FExecList.Count() - 1);
    return e;
}

void TCommandListDialog::DeleteSelected()
{
    // Does nothing without a valid selection. After the removal FillList keeps the same row index,
    // clamped, so the next command moves into it.
    const int row = FList->currentRow();
    if (row < 0 || row >= FExecList.Count())
        return;
    FExecList.Delete(row);
    FillList();
}

// Opens the file and uses peek to check that it starts with TExecList::Mark(). Peek leaves the
// read position at the start, so AppendFrom reads the file from its beginning. An EKorvaneError
// from AppendFrom becomes the message. Any problem shows one warning with the file name and reason
// and returns false.
bool TCommandListDialog::MergeFile(const QString &FileName)
{
    QFile file(FileName);
    QString problem;
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else if (file.peek(TExecList::Mark().size()) != TExecList::Mark()) {
        problem = QStringLiteral("Файл не является списком команд");
    } else {
        try {
            FExecList.AppendFrom(file);
        } catch (const EKorvaneError &e) {
            problem = e.Message();
        }
    }
    if (!problem.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), FileName + u'\n' + problem);
        return false;
    }
    FillList();
    return true;
}

bool TCommandListDialog::SaveFile(const QString &FileName)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was. A failure in open or commit shows one warning and
    // returns false.
    QSaveFile file(FileName);
    if (file.open(QIODevice::WriteOnly)) {
        // Writing clears the list's changed flag: the project still has to be saved.
        const bool changed = FExecList.Changed();
        FExecList.WriteToStream(file);
        FExecList.SetChanged(changed);
        if (file.commit())
            return true;
    }
    QMessageBox::warning(this, windowTitle(), FileName + u'\n' + file.errorString());
    return false;
}

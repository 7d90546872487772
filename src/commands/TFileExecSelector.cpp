/*
 * A modal chooser with two list pages, the built-in actions and the user's commands, both filtered
 * by one text box; once accepted, Fill turns the current row of the current page into a TFileExec.
 * Rows are added in the same order as FActions and FCommands, so a row number is also an index
 * into them. The filter only hides rows and never removes them, which keeps that match.
 */
#include "commands/TFileExecSelector.h"

#include "commands/TUserMenuBuilder.h"
#include "core/EKorvaneError.h"
#include "core/TSConf.h"
#include "project/TExecList.h"
#include "project/TFileExec.h"
#include "widgets/WindowPlacement.h"

#include <QAction>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Drops the '&' mnemonic markers from an action caption, e.g. "&Open" gives "Open".
QString Plain(const QString &Caption)
{
    QString text = Caption;
    return text.remove(u'&');
}

} // namespace

TFileExecSelector::TFileExecSelector(const TExecList &Commands, QList<QAction *> Actions,
                                     const TUserMenuBuilder *Builder, QWidget *Parent)
    : QDialog(Parent), FCommands(Commands), FActions(std::move(Actions))
{
    setWindowTitle(QStringLiteral("Команды и приложения"));
    setObjectName(QStringLiteral("TFileExecSelector"));
    auto *layout = new QVBoxLayout(this);
    FPages = new QTabWidget(this);
    FBuiltIn = new QListWidget(FPages);
    FUser = new QListWidget(FPages);
    FPages->addTab(FBuiltIn, QStringLiteral("Встроенные"));
    FPages->addTab(FUser, QStringLiteral("Пользовательские"));
    layout->addWidget(FPages);
    for (QAction *action : FActions)
        new QListWidgetItem(action->icon(), Plain(action->text()), FBuiltIn);
    for (int i = 0; i < FCommands.Count(); ++i) {
        const TFileExec *exec = FCommands.Items(i);
        new QListWidgetItem(Builder ? Builder->Icon(*exec) : QIcon(), exec->Title(), FUser);
    }
    // The built-in page starts on its first row, so Ok without a click still picks something; with
    // no actions the row is -1.
    FBuiltIn->setCurrentRow(FBuiltIn->count() > 0 ? 0 : -1);
    auto *filterRow = new QHBoxLayout;
    FFilter = new QLineEdit(this);
    FFilter->setClearButtonEnabled(true);
    filterRow->addWidget(FFilter);
    layout->addLayout(filterRow);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FFilter, &QLineEdit::textChanged, this, [this](const QString &text) { ApplyFilter(text); });
    for (QListWidget *page : {FBuiltIn, FUser})
        connect(page, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    LoadWindowPos(this, kProductKey);
}

TFileExecSelector::~TFileExecSelector()
{
    // Saving the placement can throw EKorvaneError, and the exception must not leave a destructor,
    // so it is caught here.
    try {
        SaveWindowPos(this, kProductKey);
    } catch (const EKorvaneError &) {
        // A placement that cannot be kept costs nothing but the placement.
    }
}

void TFileExecSelector::ApplyFilter(const QString &Text)
{
    // An empty filter shows every row; otherwise a row stays visible only when its text contains
    // the filter, ignoring case, e.g. "сохр" keeps "Сохранить".
    for (QListWidget *page : {FBuiltIn, FUser})
        for (int i = 0; i < page->count(); ++i)
            page->item(i)->setHidden(!Text.isEmpty() && !page->item(i)->text().contains(Text, Qt::CaseInsensitive));
}

bool TFileExecSelector::Fill(TFileExec &Exec) const
{
    // Page 0 holds the built-in actions; any other page means the user commands.
    if (FPages->currentIndex() == 0) {
        const int row = FBuiltIn->currentRow();
        // A row hidden by the filter can still be current, so it is refused like no selection at
        // all.
        if (row < 0 || row >= FActions.size() || FBuiltIn->item(row)->isHidden())
            return false;
        const QAction *action = FActions[row];
        TFileExec fresh;
        fresh.SetTitle(Plain(action->text()));
        fresh.SetDescription(action->statusTip());
        // A built-in command is written as ':' followed by the action's object name, e.g. an
        // action named "actSave" gives ":actSave".
        fresh.SetCommand(u':' + action->objectName());
        // The optional ImageIndex property becomes the icon file as its decimal number, e.g. 12
        // gives "12".
        const QVariant image = action->property("ImageIndex");
        if (image.isValid())
            fresh.SetIconFile(QString::number(image.toInt()));
        Exec.Assign(fresh);
        // Set after Assign, so the show field ends at 0 and the hot key empty whatever Assign left
        // in them.
        Exec.SetShowField(0);
        Exec.SetHotKey(QString());
        return true;
    }
    const int row = FUser->currentRow();
    if (row < 0 || row >= FCommands.Count() || FUser->item(row)->isHidden())
        return false;
    // A user command is copied from the list entry at that row.
    Exec.Assign(*FCommands.Items(row));
    return true;
}

bool TFileExecSelector::Choose(TFileExec &Exec, const TExecList &Commands, const QList<QAction *> &Actions,
                               const TUserMenuBuilder *Builder, QWidget *Parent)
{
    TFileExecSelector selector(Commands, Actions, Builder, Parent);
    // Fill runs only after Ok; on Cancel, or with nothing selected, Exec is left as it was and
    // false comes back.
    return selector.exec() == QDialog::Accepted && selector.Fill(Exec);
}

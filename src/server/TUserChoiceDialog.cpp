/*
 * Builds a list of users from a TValueList whose names are logins and whose values are display
 * names, and reports the logins checked. Each item keeps its login in Qt::UserRole, so the shown
 * text can differ from it.
 */
#include "server/TUserChoiceDialog.h"

#include "core/TValueList.h"
#include "widgets/TDialogButtons.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TUserChoiceDialog::TUserChoiceDialog(const TValueList &Users, QWidget *Parent)
    : QDialog(Parent), FList(new QListWidget(this))
{
    setObjectName(QStringLiteral("UserChoiceDialog"));
    setWindowTitle(QStringLiteral("Ввод значения"));
    FList->setObjectName(QStringLiteral("UserChoiceList"));
    for (int i = 0; i < Users.Count(); ++i) {
        const QString login = Users.Names(i), name = Users.Values(i);
        // A display name is added only when it is non-empty and differs from the login: login "op"
        // with "Operator" shows "op (Operator)".
        auto *item = new QListWidgetItem(name.isEmpty() || name == login ? login : login + QStringLiteral(" (") + name + u')', FList);
        item->setData(Qt::UserRole, login);
        // Items can be checked but not selected.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Sorting goes by the shown text, so Checked returns the logins in that order.
    FList->sortItems();
    QDialogButtonBox *buttons = OkCancelButtons(this);
    auto *column = new QVBoxLayout(this);
    column->addWidget(FList);
    column->addWidget(buttons);
}

QStringList TUserChoiceDialog::Checked() const
{
    QStringList logins;
    for (int i = 0; i < FList->count(); ++i)
        if (FList->item(i)->checkState() == Qt::Checked)
            logins << FList->item(i)->data(Qt::UserRole).toString();
    return logins;
}

/*
 * A modal chooser over a project's templates. It shows them in a TShablonTreeView with dragging
 * turned off, and restores and saves its placement under kWndPosKey around each showing.
 * ChosenIndex reads the tree's selection only after an accepted close.
 */
#include "app/TShablonChooser.h"

#include "app/TShablonTreeView.h"
#include "core/EKorvaneError.h"
#include "core/TSConf.h"
#include "widgets/WindowPlacement.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

TShablonChooser::TShablonChooser(TGObjectList &templates, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ShablonChooser"));
    setWindowTitle(QStringLiteral("Доступные шаблоны"));
    auto *column = new QVBoxLayout(this);
    FTree = new TShablonTreeView(this);
    FTree->setObjectName(QStringLiteral("ShablonChooserTree"));
    FTree->setDragEnabled(false);
    FTree->setDragDropMode(QAbstractItemView::NoDragDrop);
    FTree->SetTemplates(&templates);
    column->addWidget(FTree, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ok"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click accepts, using the row just clicked as the current one.
    connect(FTree, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
    column->addWidget(buttons);
    resize(320, 400);
}

int TShablonChooser::ChosenIndex() const
{
    // result() holds the code passed to done, so this is -1 after Cancel. It is also -1 when the
    // dialog was accepted with no row selected.
    return result() == QDialog::Accepted ? FTree->CurrentTemplate() : -1;
}

void TShablonChooser::showEvent(QShowEvent *event)
{
    LoadWindowPos(this, kWndPosKey);
    QDialog::showEvent(event);
}

void TShablonChooser::done(int result)
{
    // Only a window that is shown has a placement worth saving.
    if (isVisible()) {
        try {
            SaveWindowPos(this, kWndPosKey);
        } catch (const EKorvaneError &) {
            // A placement that cannot be kept is no reason to keep the dialog open.
        }
    }
    QDialog::done(result);
}

#include "app/TMapChoiceDialog.h"

#include "app/TMapListPage.h"
#include "editor/TGObjEditor.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TMapChoiceDialog::TMapChoiceDialog(const QList<TGObjEditor *> &maps, QWidget *parent)
    : QDialog(parent)
    , FMaps(maps)
    , FTree(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("MapChoiceDialog"));
    setWindowTitle(QStringLiteral("Выбор схемы"));
    resize(640, 480);
    FTree->setHeaderHidden(true);
    FTree->setIconSize(QSize(TMapListPage::PreviewWidth, TMapListPage::PreviewHeight));
    for (int i = 0; i < maps.size(); ++i) {
        TGObjEditor *map = maps.at(i);
        auto *node = new QTreeWidgetItem(FTree, QStringList{map->Title()});
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        node->setCheckState(0, Qt::Checked);
        node->setData(0, Qt::UserRole, i);
        auto *preview = new QTreeWidgetItem(node);
        map->CreateThumbnail();
        preview->setIcon(0, QPixmap::fromImage(map->Thumbnail()));
        preview->setText(0, QStringLiteral("ID: ") + map->GUID() + QLatin1Char('\n') + QStringLiteral("Комментарий: ") +
                                map->Description());
        preview->setFlags(Qt::ItemIsEnabled);
    }
    FTree->expandAll();
    connect(FTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        if (item->parent() || item->data(0, Qt::UserRole).isNull())
            return;
        TGObjEditor *map = FMaps.value(item->data(0, Qt::UserRole).toInt());
        if (map && map->Title() != item->text(0))
            map->SetTitle(item->text(0));
    });

    auto *all = new QPushButton(QStringLiteral("Выделить все"), this);
    auto *none = new QPushButton(QStringLiteral("Снять выделение"), this);
    connect(all, &QPushButton::clicked, this, [this] { SetAllChecked(true); });
    connect(none, &QPushButton::clicked, this, [this] { SetAllChecked(false); });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ok"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addWidget(all);
    row->addWidget(none);
    row->addStretch(1);
    row->addWidget(buttons);
    auto *column = new QVBoxLayout(this);
    column->addWidget(FTree, 1);
    column->addLayout(row);
}

QList<TGObjEditor *> TMapChoiceDialog::Checked() const
{
    QList<TGObjEditor *> chosen;
    for (int i = 0; i < FTree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *node = FTree->topLevelItem(i);
        if (node->checkState(0) == Qt::Checked)
            chosen.append(FMaps.value(node->data(0, Qt::UserRole).toInt()));
    }
    return chosen;
}

void TMapChoiceDialog::SetAllChecked(bool checked)
{
    for (int i = 0; i < FTree->topLevelItemCount(); ++i)
        FTree->topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

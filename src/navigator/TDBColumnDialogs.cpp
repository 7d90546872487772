/*
 * Builds two modal dialogs on the stack and hands the user's choice back through reference
 * parameters, returning false when the dialog is cancelled. ChooseFields lists every captioned
 * field, sorted for the locale, in an "available" list with a live filter, and an ordered "chosen"
 * list seeded from Fields. Double-clicks add fields to the chosen list or remove them, and Fields
 * is rewritten only on Ok. AskSetName lists the stored set names, deletes a set at once on
 * "Удалить", and returns either the typed name or the picked set. Both dialogs use FieldItem and
 * OkCancel.
 */
#include "navigator/TDBColumnDialogs.h"

#include "core/TValueList.h"

#include <QCollator>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace TDBColumnDialogs {

namespace {

// The item shows the caption, or the field name when the caption is empty, but keeps the field
// name in Qt::UserRole. Results are always read back from that role, never from the shown text, so
// captions never leak into Fields.
QListWidgetItem *FieldItem(const QString &Field, const QString &Caption)
{
    auto *item = new QListWidgetItem(Caption.isEmpty() ? Field : Caption);
    item->setData(Qt::UserRole, Field);
    item->setToolTip(Field);
    return item;
}

// The box is parented to the dialog, so it is freed with it. Ok ends exec() with Accepted and
// Отмена with Rejected, which is what both callers test.
QDialogButtonBox *OkCancel(QDialog &Dialog)
{
    auto *buttons = new QDialogButtonBox(&Dialog);
    buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &Dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &Dialog, &QDialog::reject);
    return buttons;
}

} // namespace

bool ChooseFields(QWidget *Parent, const TValueList &Captions, QStringList &Fields)
{
    QDialog dialog(Parent);
    dialog.setWindowTitle(QStringLiteral("Выбор столбцов"));
    // Every widget is a child of the stack-allocated dialog and is destroyed when the function
    // returns.
    auto *available = new QListWidget(&dialog);
    auto *chosen = new QListWidget(&dialog);
    // InternalMove lets the user drag rows within the chosen list; that order becomes the column
    // order returned in Fields.
    chosen->setDragDropMode(QAbstractItemView::InternalMove);
    // Pairs of (shown text, field name), so the list can be sorted by what the user sees while
    // keeping the field name.
    QList<QPair<QString, QString>> all;
    for (int i = 0; i < Captions.Count(); ++i)
        all << qMakePair(Captions.Values(i).isEmpty() ? Captions.Names(i) : Captions.Values(i), Captions.Names(i));
    QCollator collator;
    // QCollator compares by the user's locale rather than by raw character codes, so mixed-case
    // and non-Latin captions sort as a reader expects.
    std::sort(all.begin(), all.end(), [&](const auto &a, const auto &b) { return collator.compare(a.first, b.first) < 0; });
    for (const auto &[caption, field] : all)
        available->addItem(FieldItem(field, caption));
    // Seeded in the caller's order; FieldItem falls back to the field name when Captions gives no
    // caption text.
    for (const QString &field : Fields)
        chosen->addItem(FieldItem(field, Captions.Items(field)));
    auto *filter = new QLineEdit(&dialog);
    filter->setClearButtonEnabled(true);
    // The filter only hides rows that don't contain the text, ignoring case. An empty filter
    // matches every row, so clearing it shows all of them again.
    QObject::connect(filter, &QLineEdit::textChanged, available, [available](const QString &Text) {
        for (int i = 0; i < available->count(); ++i)
            available->item(i)->setHidden(!available->item(i)->text().contains(Text, Qt::CaseInsensitive));
    });
    // A double-click copies the field rather than moving it, so it stays available and can be
    // added more than once.
    QObject::connect(available, &QListWidget::itemDoubleClicked, chosen, [chosen](QListWidgetItem *Item) {
        chosen->addItem(FieldItem(Item->data(Qt::UserRole).toString(), Item->text()));
    });
    // takeItem only detaches the row from the list, so the item must be deleted here.
    QObject::connect(chosen, &QListWidget::itemDoubleClicked, chosen, [chosen](QListWidgetItem *Item) {
        delete chosen->takeItem(chosen->row(Item));
    });
    auto *left = new QGroupBox(QStringLiteral("Доступные элементы"), &dialog);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->addWidget(available);
    leftLayout->addWidget(filter);
    auto *right = new QGroupBox(QStringLiteral("Структура"), &dialog);
    (new QVBoxLayout(right))->addWidget(chosen);
    auto *lists = new QHBoxLayout;
    lists->addWidget(left);
    lists->addWidget(right);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(lists);
    layout->addWidget(OkCancel(dialog));
    dialog.resize(560, 420);
    // On cancel, Fields is left exactly as the caller passed it.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Rebuilt from the chosen list's rows top to bottom, so drag reordering is kept.
    Fields.clear();
    for (int i = 0; i < chosen->count(); ++i)
        Fields << chosen->item(i)->data(Qt::UserRole).toString();
    return true;
}

bool AskSetName(QWidget *Parent, TValueList &Sets, QString &Name, bool WithNameBox)
{
    QDialog dialog(Parent);
    dialog.setWindowTitle(QStringLiteral("Сохранение набора столбцов"));
    auto *prompt = new QLabel(
        QStringLiteral("Введите имя сохраняемого набора, либо выбирете один из имеющихся"), &dialog);
    prompt->setTextFormat(Qt::PlainText);
    // Prefilled with the caller's Name, or with a default name when Name is empty.
    auto *name = new QLineEdit(Name.isEmpty() ? QStringLiteral("Новый набор столбцов") : Name, &dialog);
    auto *list = new QListWidget(&dialog);
    for (int i = 0; i < Sets.Count(); ++i)
        list->addItem(Sets.Names(i));
    auto *remove = new QPushButton(QStringLiteral("Удалить"), &dialog);
    // The delete takes effect in Sets immediately, even if the dialog is cancelled afterwards.
    // Nothing happens when no row is current.
    QObject::connect(remove, &QPushButton::clicked, list, [list, &Sets] {
        if (QListWidgetItem *item = list->currentItem()) {
            Sets.Delete(item->text());
            delete list->takeItem(list->row(item));
        }
    });
    // Picking a stored set copies its name into the name box, so Ok then saves under that existing
    // name.
    QObject::connect(list, &QListWidget::currentTextChanged, name, &QLineEdit::setText);
    // A double-click on a stored set accepts the dialog at once.
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto *layout = new QVBoxLayout(&dialog);
    // Without the name box, the prompt and line edit are created but never laid out; the result
    // then comes from the list.
    if (WithNameBox) {
        layout->addWidget(prompt);
        layout->addWidget(name);
    }
    layout->addWidget(new QLabel(QStringLiteral("Имеющиеся наборы столбцов"), &dialog));
    layout->addWidget(list);
    layout->addWidget(remove);
    layout->addWidget(OkCancel(dialog));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // With the name box, the result is the trimmed typed text; without it, the result is the
    // current list row, or empty if none is selected.
    Name = WithNameBox ? name->text().trimmed() : (list->currentItem() ? list->currentItem()->text() : QString());
    // An empty result counts as failure, so a name box holding only spaces returns false even
    // after Ok.
    return !Name.isEmpty();
}

} // namespace TDBColumnDialogs

#pragma once
#include <QString>

#include <functional>

class QDialog;
class QLabel;
class QPushButton;
class QListWidget;
class QWidget;
class TGObjectList;

// What the wizards that put nodes on a map share: their page titles and texts and the
// list of templates to pick from.
namespace wizardparts {

QLabel *Title(const QString &text, QWidget *parent);
QLabel *Text(const QString &text, QWidget *parent);
struct TButtons
{
    QPushButton *Back;
    QPushButton *Next;
    QPushButton *Cancel;
};
// The pages over "< Назад", "Далее >" (the default) and "Отмена" as the dialog's layout.
TButtons Lay(QDialog &dialog, QWidget *pages);

// The system message box with a plain text, or the tests' hook when one is set.
using TAskHook = std::function<int(const QString &caption, const QString &text, int icon, int buttons)>;
int Ask(QWidget *parent, const TAskHook &hook, const QString &caption, const QString &text, int icon, int buttons);

// One row per template, drawn as it looks on a map, captioned by its caption or class.
void FillTemplateList(QListWidget &list, TGObjectList *templates);

} // namespace wizardparts

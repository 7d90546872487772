#pragma once
#include <QString>

#include <functional>
#include <initializer_list>

class QCheckBox;
class QDialog;
class QLabel;
class QPushButton;
class QListWidget;
class QVBoxLayout;
class QWidget;
class TAbstractGObject;
class TGObjEditor;
class TGObjectList;
struct TWizDlgHost;

// What the wizards that put nodes on a map share: their page titles and texts and the
// list of templates to pick from.
namespace wizardparts {

QLabel *Title(const QString &text, QWidget *parent);
QLabel *Text(const QString &text, QWidget *parent);
// Lays out a page: its title and texts, over a vertical layout the caller goes on filling.
QVBoxLayout *Page(QWidget *page, const QString &title, std::initializer_list<QString> texts);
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

// The last page's choice of where new nodes go: a template, and the active map or a new one.
struct TTargetChoice
{
    QListWidget *Templates;
    QCheckBox *ToActive; // "Не создавать новую карту - добавить узлы на активную страницу"
};
TTargetChoice AddTargetChoice(QVBoxLayout &layout, QWidget *page, TGObjectList *templates);

// What that choice comes to: the template picked and the map the nodes go on, the active
// one when ToActive is ticked, else a new tab (ToActive then shows which it became). No
// map when no template is picked or the user gave none.
struct TPlacement
{
    TGObjEditor *Map = nullptr;
    TAbstractGObject *Template = nullptr;
};
TPlacement Placement(const TWizDlgHost &host, const TTargetChoice &choice, const TAskHook &ask);

} // namespace wizardparts

// The main window's edit-mode context menus, the templates panel, template drops on
// maps and the template commands.
#include "app/TKorvaneMainForm.h"

#include "app/TMapEditMenus.h"
#include "app/TShablonChooser.h"
#include "app/TShablonTreeView.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObgectAbstractData.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>

namespace {

const QString kDeleteTemplateCaption = QStringLiteral("Удаление шаблона");
const QString kDeleteTemplateQuestion = QStringLiteral("Вы действительно хотите удалить выбранный шаблон?");

} // namespace

void TKorvaneMainForm::CreateTemplatesPanel()
{
    FShablonPanel = new QDockWidget(QStringLiteral("Шаблоны"), this);
    FShablonPanel->setObjectName(QStringLiteral("ShablonPanel"));
    // The tree shows the shared template list directly.
    FShablonTreeView = new TShablonTreeView(FShablonPanel);
    FShablonTreeView->setObjectName(QStringLiteral("ShablonTreeView"));
    FShablonTreeView->SetTemplates(&Shablon());
    FShablonPanel->setWidget(FShablonTreeView);
    addDockWidget(Qt::RightDockWidgetArea, FShablonPanel);

    // The menu is parented to the tree and is deleted with it.
    auto *menu = new QMenu(FShablonTreeView);
    menu->setObjectName(QStringLiteral("ShablonPopupMenu"));
    QAction *properties = menu->addAction(QStringLiteral("Свойства"));
    properties->setObjectName(QStringLiteral("ShablonProperties"));
    connect(properties, &QAction::triggered, this, &TKorvaneMainForm::EditTemplateProperties);
    QAction *remove = menu->addAction(QStringLiteral("Удалить"));
    remove->setObjectName(QStringLiteral("ShablonDelete"));
    connect(remove, &QAction::triggered, this, &TKorvaneMainForm::DeleteTemplate);
    FShablonTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FShablonTreeView, &QWidget::customContextMenuRequested, this,
            [this, menu, properties, remove](const QPoint &at) {
        // Properties and Delete are enabled only when a template is current under the menu.
        const bool onTemplate = FShablonTreeView->CurrentTemplate() >= 0;
        properties->setEnabled(onTemplate);
        remove->setEnabled(onTemplate);
        menu->popup(FShablonTreeView->viewport()->mapToGlobal(at));
    });
}

void TKorvaneMainForm::CreateMapEditMenus()
{
    FMapEditMenus = new TMapEditMenus(
        [this](const QString &name) {
            // A name is looked up among the edit actions first and then among the public actions.
            QAction *edit = EditAction(name);
            return edit ? edit : PublicAction(name);
        },
        this);
    // Right clicks on a map in edit mode open these menus at the click point.
    SetEditModeMapMenu([this](TGObjEditor *map, const QPoint &at) { FMapEditMenus->Popup(*map, at); });
}

// ---------------------------------------------------------------------------------
// Templates

bool TKorvaneMainForm::TemplateDragOver(TGObjEditor *map, const QMimeData *data) const
{
    const int index = TShablonTreeView::TemplateIndexOf(data);
    // A drop is accepted only on an editable map and only for an index within the template list.
    return map && !map->ReadOnly() && index >= 0 && index < Shablon().Count();
}

bool TKorvaneMainForm::TemplateDrop(TGObjEditor *map, const QMimeData *data, QPoint pt)
{
    if (!TemplateDragOver(map, data))
        return false;
    TAbstractGObject *item = Shablon().Items(TShablonTreeView::TemplateIndexOf(data));
    // The placed copy is one undo step.
    map->DoBeforeChanged();
    map->PutTemplateTo(item, pt, true);
    map->DoAfterChanged();
    UpdateActions();
    UpdateStatusBar();
    return true;
}

void TKorvaneMainForm::AddToTemplate(TGObjEditor *map)
{
    TAbstractGObject *focused = map ? map->FocusedObject() : nullptr;
    if (!focused)
        return;
    // The focused node is copied into a new template owned by the template list.
    Shablon().Add(TGObjEditor::MakeTemplate(focused, &Shablon()));
    FillShablonTree();
    // The new template is the last one, so it becomes current.
    FShablonTreeView->SetCurrentTemplate(Shablon().Count() - 1);
    // The templates are kept with the project: an added one is something to save.
    EnableSave();
}

void TKorvaneMainForm::ExchangeTemplate(TGObjEditor *map)
{
    if (!map)
        return;
    TShablonChooser chooser(Shablon(), this);
    // A cancelled chooser gives -1, which the range check below rejects.
    const int index = FHooks.Exec(chooser) == QDialog::Accepted ? chooser.Tree()->CurrentTemplate() : -1;
    if (index < 0 || index >= Shablon().Count())
        return;
    // The map swaps its selection to the chosen template.
    map->ChangeTemplate(Shablon().Items(index));
}

// A template has no map: the window edits it directly, without an undo step.
void TKorvaneMainForm::EditTemplateProperties()
{
    const int index = FShablonTreeView->CurrentTemplate();
    if (index < 0 || index >= Shablon().Count())
        return;
    TAbstractGObject *item = Shablon().Items(index);
    // A null map means the dialog edits the template with no map to record the change.
    if (!EditObject(*item, nullptr))
        return;
    // A template stands for any node: a host binding made in the dialog is dropped.
    if (auto *icon = dynamic_cast<TGIconObject *>(item); icon && icon->DataObject())
        icon->SetDataObject(nullptr);
    FillShablonTree();
    EnableSave();
}

void TKorvaneMainForm::DeleteTemplate()
{
    const int index = FShablonTreeView->CurrentTemplate();
    if (index < 0 || index >= Shablon().Count())
        return;
    // Only Yes deletes; both No and Cancel leave the template in place.
    if (Ask(QMessageBox::NoIcon, kDeleteTemplateCaption, kDeleteTemplateQuestion,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) != QMessageBox::Yes)
        return;
    Shablon().Delete(index);
    FillShablonTree();
    EnableSave();
}

/*
 * Opens the filter tester as a modal dialog, and builds a popup menu of the connection manager's
 * server fields under a line edit. UseServerFieldPicker hooks that menu onto the filter editor's
 * "..." button.
 */
#include "FilterDialogs.h"

#include "TFilterEditor.h"
#include "TFilterTestDlg.h"

#include "core/TValueList.h"
#include "server/TNLServerCoonnectionManager.h"

#include <QLineEdit>
#include <QMenu>

namespace FilterDialogs {

void OpenFilterTester(QWidget *Parent, TNLServerCoonnectionManager &Manager, const QString &Filter)
{
    TFilterTestDlg dialog(Manager, Filter, Parent);
    dialog.exec();
}

void PickServerField(QLineEdit *Edit, TNLServerCoonnectionManager &Manager)
{
    const TValueList &fields = Manager.FieldList();
    QMenu menu(Edit);
    for (int i = 0; i < fields.Count(); ++i) {
        const QString name = fields.Names(i);
        // A field with a value shows as "value (name)" and one without shows as its bare name;
        // either way only the name goes into the box.
        const QString caption = fields.Values(i).isEmpty() ? name : fields.Values(i) + QStringLiteral(" (") + name + ')';
        menu.addAction(caption, Edit, [Edit, name] { Edit->setText(name); });
    }
    // An empty field list still shows one disabled item, so the popup is not blank.
    if (menu.isEmpty())
        menu.addAction(QStringLiteral("Список полей сервера не получен"))->setEnabled(false);
    menu.exec(Edit->mapToGlobal(QPoint(0, Edit->height())));
    Edit->setFocus();
}

void UseServerFieldPicker(TFilterEditor &Editor, TNLServerCoonnectionManager &Manager)
{
    // The manager is captured by reference, so it must outlive the editor's handler.
    Editor.OnEditButtonClick = [&Manager](QLineEdit *Edit) { PickServerField(Edit, Manager); };
}

} // namespace FilterDialogs

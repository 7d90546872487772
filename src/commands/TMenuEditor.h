#pragma once
#include <QDialog>
#include <QList>

class QAction;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TMenuItemsTree;
class TExecList;
class TMenuList;
class TUserMenuBuilder;

// "Редактор меню": the named menus (or toolbars) of a root, the commands and built-in
// actions that can be put in them, and the items of the selected menu as a tree.
// Entries are dragged (or double-clicked) into the tree. The tree is written back into its menu when another menu is chosen and when the
// editor closes: the menu is refilled in tree order, submenus made anew.
class TMenuEditor : public QDialog
{
    Q_OBJECT
public:
    TMenuEditor(TMenuList &Root, TExecList &Commands, QList<QAction *> Actions, const TUserMenuBuilder &Builder,
                QWidget *Parent = nullptr);

    QListWidget *Menus() const { return FMenus; }
    TMenuItemsTree *Items() const { return FItems; }
    QListWidget *BuiltIn() const { return FBuiltIn; }
    QListWidget *UserCommands() const { return FUser; }

    // "Новое меню", or "Новое меню N" with the first N whose title is free.
    static QString NewMenuTitle(const TMenuList &Root);
    void AddMenu();
    void DeleteMenu();
    // Puts the available command (or action) after the selected item, or into the
    // selected submenu as its first item, or at the end.
    void AddCommand(int Index);
    void AddAction(int Index);
    void AddSubmenu();
    void AddSeparator();
    void DeleteItem();
    // Writes the tree into the menu being edited.
    void WriteBack();

signals:
    void CommandListRequested();

protected:
    void done(int Result) override;

private:
    void FillMenus();
    void FillAvailable();
    void LoadTree();
    void AddTreeItems(QTreeWidgetItem *Parent, const TMenuList &List);
    void WriteItems(QTreeWidgetItem *Parent, TMenuList &List);
    static QTreeWidgetItem *NewItem(int Kind, const QString &Text);
    QTreeWidgetItem *CommandItem(int Index) const;
    QTreeWidgetItem *ActionItem(int Index) const;
    void Place(QTreeWidgetItem *Item);
    void DropGoneCommands();
    TMenuList *Edited() const;

    TMenuList &FRoot;
    TExecList &FCommands;
    QList<QAction *> FActions;
    const TUserMenuBuilder &FBuilder;
    QListWidget *FMenus = nullptr;
    QListWidget *FBuiltIn = nullptr;
    QListWidget *FUser = nullptr;
    TMenuItemsTree *FItems = nullptr;
    TMenuList *FEditing = nullptr;
};

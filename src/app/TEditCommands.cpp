#include "app/TEditCommands.h"

#include "app/TToolbarDock.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QToolBar>

namespace {

struct TRow
{
    const char *Name;
    const char *Caption;
    // Alternatives separated by "|"; the first is the one menus show.
    const char *Shortcut;
    // 0: objects toolbar, 1: add toolbar, 2: icon caption toolbar, -1: none
    int Bar;
    bool Checkable;
};

const TRow kRows[] = {
    {"goCancelAddObject", "Выбор объектов", "", 1, true},
    {"goAddIcon", "Добавить иконку", "F5", 1, true},
    {"goLineAdd", "Новая линия", "F2", 1, true},
    {"goArcAdd", "Добавить кривую", "", 1, true},
    {"goAddText", "Добавить текст", "Alt+F2", 1, true},
    {"goAddTextBox", "Добавть рамку с текстом", "", 1, true},
    {"goAddRTF", "Добавть рамку с форматированным текстом", "", 1, true},
    {"goAddShape", "Добавить фигуру", "", 1, true},
    {"goAddImage", "Добавть изображение", "Alt+F5", 1, true},
    {"goShapePalette", "Фигуры", "", -1, false},
    {"edPlainText", "Свойства объекта", "F4", 0, false},
    {"goAddToTemplate", "Добавить к шаблонам", "", 0, false},
    {"goExchange", "Заменить шаблон сохраненив привязку", "", 0, false},
    {"goCut", "Вырезать", "Ctrl+X|Shift+Del", 0, false},
    {"goCopy", "Копировать", "Ctrl+C|Shift+Ins", 0, false},
    {"goPaste", "Вставить", "Ctrl+V|Ctrl+Ins", 0, false},
    {"goDelete", "Удалить", "Del", 0, false},
    {"goUndo", "Отменить", "Ctrl+Z", 0, false},
    {"goRedo", "Вернуть изменения", "Ctrl+Shift+Z", 0, false},
    {"goGoTop", "На уровень выше", "Ctrl+Shift+U", 0, false},
    {"goGoDown", "На уровень ниже", "Ctrl+Shift+D", 0, false},
    {"goBringToFront", "На передний план", "Ctrl+Home", 0, false},
    {"goSentToBack", "На задний план", "Ctrl+End", 0, false},
    {"goalLeft", "По левой кромке", "Alt+Left", 0, false},
    {"goalRight", "По правой кромке", "Alt+Right", 0, false},
    {"goalTop", "По верхней кромке", "Alt+Up", 0, false},
    {"goalBottom", "По нижней кромке", "Alt+Down", 0, false},
    {"goalHCenter", "По центру горизонтально", "Alt+C", 0, false},
    {"goalVCenter", "По центру вертикально", "Shift+Alt+C", 0, false},
    {"goArrangeH", "Выстроить по горизонтали", "", 0, false},
    {"goArrangeV", "Выстроить по вертикали", "", 0, false},
    {"goGroup", "Сгруппировать", "Ctrl+G", 0, false},
    {"goUnGroup", "Разгруппировать", "Ctrl+Shift+G", 0, false},
    // Points of the one selected line or arc; only the edit-mode context menu shows them.
    {"goLineAddPoint", "Добавить точку линии", "", -1, false},
    {"goLineRemovePoint", "Удалить точку линии", "", -1, false},
    {"goArcAddSection", "Добавить секцию дуги", "", -1, false},
    {"goArcDelSection", "Удалить секцию дуги", "", -1, false},
    {"itaLeft", "Текст слева", "Ctrl+Shift+Left", 2, true},
    {"itaRight", "Текст справа", "Ctrl+Shift+Right", 2, true},
    {"itaTop", "Текст вверху", "Ctrl+Shift+Up", 2, true},
    {"itaBottom", "Текст снизу", "Ctrl+Shift+Down", 2, true},
};

} // namespace

TEditCommands::TEditCommands(QObject *owner)
{
    for (const TRow &row : kRows) {
        auto *action = new QAction(QString::fromUtf8(row.Caption), owner);
        const QString name = QString::fromLatin1(row.Name);
        action->setObjectName(name);
        action->setCheckable(row.Checkable);
        action->setProperty("Bar", row.Bar);
        if (*row.Shortcut) {
            QList<QKeySequence> keys;
            for (const QString &key : QString::fromLatin1(row.Shortcut).split(QLatin1Char('|')))
                keys.append(QKeySequence(key));
            action->setShortcuts(keys);
            // Del deletes objects only while a map has the keyboard focus: the window
            // hands it over from the map's own key presses, so as a shortcut it stays
            // with the controls that edit text.
            action->setShortcutContext(name == QLatin1String("goDelete") ? Qt::WidgetShortcut
                                                                         : Qt::WidgetWithChildrenShortcut);
        }
        // The command rules never touch these two, so they keep the enabled state they
        // are made with; both do nothing without an active map.
        action->setEnabled(name == QLatin1String("goArcAdd") || name == QLatin1String("goCancelAddObject"));
        FActions.append(action);
        FByName.insert(name, action);
    }
}

void TEditCommands::FillToolBars(TToolbarDock &top, TToolbarDock &left) const
{
    QToolBar *objects = top.ToolBars().value(0);
    QToolBar *adding = left.ToolBars().value(1);
    QToolBar *captions = left.ToolBars().value(0);
    for (QAction *action : FActions) {
        QToolBar *bar = nullptr;
        switch (action->property("Bar").toInt()) {
        case 0:
            bar = objects;
            break;
        case 1:
            bar = adding;
            break;
        case 2:
            bar = captions;
            break;
        default:
            break;
        }
        if (bar)
            bar->addAction(action);
    }
}

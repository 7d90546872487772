/*
 * Defines the fixed table of public commands and turns each row into a QAction parented to the
 * given owner. The table's order is the order of Actions(). Every action is also indexed by its
 * upper-cased name for lookups by user commands.
 */
#include "app/TPublicCommands.h"

#include <QAction>
#include <QKeySequence>

const QList<TPublicCommands::Row> &TPublicCommands::Table()
{
    using I = TToolImages;
    // Built once, on the first call, as a function-local static. Name and Shortcut are read as
    // Latin-1, while Caption and HelpKeyword are read as UTF-8, so only the latter two may hold
    // Cyrillic. An empty Shortcut means no key, and tiNone means no icon.
    static const QList<Row> rows = {
        {"mCreate", "Новый проект", "Ctrl+N", "", I::tiNewProject, true},
        {"mOpen", "Открыть проект", "Ctrl+O", "Имя файла существующего проекта", I::tiOpen, true},
        {"mOpenNLURL", "Новый проект с сервера NodeLedger", "", "", I::tiServer, false},
        {"mSave", "Сохранить", "Ctrl+S", "", I::tiSave, true},
        {"mSaveAs", "Сохранить как", "", "Новое имя файла", I::tiNone, true},
        {"mProjProp", "Свойства проекта", "", "", I::tiProperties, false},
        {"mClose", "Выход", "Alt+F4", "", I::tiExit, true},
        {"NewTab", "Добавить новую схему к проекту", "", "", I::tiNewMap, true},
        {"DeleteTab", "Удалить схему из проекта", "", "", I::tiNone, true},
        {"TabProp", "Свойства схемы", "", "", I::tiNone, true},
        {"CloseTab", "Закрыть закладку", "", "", I::tiNone, true},
        {"SaveMapAs", "Сохранить схему как", "", "", I::tiNone, true},
        {"MapAddFromFile", "Добавить схему из файла", "", "", I::tiImport, true},
        {"MapSelectorView", "Список карт", "", "", I::tiMapList, true},
        {"mapExport", "Экспорт", "", "Идентификатор схемы", I::tiExport, true},
        {"mapOpen", "Открыть схему", "", "Идентификатор схемы", I::tiNone, true},
        {"mROToolMode", "Разрешить редактирование", "F10", "", I::tiEditMode, true},
        {"FindNext", "Поиск", "F3", "Строка для поиска", I::tiFind, true},
        {"mLanScan", "Сканер сети", "", "Диапазон IP адресов", I::tiScanner, false},
        {"mNlImport", "Импорт хостов из базы NodeLedger", "", "", I::tiImport, false},
        {"ShowDBNavigator", "База данных NodeLedger", "", "", I::tiDatabase, false},
        {"ShowSwithSnmpInfo", "SNMP информация", "", "Адрес опрашиваемого устройства", I::tiSwitch, false},
        {"thMonitorShow", "Монитор потоков", "", "", I::tiThreads, true},
        {"mFileExecDlg", "Команды и приложения", "", "", I::tiCommands, true},
        {"mMenuEditor", "Редактор меню", "", "", I::tiMenu, true},
        {"mToolEdit", "Редактировать панели инструментов", "", "", I::tiToolbars, true},
        {"mCloseConsoleTab", "Закрыть все приложения", "Alt+X", "", I::tiCloseAll, true},
        {"OnLineCheckUpdates", "Проверить обновления", "", "", I::tiUpdate, false},
        {"mForum", "Форум", "", "", I::tiForum, true},
        {"mWWW", "Официальный сайт", "", "", I::tiWeb, true},
        {"mAbout", "О программе", "", "", I::tiInfo, true},
    };
    return rows;
}

TPublicCommands::TPublicCommands(QObject *owner)
{
    for (const Row &row : Table()) {
        auto *action = new QAction(QString::fromUtf8(row.Caption), owner);
        const QString name = QString::fromLatin1(row.Name);
        action->setObjectName(name);
        action->setStatusTip(action->text());
        // Rows without a key keep the caption as their tooltip. With a key, such as Ctrl+S, the
        // tooltip becomes "Сохранить (Ctrl+S)", written in the platform's own key notation.
        if (*row.Shortcut) {
            const QKeySequence keys(QString::fromLatin1(row.Shortcut));
            action->setShortcut(keys);
            action->setToolTip(action->text() + QStringLiteral(" (") +
                               keys.toString(QKeySequence::NativeText) + QLatin1Char(')'));
        }
        const QString keyword = QString::fromUtf8(row.HelpKeyword);
        action->setWhatsThis(keyword);
        action->setProperty("HelpKeyword", keyword);
        if (row.Image != TToolImages::tiNone)
            action->setIcon(TToolImages::Icon(row.Image));
        action->setEnabled(row.Available);
        FActions.append(action);
        // Upper-casing the key makes Action ignore case, so "msave" finds mSave. A duplicate name
        // would replace the earlier entry here while both actions stay in FActions.
        FByName.insert(name.toUpper(), action);
    }
}

QAction *TPublicCommands::Action(const QString &name) const
{
    // An unknown name gives nullptr.
    return FByName.value(name.toUpper(), nullptr);
}

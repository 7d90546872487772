#pragma once
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QTabWidget;
class QTableView;
class QTimer;
class QToolBar;
class TDBNavigatorSync;
class TDBRecordCache;
class TDBRecordModel;
class TDBTreePage;
class TDirectoryWriteBack;
class TNLServerCoonnectionManager;
class TProject;
class TTreeStructList;
class TValueList;

// The "База данных NodeLedger" page: the inventory's records as an editable grid with
// chosen columns, grouped in the project's grouping pages, refreshed from the server
// every 2 s while shown, kept in a cache file between runs.
class TDBNavigatorFrame : public QWidget
{
    Q_OBJECT
public:
    TDBNavigatorFrame(TNLServerCoonnectionManager &Manager, TProject &Project, QWidget *Parent = nullptr);
    ~TDBNavigatorFrame() override;

    static QString Caption() { return QStringLiteral("База данных NodeLedger"); }
    static QString Hint() { return Caption() + QStringLiteral("\r\nПросмотр и редактировние базы данных NodeLedger"); }

    // The project file's full path (empty: not saved yet, no cache file).
    void SetProjectFileName(std::function<QString()> Source) { FProjectFileName = std::move(Source); }
    // Questions and messages; tests answer them without a window.
    std::function<bool(const QString &Title, const QString &Text)> OnConfirm;
    std::function<void(const QString &Title, const QString &Text)> OnMessage;
    std::function<bool(const QString &Title, const QString &Prompt, QString &Value)> OnAskText;
    // Edits the grouping pages in place; true when they were replaced.
    std::function<bool(TTreeStructList &List)> OnEditTreeStructs;

    void Initialize();
    void UnInitialize();
    bool Initialized() const { return FInitialized; }
    void DoRequest();
    QString CacheFileName() const;
    void SaveCashe();
    void RebuildListTree();
    void InvalidateTree(bool Force = false);

    TDBRecordCache &Cache() const { return *FCache; }
    TDBRecordModel &Model() const { return *FModel; }
    TDBNavigatorSync &Sync() const { return *FSync; }
    QTableView *Grid() const { return FGrid; }
    QTabWidget *Pages() const { return FPages; }
    QAction *Action(const QString &Name) const;

    QString ColunSet() const;
    void SetColunSet(const QString &Text);
    // (selected rows, rows), for the status bar.
    QPair<int, int> Selection() const;
    QStringList SelectedNames() const;

    // --- the page's commands ---
    void Find(const QString &Text);
    void SaveChanges();
    void DeleteSelected();
    void AddItemCopy();
    void CopyCells();
    void PasteCells();
    void ClearCells();
    void CutCells();
    void Print();
    void ExportPdf();
    void FindOnMapSelected();
    // "Сохранить изменения а AD" (made on first use).
    TDirectoryWriteBack &DirectoryWriteBack();
    // "Изменить набор страниц дерева": on OK the pages are rebuilt and the project
    // is modified.
    void EditTreeStructures();

signals:
    // "Найти на схеме" with a record name that is a host name.
    void FindOnMap(const QString &HostName);
    // Column sets or grouping pages changed: the project is modified.
    void StructuresChanged();
    void SelectionChanged();

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void BuildActions();
    void BuildLayout();
    void Tick();
    void UpdateActions();
    void PageActivated(int Index);
    void TreeSelectionChanged();
    void RecordsRemoved();
    void Merged(int ChangedRecords);
    void ShowAll();
    void RememberFind();
    void ReplyError(int Message, const QString &Title, const QString &Text);
    void ApplyColumnSetBox(int Index);
    void RefreshColumnSetBox();
    void SaveColumnSet();
    void ChooseColumns();
    void HeaderMenu(const QPoint &At);
    void GridMenu(const QPoint &At);
    QAction *AddAction(const QString &Name, const QString &Text, const QKeySequence &Key,
                       std::function<void()> Handler);
    QList<int> ColumnWidths() const;
    void Message(const QString &Title, const QString &Text);
    const TValueList &FieldCaptions();

    TNLServerCoonnectionManager &FManager;
    TProject &FProject;
    std::unique_ptr<TDBRecordCache> FCache;
    TDBRecordModel *FModel = nullptr;
    TDBNavigatorSync *FSync = nullptr;
    std::unique_ptr<TValueList> FCompliteFieldList;
    std::function<QString()> FProjectFileName;
    QString FCacheFile;
    QTableView *FGrid = nullptr;
    QTabWidget *FPages = nullptr;
    QToolBar *FToolBar = nullptr;
    QComboBox *FFindBox = nullptr;
    QComboBox *FColSetBox = nullptr;
    QAction *FFilterToggle = nullptr;
    QTimer *FTimer = nullptr;
    QList<QAction *> FActions;
    bool FInitialized = false;
    bool FShowingAll = true;
    bool FKeepList = false;
    bool FForceInvalidateTree = false;
    QString FLastReplyError;
    TDirectoryWriteBack *FDirectoryWriteBack = nullptr;
};

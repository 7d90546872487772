#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TExecList;
class TExecListM;
class TFileExec;

// One user menu, submenu or toolbar: commands of the root's command list, built-in
// actions (by their index in the window's public action list), submenus and
// separators. A root owns the command list that every menu below it shares.
class TMenuList
{
public:
    using TNotifyEvent = std::function<void(TMenuList *Sender)>;

    enum TItemKind : qint32 { ikSeparator = 0, ikCommand = 1, ikSubmenu = 2, ikAction = 3 };

    struct TMenuItem
    {
        TItemKind Kind = ikSeparator;
        TFileExec *Exec = nullptr;          // ikCommand: a command of the root's list
        std::unique_ptr<TMenuList> Submenu; // ikSubmenu
        qint32 ActionIndex = -1;            // ikAction
    };

    // Menus nested deeper than this are no menu a person made; a record that goes
    // deeper is damage.
    static constexpr int kMaxDepth = 32;

    // Without an owner this is a root with its own command list; with one it uses the
    // owner's root's list (the toolbar root is made with the menu root as its owner).
    explicit TMenuList(TMenuList *Owner = nullptr);
    ~TMenuList();
    TMenuList(const TMenuList &) = delete;
    TMenuList &operator=(const TMenuList &) = delete;

    static const QByteArray &Mark();

    TMenuList *Owner() const { return FOwner; }
    bool IsRoot() const { return FOwner == nullptr; }
    TExecList &ExecList() const;

    QString Title() const { return FTitle; }
    void SetTitle(const QString &Value);
    QString GUID() const { return FGUID; }
    void SetGUID(const QString &Value);

    int Count() const { return int(FItems.size()); }
    const TMenuItem &Items(int Index) const { return FItems.at(size_t(Index)); }
    void AddSeparator();
    void AddCommand(TFileExec *Exec);
    TMenuList *AddSubmenu(const QString &Title = QString());
    void AddAction(qint32 ActionIndex);
    void Delete(int Index);
    void Clear();
    // Removes, here and in every submenu, the items that run the command.
    void DropCommand(const TFileExec *Exec);
    // The first direct submenu with this title, without regard to case; -1 when none.
    int IndexOfSubmenu(const QString &Title) const;
    // Exchanges items, title, GUID and (between roots) the commands with another list.
    void SwapContent(TMenuList &Other);

    bool Changed() const { return FChanged; }
    void SetChanged(bool Value);
    // Clears the changed flag here and below without telling anyone.
    void MarkUnchanged();
    void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }

    qint64 WriteToStream(QIODevice &Stream);
    // A wrong mark reads its 13 bytes and leaves the menu as it was. A count that is
    // negative or larger than the bytes left, an unknown item kind or nesting deeper
    // than kMaxDepth raises EKorvaneError and leaves the menu as it was. Commands whose
    // index is outside the command list are dropped.
    qint64 ReadFromStream(QIODevice &Stream);

private:
    bool ReadRecord(QIODevice &Stream, int Depth);
    TMenuItem &Append(TItemKind Kind);

    TMenuList *FOwner;
    std::unique_ptr<TExecListM> FExecList;
    QString FTitle;
    QString FGUID;
    std::vector<TMenuItem> FItems;
    bool FChanged = false;
    TNotifyEvent FOnChange;
};

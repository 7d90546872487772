#pragma once
#include <QtGlobal>

#include <functional>
#include <memory>

class QIODevice;
class TExecList;
class TMenuList;

// The user's menus and toolbars as the project keeps them: the root of the named
// menus (which owns the one command list) and the root of the toolbars (made with the
// menu root as its owner, so it shares that list and does not store it). The window
// builds menus and toolbars from these trees.
class TMenuHost
{
public:
    using TNotifyEvent = std::function<void()>;

    TMenuHost();
    ~TMenuHost();
    TMenuHost(const TMenuHost &) = delete;
    TMenuHost &operator=(const TMenuHost &) = delete;

    TMenuList &MenuList() const { return *FMenuList; }
    TMenuList &ToolBars() const { return *FToolBars; }
    TExecList &ExecList() const;

    bool Changed() const;
    void SetChanged(bool Value);
    // Fired when either tree (or the command list) becomes changed or saved.
    void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }

    // Both trees emptied, the command list too.
    void Clear();
    // Takes the other host's trees and commands; the roots here keep their identity.
    void TakeContent(TMenuHost &Other);

    // The menu record, then the toolbar record.
    qint64 WriteToStream(QIODevice &Stream);
    // Raises EKorvaneError on a damaged record; what was read before it is kept.
    qint64 ReadFromStream(QIODevice &Stream);

private:
    void Wire();

    std::unique_ptr<TMenuList> FMenuList;
    std::unique_ptr<TMenuList> FToolBars;
    TNotifyEvent FOnChange;
};

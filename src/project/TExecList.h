#pragma once
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TFileExec;
class TMenuList;

// The user's commands, in order; owns them. Saved inside the project and as a whole
// command-list file (*.kcmd).
class TExecList
{
public:
    using TNotifyEvent = std::function<void(TExecList *Sender)>;
    // Told before a command is freed, so holders of it can drop it.
    using TDestroyNotify = std::function<void(TFileExec *Doomed)>;

    TExecList();
    virtual ~TExecList();
    TExecList(const TExecList &) = delete;
    TExecList &operator=(const TExecList &) = delete;

    static const QByteArray &Mark();

    int Count() const { return int(FItems.size()); }
    TFileExec *Items(int Index) const { return FItems.at(size_t(Index)).get(); }
    int IndexOf(const TFileExec *Exec) const;
    // A new empty command at the end.
    TFileExec *Add();
    void Delete(int Index);
    void Clear();
    // Takes a command made elsewhere (its owner becomes this list).
    TFileExec *Append(std::unique_ptr<TFileExec> Exec);
    // Exchanges the commands with another list; owners follow their commands.
    void SwapContent(TExecList &Other);

    bool Changed() const { return FChanged; }
    void SetChanged(bool Value);
    void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }
    void SetOnDestroyItem(TDestroyNotify Handler) { FOnDestroyItem = std::move(Handler); }

    qint64 WriteToStream(QIODevice &Stream);
    // A wrong mark reads its 15 bytes and nothing more; a damaged list raises
    // EKorvaneError and leaves this list as it was.
    qint64 ReadFromStream(QIODevice &Stream);

    // Adds each command of the source whose command and parameters (without regard to
    // case) are not here yet; hot key, show field, confirmation and settings stay behind.
    void AppendFrom(const TExecList &Source);
    // The same from a command-list stream.
    void AppendFrom(QIODevice &Stream);

protected:
    virtual void ChangedUpward(bool Value) { (void)Value; }

private:
    std::vector<std::unique_ptr<TFileExec>> FItems;
    bool FChanged = false;
    TNotifyEvent FOnChange;
    TDestroyNotify FOnDestroyItem;
};

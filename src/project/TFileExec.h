#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class QIODevice;
class TExecList;
class TValueList;

// One user command: a program, document, folder or address to start against the node
// under the mouse, or a built-in action (":" + its name). Its command line and
// parameters are host templates; running them is the commands layer's business, this
// class is the record and its short form.
class TFileExec
{
public:
    using TNotifyEvent = std::function<void(TFileExec *Sender)>;

    // Show states of the first window.
    enum TShowState : quint8 { ssNormal = 1, ssMinimized = 2, ssMaximized = 3 };

    explicit TFileExec(TExecList *Owner = nullptr, const QString &ShortFormat = QString());
    ~TFileExec();
    TFileExec(const TFileExec &) = delete;
    TFileExec &operator=(const TFileExec &) = delete;

    TExecList *Owner() const { return FOwner; }
    void SetOwner(TExecList *Owner) { FOwner = Owner; }

    QString Title() const { return FTitle; }
    void SetTitle(const QString &Value);
    QString Description() const { return FDescription; }
    void SetDescription(const QString &Value);
    QString Command() const { return FCommad; }
    void SetCommand(const QString &Value);
    QString Param() const { return FParam; }
    void SetParam(const QString &Value);
    bool ConsoleRedir() const { return FConsoleRedir; }
    void SetConsoleRedir(bool Value);
    bool RunFromCMD() const { return FRunFromCMD; }
    void SetRunFromCMD(bool Value);
    qint32 IconIndex() const { return FIconIndex; }
    void SetIconIndex(qint32 Value);
    QString IconFile() const { return FIconFile; }
    void SetIconFile(const QString &Value);
    QString HotKey() const { return FHotKeyStr; }
    void SetHotKey(const QString &Value);
    // The whole 4-byte show field: byte 0 the show state, byte 1 TabRedirect.
    quint32 ShowField() const { return FShowCmd; }
    void SetShowField(quint32 Value);
    // Byte 0 of the show field as stored (anything but 2 and 3 starts normal).
    quint8 ShowCmd() const { return quint8(FShowCmd & 0xFF); }
    void SetShowCmd(quint8 Value);
    // The show state a start uses: the stored one when minimised or maximised, else normal.
    quint8 EffectiveShowCmd() const;
    bool TabRedirect() const { return ((FShowCmd >> 8) & 0xFF) != 0; }
    void SetTabRedirect(bool Value);
    bool ShowUserQuery() const { return FShowUserQuery; }
    void SetShowUserQuery(bool Value);
    QString UserQuery() const;
    void SetUserQuery(const QString &Value);
    QString CapWNDClass() const;
    void SetCapWNDClass(const QString &Value);
    // A console tool that writes the DOS code page (cp866) instead of UTF-8.
    bool ConsoleCp866() const;
    void SetConsoleCp866(bool Value);
    const TValueList &AdditionalStrParams() const { return *FAdditionalStrParams; }
    void SetAdditionalStrParam(const QString &Name, const QString &Value);

    // A command that came from someone else (merged from a file): it runs only after the
    // user has seen and confirmed it. Kept among the additional settings, which the
    // record carries whole; editing the command makes it the user's own.
    bool Imported() const;
    void SetImported(bool Value);

    // A built-in action: the command begins with ":"; the action is named by the rest.
    bool IsAction() const { return FCommad.startsWith(u':'); }
    QString ActionName() const { return IsAction() ? FCommad.mid(1) : QString(); }

    bool Changed() const { return FChanged; }
    void SetChanged(bool Value);
    void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }

    // The command in the form kept in an object's link (empty for an empty command).
    QString ShortFormatStr() const;
    // Parses the short form; a text with five entries or fewer sets nothing.
    void SetShortFormatStr(const QString &Value);

    // Copies everything but the hot key.
    void Assign(const TFileExec &Source);
    // Same title, description, command, parameters, icon, console and interpreter flags.
    bool IsEcvival(const TFileExec &Source) const;

    qint64 WriteToStream(QIODevice &Stream);
    // Raises EKorvaneError on a record the bytes do not hold whole.
    qint64 ReadFromStream(QIODevice &Stream);

    // Returns the launched process id, or 0; waiting is not offered: -1, nothing done.
    int RunAndWait() const { return -1; }

private:
    void Touch() { SetChanged(true); }

    TExecList *FOwner;
    QString FTitle;
    QString FDescription;
    QString FCommad;
    QString FParam;
    bool FConsoleRedir = false;
    bool FRunFromCMD = false;
    qint32 FIconIndex = 0;
    QString FIconFile;
    QString FHotKeyStr;
    quint32 FShowCmd = 0;
    bool FShowUserQuery = false;
    bool FChanged = false;
    TNotifyEvent FOnChange;
    std::unique_ptr<TValueList> FAdditionalStrParams;
    // The additional settings' bytes as read, written back unchanged until a setting
    // changes: the encoded text has more than one spelling of the same list.
    QByteArray FAdditionalRead;
    bool FAdditionalFromRead = false;
};

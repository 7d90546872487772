#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class TSConf;

// Projects made on Windows carry commands such as "mstsc /v:$(Host)" or
// "explorer.exe \\$(Host)". This table maps such a program, at launch only, to what
// does the same here; the stored command never changes. A command of this system's
// own (say "ping -c 3 host") runs as written: a row applies only when the program is
// not installed here, has a Windows form (a folder with "\", a drive, ".exe"), an
// argument has one ("/v:host", "\\host\share", a switch the row names), or when the
// row would run the same words anyway (it then only adds its terminal).
// A row is the Windows program's name (without folder or ".exe", any letter case) and
// a template of words:
//   "@terminal"        runs the result in a terminal window (unless its output goes
//                      to a console tab);
//   "@windows=-t,-x"   switches that only the Windows program has (a switch followed
//                      by a number is this system's own: "ping -t 64 host");
//   %*                 every argument, each still one word;
//   %1 … %9            one argument;
//   %h                 the last argument that is not a switch (the host);
//   %u                 the first argument, "\\host\share\path" turned into
//                      "smb://host/share/path".
// The table is the setting "WinCommandEquivalents" (name=template lines); the rows
// below are used while that setting is absent.
class TWinEquivalents
{
public:
    struct Mapped
    {
        bool found = false;
        bool terminal = false;
        QString program;
        QStringList arguments;
        // Per argument: the index of the argument it repeats unchanged, kLiteral for a
        // word of the row itself, kDerived for a value made from an argument.
        QList<int> origins;
    };
    static constexpr int kLiteral = -1;
    static constexpr int kDerived = -2;

    static const QString kSetting;
    static QList<QPair<QString, QString>> Defaults();

    // Whether this system has a program of that name.
    using TInstalled = std::function<bool(const QString &Program)>;

    // The defaults.
    TWinEquivalents();
    void SetInstalled(TInstalled Installed) { FInstalled = std::move(Installed); }
    // The rows of the setting, or the defaults when it is absent.
    static TWinEquivalents FromSettings(TSConf &Settings);
    void SetRows(const QList<QPair<QString, QString>> &Rows) { FRows = Rows; }
    const QList<QPair<QString, QString>> &Rows() const { return FRows; }

    // The Windows name of a program word: folder and ".exe"/".com" dropped, lower case.
    static QString WindowsName(const QString &Program);
    // The program and its arguments as this system runs them (already expanded words).
    Mapped Map(const QString &Program, const QStringList &Arguments) const;

private:
    bool IsWindowsCommand(const QString &Program, const QStringList &Arguments, const QStringList &Switches) const;

    QList<QPair<QString, QString>> FRows;
    TInstalled FInstalled;
};

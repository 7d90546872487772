#pragma once
#include <QByteArray>
#include <QString>

class TFileExec;
class TSConf;

// Which commands from someone else the user has already seen and let run. An approval
// is kept as a hash of what the command runs (command, parameters, the way it runs and
// its settings), so a changed command asks again. Kept in the setting
// "ApprovedCommands".
class TCommandApprovals
{
public:
    explicit TCommandApprovals(TSConf &Settings);

    static QByteArray Hash(const TFileExec &Exec);
    bool Approved(const TFileExec &Exec) const;
    void Approve(const TFileExec &Exec);

private:
    TSConf &FSettings;
};

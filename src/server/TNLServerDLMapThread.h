#pragma once
#include "server/TNLServerTransferMapThread.h"

// Downloads maps with the pictures they use that are not here yet.
class TNLServerDLMapThread : public TNLServerTransferMapThread
{
    Q_OBJECT
public:
    TNLServerDLMapThread(TNLServerCoonnectionManager *Owner, const QStringList &Guids, const QStringList &LocalRes);

protected:
    bool Execute() override;

private:
    bool DownloadPictures(const QStringList &Res);
    QStringList FLocalRescurses;
};

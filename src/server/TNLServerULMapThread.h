#pragma once
#include "server/TNLServerTransferMapThread.h"

class TNLServerMapData;

// Publishes maps: the pictures the server lacks (of those the map uses), the map
// stream with its properties, then reads the server's properties back.
class TNLServerULMapThread : public TNLServerTransferMapThread
{
    Q_OBJECT
public:
    TNLServerULMapThread(TNLServerCoonnectionManager *Owner, const QStringList &Guids);

    static QString NoResourcesText() { return QStringLiteral("Ошибка получения списка ресурсов для карты"); }

protected:
    bool Execute() override;

private:
    bool UploadPictures(const QString &MapGuid);
    bool UploadMap(const QString &MapGuid, int Index);
};

#pragma once
#include <QString>
#include <QStringList>

class TNLServerMapData;

// How the window reads the reply to a lock request.
namespace ServerLockReply {

enum TOutcome {
    lrGranted,       // with fresh map properties in Map
    lrGrantedNoData, // the server has no properties for the map yet
    lrRefused,       // Message holds the server's reason (plain text)
    lrUnreadable     // no reply or not this program's reply
};

struct TResult
{
    TOutcome Outcome = lrUnreadable;
    QString Message;
};

// Reply as lines of a generic request; Map receives the properties when granted.
TResult Read(const QStringList &Reply, TNLServerMapData &Map);

} // namespace ServerLockReply

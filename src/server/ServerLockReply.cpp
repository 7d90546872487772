/*
 * Turns the lines of a lock reply into an outcome, storing map properties into Map only when the
 * server grants the lock with data.
 */
#include "server/ServerLockReply.h"

#include "core/EKorvaneError.h"
#include "server/ServerReply.h"
#include "server/TNLServerMapData.h"

namespace ServerLockReply {

TResult Read(const QStringList &Reply, TNLServerMapData &Map)
{
    TResult result;
    // No lines at all stays lrUnreadable, the result's default.
    if (Reply.isEmpty())
        return result;
    QStringList payload;
    if (!ServerReply::IsOk(Reply, &payload)) {
        result.Outcome = lrRefused;
        result.Message = Reply.join(QLatin1String("\r\n"));
        return result;
    }
    const QString second = payload.isEmpty() ? QString() : payload.first().trimmed();
    // A grant with data needs the OK status and at least one more line; the lines after the status
    // are joined and parsed into Map.
    if (payload.size() >= 2 && second == QLatin1String(ServerReply::StatusOk())) {
        try {
            Map.SetUrlEncodedIni(ServerReply::Join(payload.mid(1)));
            result.Outcome = lrGranted;
        } catch (const EKorvaneError &e) {
            result.Outcome = lrRefused;
            result.Message = e.Message();
        }
        return result;
    }
    if (second == QLatin1String(ServerReply::StatusNoData())) {
        result.Outcome = lrGrantedNoData;
        return result;
    }
    // Also the bare status line with nothing after it: the lock counts as refused.
    result.Outcome = lrRefused;
    result.Message = payload.join(QLatin1String("\r\n"));
    return result;
}

} // namespace ServerLockReply

// The inventory server's replies over arbitrary bytes: the body read as text lines or
// as a one-entry ZIP, the lock reply with its map properties (URL-encoded INI), and
// the map list whose values are themselves URL-encoded INI. Besides not crashing, an
// inflated entry never passes its cap, and properties that were read write back and
// read again to the same text.
#include "core/EKorvaneError.h"
#include "core/TValueList.h"
#include "server/ServerLockReply.h"
#include "server/ServerMapSync.h"
#include "server/ServerReply.h"
#include "server/TNLServerMapData.h"
#include "server/ZipSingleEntry.h"

#include <cstdint>
#include <optional>
#include <cstdlib>

namespace {

// Small, so that archives claiming more are cut off within the fuzzer's input sizes.
constexpr qint64 kMaxInflated = 1 << 16;

void CheckReadsBack(const TNLServerMapData &map)
{
    const QByteArray written = map.UrlEncodedIni();
    TNLServerMapData back;
    try {
        back.SetUrlEncodedIni(written);
    } catch (const EKorvaneError &) {
        std::abort(); // the properties' own text must read
    }
    if (back.UrlEncodedIni() != written || !back.IsEqueval(map))
        std::abort();
}

void FuzzZip(const QByteArray &body)
{
    const ZipSingleEntry::TResult entry = ZipSingleEntry::Read(body, kMaxInflated);
    if (entry.Bytes.size() > kMaxInflated || (entry.Status != ZipSingleEntry::zsOne && !entry.Bytes.isEmpty()))
        std::abort();
}

void FuzzLockReply(const QStringList &lines)
{
    TNLServerMapData map;
    const ServerLockReply::TResult result = ServerLockReply::Read(lines, map);
    if (result.Outcome == ServerLockReply::lrGranted)
        CheckReadsBack(map);
}

// The map list: GUID = the map's property text, each value an INI of its own.
void FuzzMapList(const QStringList &lines)
{
    QStringList payload;
    if (!ServerReply::IsOk(lines, &payload))
        return;
    TValueList list;
    try {
        list.SetURLEncodedINI(ServerReply::Join(payload));
    } catch (const EKorvaneError &) {
        return;
    }
    for (int i = 0; i < list.Count(); ++i) {
        TNLServerMapData map;
        try {
            map.SetUrlEncodedIni(list.Values(i).toUtf8());
        } catch (const EKorvaneError &) {
            continue;
        }
        CheckReadsBack(map);
    }
    // Every other map is known here, published and shown read-only.
    int asked = 0;
    QStringList queue = ServerMapSync::MapsToDownload(list, [&asked](const QString &) {
        return ++asked % 2 ? std::optional<TLocalMapState>() : std::optional<TLocalMapState>(TLocalMapState{true, true, {}, {}});
    });
    if (queue.size() > list.Count() || queue.removeDuplicates() != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    ServerReply::BinaryOk(body);
    FuzzZip(body);
    const QStringList lines = ServerReply::GenericLines(body, kMaxInflated);
    FuzzLockReply(lines);
    FuzzMapList(lines);
    return 0;
}

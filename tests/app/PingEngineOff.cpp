// Window tests draw maps with made-up addresses that must never be pinged: every
// window of this test program keeps its ping engine suspended unless a test turns
// it on for itself (and then uses loopback addresses only).
#include <QByteArray>
#include <QtGlobal>

namespace {

const bool kPingEngineOff = [] {
    qputenv("KORVANE_PING_ENGINE", QByteArrayLiteral("off"));
    return true;
}();

} // namespace

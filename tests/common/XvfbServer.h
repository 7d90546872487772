#pragma once
#include <QProcess>
#include <QString>

namespace testsupport {

// An X server of the test's own (Xvfb). The server takes the first free display
// itself and tells which one, so tests running side by side never race for a number.
// It does not reset when its last client leaves: a program started again right after
// the first one closed must still find it. Stopped when the object goes.
class XvfbServer
{
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    // False with the reason when the server did not come up.
    bool Start(QString *Error = nullptr);
    void Stop();
    // ":N", empty before Start.
    QString Display() const { return FDisplay; }

private:
    QProcess FProcess;
    QString FDisplay;
};

// Ends a process politely, then by force.
void StopProcess(QProcess &Process);

} // namespace testsupport

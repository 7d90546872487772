#pragma once
#include "SnmpOid.h"
#include "SnmpSettings.h"
#include "SnmpValue.h"

#include <QString>

// One session with an agent over UDP, one variable per request, blocking: the
// client of the switch view's worker thread and of korvanectl. Sessions on
// different threads are independent.
class SnmpSession
{
public:
    struct Reply
    {
        enum class Status {
            Value,      // the agent answered with a value
            NoSuchName, // no such object, or the end of the agent's tree
            NoReply,    // nothing came back within the time-out
            Error       // the agent reported an error, or the request could not be sent
        };
        Status status = Status::NoReply;
        SnmpOid oid;
        SnmpValue value;
        QString error;
    };

    SnmpSession();
    ~SnmpSession();
    SnmpSession(const SnmpSession &) = delete;
    SnmpSession &operator=(const SnmpSession &) = delete;

    // address is "HOST" or "HOST:PORT" (a dotted address or a host name); false with
    // a message when it is not one or the session cannot be made.
    bool Open(const QString &address, const SnmpSettings &settings, QString &error);
    bool IsOpen() const { return FHandle != nullptr; }

    Reply Get(const SnmpOid &oid);
    Reply GetNext(const SnmpOid &oid);

    // Splits "HOST[:PORT]"; false when the host is not a plain address or name (the
    // text must never reach the transport parser, which reads "tcp:", "unix:" and
    // the like as instructions).
    static bool SplitAddress(const QString &address, QString &host, quint16 &port);

private:
    Reply Request(int command, const SnmpOid &oid);

    void *FHandle = nullptr;
};

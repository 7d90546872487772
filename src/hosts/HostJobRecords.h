#pragma once
#include "core/TValueList.h"

#include <QString>

// Job records of the ping engine's workers. Each worker owns one for its whole
// life and lends it to the main thread only while it waits in a synchronous
// hand-over: the main thread writes the job on a request and reads the result.

inline constexpr quint32 kNoReplyTimeOut = 0xFFFFFFFFu;

struct TPingData
{
    QString IP;                         // address pinged
    quint32 TimeOut = kNoReplyTimeOut;  // echo time in ms, or kNoReplyTimeOut
    bool Online = false;                // a reply came from that very address
};
using PPingData = TPingData *;

struct TAdressResolvData
{
    QString Adress;            // address to resolve
    QString IP;                // resolved addresses, one per line
    QString Hostname;          // resolved names, one per line
    bool HasDNSRecord = false; // in: the host's InDNS; out: DNS knew the address
    QString DNServer;          // server to ask; empty: the system's first one
};
using PAdressResolvData = TAdressResolvData *;

struct THostInfoData
{
    QString IP;
    QString HostName;
    QString Address;   // the host's address as typed
    bool OnLine = false;
    TValueList PropertyList; // gathered by the probe; owned by the worker
};
using PHostInfoData = THostInfoData *;

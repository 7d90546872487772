#pragma once
#include <QString>

// A node that went down (after its run of missed pings) or came back up.
struct TNodeTransition
{
    QString Ip;
    bool Up = false;
    qint64 SinceMs = 0; // ms since the epoch: the first missed ping, or the answer
    qint64 AtMs = 0;    // ms since the epoch when the change was noticed
    int Misses = 0;     // pings missed in a row when it went down
};

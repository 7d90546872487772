#pragma once
#include <QtGlobal>

// Bounds on what a server may make the client hold or wait for. A reply, an inflated
// archive entry or a picture beyond its bound is a failed request, never an allocation
// of the size the peer chose; a transfer that stalls or drags on is cut off.
struct TServerLimits
{
    qint64 MaxReplyBytes = 256ll << 20;     // a map stream with its pictures fits with room
    qint64 MaxInflatedBytes = 64ll << 20;   // the text inside a compressed generic reply
    qint64 MaxPictureBytes = 32ll << 20;    // one picture
    int StallTimeoutMs = 30000;             // no byte moved for this long
    int TotalTimeoutMs = 300000;            // one request from start to end
    // Plain http to a machine other than this one, after the user agreed to it.
    bool AllowPlainRemote = false;
};

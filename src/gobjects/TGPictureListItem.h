#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

// One picture of the picture store: the bytes of the file it came from, decoded on
// first use.
struct TGPictureListItem
{
    QString GUID;
    QImage Pic;            // decoded picture; null until first use
    QImage DisablePic;     // greyed variant; null until first needed
    QByteArray OriginalStream;
    bool HasStream = false;     // false for an entry whose record was damaged
    bool DecodeTried = false;   // decoding happens once, failure included
    QString Title;
    QString Category;
};

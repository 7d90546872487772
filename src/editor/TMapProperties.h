#pragma once
#include "gobjects/TColor.h"

#include <QString>

class QIODevice;

// The properties a map keeps in its stream after the objects. Headless, so the map
// stream can be read and drawn without an editor window.
struct TMapProperties
{
    bool FShowGrid = false;
    quint8 FGridSize = 8;
    bool FPushSelectedOnTop = false;
    bool FAutoSize = true;
    quint8 FBgAlpha = 128;
    QString FBackgroundGUID;
    TColor FColor = 0x00FFFFFF;
    bool FReadOnly = false;
    QString FTitle = QStringLiteral("Новая схема");
    QString FDescription;
    QString FGUID;
    bool FIsPublished = false;
    QString FUpdateFilter;
    QString FOwner;
    QString FEditTimeStamp;
    QString FChangeTime;

    // Writes grid flag through change time; IsPublished as 0 when NoPublished.
    qint64 WriteToStream(QIODevice &Stream, bool NoPublished) const;
    // Reads them back as stored; a stream that ends early raises the truncation error.
    qint64 ReadFromStream(QIODevice &Stream);
};

#pragma once
#include "editor/TGEditorTypes.h"

#include <QString>
#include <QtGlobal>

class QIODevice;

// One map of a project as the project file sees it: something that reads and writes
// its own map stream. The window supplies maps backed by its map editors; tools and
// tests use the headless TProjectMapData.
class TProjectMap
{
public:
    virtual ~TProjectMap() = default;

    virtual qint64 WriteToStream(QIODevice &Stream, TGObjEditorStreamWriteFlags Flags) = 0;
    // Does for about BudgetMs what makes the next write long (drawing the preview of a
    // changed map); true when the write can follow at once.
    virtual bool PrepareWrite(int BudgetMs)
    {
        Q_UNUSED(BudgetMs);
        return true;
    }
    // Replaces the map's content; raises EKorvaneError on a damaged stream.
    virtual qint64 ReadFromStream(QIODevice &Stream) = 0;

    virtual QString GUID() const = 0;
    virtual QString Title() const = 0;
    virtual int ObjectCount() const = 0;
};

#pragma once
#include <QtGlobal>

class QIODevice;
class TProject;

// Writes the blocks of a project file one short step at a time: the magic and the
// picture store, the templates and the map count, each map on its own, then the rest
// (everything but the end byte). A window builds a large file between the turns of its
// event loop this way; a plain write takes every step at once.
class TProjectWriteSteps
{
public:
    TProjectWriteSteps(TProject &Project, QIODevice &Stream);

    bool Done() const { return FBlock == wbDone; }
    // One step; a map that needs drawing first spends at most about BudgetMs on it
    // (any time when negative) and is written by a later step.
    void Step(int BudgetMs = -1);
    // The bytes written so far.
    qint64 Written() const { return FWritten; }

private:
    enum TBlock { wbPictures, wbShablon, wbMaps, wbRest, wbDone };

    TProject &FProject;
    QIODevice &FStream;
    TBlock FBlock = wbPictures;
    size_t FMap = 0;
    qint64 FWritten = 0;
    qint64 FPictures = 0;
};

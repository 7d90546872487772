#pragma once

#include <QtGlobal>

class QIODevice;
class TProject;

// Reads the blocks of a project file one short step at a time: the picture store, the
// templates, each map on its own, then the menus, the grouping pages, the column sets
// and the properties together. A window reads a large file between the turns of its
// event loop this way; a plain read takes every step at once.
class TProjectReadSteps
{
public:
    enum TBlock { rbPictures, rbShablon, rbMapCount, rbMaps, rbRest, rbDone };

    // Reads into Project from the stream's position, just past the magic.
    TProjectReadSteps(TProject &Project, QIODevice &Stream);

    bool Done() const { return FBlock == rbDone; }
    // The block the next step reads; after a failure, the block that was damaged.
    TBlock Block() const { return FBlock; }
    // Reads the next block (or map). Raises EKorvaneError on damage; Block() then
    // stays at the damaged block.
    void Step();
    // The picture block's step from another device over the same bytes, at the same
    // position: a worker thread's, since the block is most of a large file. Touches
    // nothing but the project's own store; the reading goes on at Stream.pos() once
    // the caller has moved this reader's stream there.
    void ReadPictures(QIODevice &Stream);

private:
    void ReadRest();

    TProject &FProject;
    QIODevice &FStream;
    TBlock FBlock = rbPictures;
    qint64 FPicturesEnd = 0;
    int FMapCount = 0;
};

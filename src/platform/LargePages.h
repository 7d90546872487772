#pragma once
#include <QImage>
#include <QSize>
#include <QtGlobal>

// Memory filled once right after it is taken (a file read or built whole, a map drawn
// whole) pays a page fault per 4 KiB page; backed by 2 MiB pages where the system
// offers them it pays one per 2 MiB.
namespace LargePages {

// Asks for the whole 2 MiB pages inside the untouched range to be large ones; a hint
// only, ignored where the system has none.
void Advise(void *Data, qsizetype Size);

// A new image of the size and format (not filled) in memory that takes large pages
// when it is large; otherwise an ordinary one. Null when the memory is not there.
QImage NewImage(QSize Size, QImage::Format Format);

} // namespace LargePages

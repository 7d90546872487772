#pragma once
#include <QIcon>
#include <QPixmap>

// The window's tool pictures, drawn as flat vector shapes so that they stay sharp at
// every size and need no image files. Numbers that other code refers to (the map tab's
// picture, the start page's picture, the connection states) are kept as members.
class TToolImages
{
public:
    enum Image {
        tiNone = -1,
        tiNewProject = 0,
        tiOpen,
        tiSave,
        tiNewMap,
        tiEditMode,
        tiMapList,
        tiDatabase,
        tiSwitch,
        tiFind,
        tiInfo,
        tiExit,
        tiScanner,
        tiUpdate,
        tiWeb,
        tiForum,
        tiCommands,
        tiMenu,
        tiToolbars,
        tiThreads,
        tiExport,
        tiImport,
        tiProperties,
        tiServer,
        tiCloseAll,
        tiMap = 49,
        tiHome = 56,
        tiOffline = 112,
        tiNetError = 113,
        tiOnline = 117,
        // The frames of the transfer animation, a turning ring of dots.
        tiTransferFirst = 119,
        tiTransferLast = 130,
    };

    static QIcon Icon(Image image);
    static QPixmap Pixmap(Image image, int size);
    // The program's own picture: a small network of nodes on a blue tile.
    static QPixmap Logo(int size);
    static QIcon LogoIcon();
};

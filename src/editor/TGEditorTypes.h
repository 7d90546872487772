#pragma once
#include <QtGlobal>

// What the map editor is doing with the mouse right now.
enum TGEditorAction { geaView, geaMoveObjects, geaEditObjects, geaRectSelect, geaLineAdd, geaSimpleObjectAdd };

// Directions of keyboard navigation between objects.
enum TDirection { dirTop, dirLeft, dirBotom, dirRight };

// Edges and centres the selection can be aligned to.
enum TGObjectAlignment { goalLeft, goalRight, goalTop, goalBottom, goalVCenter, goalHCenter };

// What a map stream leaves out, by use: project file, server copy, *.kmap, undo.
enum TGObjEditorStreamWriteFlag : quint32 {
    gswfNoWriteObjStates = 1,
    gswfNoChangeEditorState = 2,
    gswfNoPublished = 4,
    // The preview held goes out as it is: it was drawn in pieces just before, and a
    // change since (a host's state) is no reason to draw it again at once.
    gswfKeepThumbnail = 8,
};
using TGObjEditorStreamWriteFlags = quint32;

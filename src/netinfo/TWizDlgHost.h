#pragma once
#include "hosts/TAdressResolver.h"

#include <functional>

class TGObjEditor;
class TGObjectList;

// What the scanner wizard needs of the main window.
struct TWizDlgHost
{
    std::function<TGObjectList *()> Templates;
    std::function<TGObjEditor *()> ActiveMap;
    // A new map with its properties dialog; the user may cancel it.
    std::function<void()> NewTab;
    // Switches to edit mode; false when the window stays in view mode.
    std::function<bool()> MakeEditable;
    // After objects were placed (status bar, commands).
    std::function<void()> Changed;
    // The ping engine's name resolution.
    TAdressResolver::Config Resolver;
};

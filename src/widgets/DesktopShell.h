#pragma once
#include <QString>

// Shows the file in the desktop's file manager with the file selected (or, where the
// file manager cannot be asked for that, opens its folder). False when the file does
// not exist.
bool ShowFileInExplorer(const QString &fileName);

#pragma once
#include <QString>

class QWidget;

// The folder picker, opened on initialFolder or, when that is empty, on the folder
// chosen last time. Returns the chosen folder, empty when cancelled. flags are the
// callers' picker options; the toolkit's picker always shows folders only.
QString BrowseForFolder(const QString &title, int flags, const QString &initialFolder, QWidget *owner);

#pragma once
#include <QString>

class Registry;

// The program's file types on the user's desktop, the Linux form of the Windows
// association "halvo.File": a desktop entry that opens *.net projects and *.kmap maps,
// their MIME types, and the user's default application for both. The application that
// was the default before is kept in the settings store so that it can be put back.
// Everything is written under the user's own data and configuration folders, only
// when it differs from what is there; every failure is silent (the result is false).

inline const QString kProjectMimeType = QStringLiteral("application/x-korvane-project");
inline const QString kMapMimeType = QStringLiteral("application/x-korvane-map");
inline const QString kKorvaneDesktopId = QStringLiteral("korvane.desktop");

// Runs at every start: this user's folders (XDG_DATA_HOME, XDG_CONFIG_HOME or their
// usual places), this executable and this user's settings store.
bool RegisterFileType();
// dataHome and configHome must be absolute folders, executable an absolute path.
bool RegisterFileType(const QString &dataHome, const QString &configHome, const QString &executable,
                      Registry &store);

// Makes the remembered applications the defaults again (a type that had none loses
// its entry) and forgets them. False when nothing was remembered or on failure.
bool RestorePreviousDefault();
bool RestorePreviousDefault(const QString &configHome, Registry &store);

// The settings key under which the previous default of a type is remembered
// (value "kback").
QString PreviousDefaultKey(const QString &mimeType);

// The desktop entry's Exec value for an executable: the path as one quoted argument
// followed by %f. Empty for a path that is not absolute or holds control characters.
QString DesktopExecLine(const QString &executable);

// Makes the desktop entry, MIME and icon files available as ":/platform/...".
void InitPlatformResources();

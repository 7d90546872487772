#pragma once
#include <memory>

class QTranslator;

// Qt's own texts (the buttons of message boxes, the file dialogs, the context menus of
// edit fields) in Russian, like every other text of the window. Returns the installed
// translator, which stays in effect while it lives; none when the system lacks
// Qt's Russian translation (Debian package qt6-translations-l10n).
std::unique_ptr<QTranslator> InstallQtRussianTexts();

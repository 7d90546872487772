/*
 * Builds the default hooks: Ask shows a modal message box and returns the clicked button, OpenUrl
 * passes the address to QDesktopServices, and EndProcess does nothing.
 */
#include "app/TShellHooks.h"

#include <QDesktopServices>
#include <QUrl>

TShellHooks TShellHooks::Standard()
{
    TShellHooks hooks;
    hooks.Ask = [](QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text,
                   QMessageBox::StandardButtons buttons) {
        QMessageBox box(icon, caption, text, buttons, parent);
        // exec() returns the clicked button's value as an int, so it is cast back to the button
        // type that TAsk promises.
        return QMessageBox::StandardButton(box.exec());
    };
    hooks.OpenUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    hooks.EndProcess = [] {};
    return hooks;
}

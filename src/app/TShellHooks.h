#pragma once
#include <QMessageBox>
#include <functional>

class QUrl;
class QWidget;

// What the main window asks of the desktop around it: questions and messages, opening
// an address, ending the process. Tests replace them to answer questions and to keep
// their process alive.
struct TShellHooks
{
    using TAsk = std::function<QMessageBox::StandardButton(QWidget *parent, QMessageBox::Icon icon,
                                                           const QString &caption, const QString &text,
                                                           QMessageBox::StandardButtons buttons)>;
    TAsk Ask;
    std::function<void(const QUrl &url)> OpenUrl;
    // Runs last in the close sequence; the program installs one that ends the process.
    std::function<void()> EndProcess;

    // Message boxes, the desktop's browser, and an end that does nothing.
    static TShellHooks Standard();
};

#pragma once
#include <QMessageBox>
#include <functional>

class QDialog;
class QUrl;
class QWidget;

// What the windows ask of the desktop around them: questions and messages, opening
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

    // File dialogs. Filter in the "Caption|*.ext|..." form; the chosen type comes back
    // in FilterIndex (from 1). An empty list means cancelled.
    enum TFileDialog { fdOpen, fdOpenMany, fdSave };
    std::function<QStringList(QWidget *parent, TFileDialog kind, const QString &filter, const QString &defaultExt,
                              int &filterIndex)>
        ChooseFiles;
    // Runs a modal dialog; returns QDialog::Accepted or Rejected.
    std::function<int(QDialog &dialog)> Exec;

    // Message boxes, the desktop's browser, and an end that does nothing.
    static TShellHooks Standard();
};

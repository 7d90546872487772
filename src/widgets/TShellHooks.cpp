/*
 * Builds the hooks used outside tests: a modal message box, the desktop's URL handler, an end that
 * does nothing, a QFileDialog driven by a "Caption|pattern|..." filter, and plain QDialog::exec.
 * None of the lambdas capture anything, so the returned struct carries no state of its own.
 */
#include "widgets/TShellHooks.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QStringList>
#include <QUrl>

TShellHooks TShellHooks::Standard()
{
    TShellHooks hooks;
    hooks.Ask = [](QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text,
                   QMessageBox::StandardButtons buttons) {
        QMessageBox box(icon, caption, text, buttons, parent);
        // Messages may carry a server's or a file's text: never read as markup.
        box.setTextFormat(Qt::PlainText);
        // exec returns the pressed standard button as an int, which is cast back to the button
        // enum.
        return QMessageBox::StandardButton(box.exec());
    };
    hooks.OpenUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    hooks.EndProcess = [] {};
    hooks.ChooseFiles = [](QWidget *parent, TFileDialog kind, const QString &filter, const QString &defaultExt,
                           int &filterIndex) {
        // "Caption|*.a;*.b|..." → "Caption (*.a *.b);;..."
        const QStringList parts = filter.split(QLatin1Char('|'));
        QStringList filters;
        // Parts are read two at a time, and a trailing caption with no pattern is dropped.
        // Example: "Текст|*.txt;*.text" becomes "Текст (*.txt *.text)".
        for (int i = 0; i + 1 < parts.size(); i += 2)
            filters.append(parts.at(i) + QStringLiteral(" (") + QString(parts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                           QLatin1Char(')'));
        QFileDialog dialog(parent);
        dialog.setNameFilters(filters);
        // filterIndex counts from 1; 0 or an out-of-range value leaves the dialog's own first
        // filter selected.
        if (filterIndex >= 1 && filterIndex <= filters.size())
            dialog.selectNameFilter(filters.at(filterIndex - 1));
        // QFileDialog wants the suffix without its dot, so ".rtf" and "rtf" both become "rtf".
        dialog.setDefaultSuffix(defaultExt.startsWith(QLatin1Char('.')) ? defaultExt.mid(1) : defaultExt);
        dialog.setAcceptMode(kind == fdSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(kind == fdSave ? QFileDialog::AnyFile
                                          : (kind == fdOpenMany ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
        // On cancel, filterIndex is left as it came in.
        if (dialog.exec() != QDialog::Accepted)
            return QStringList();
        // indexOf gives -1 when the selected filter is not in the list, which comes back as 0.
        filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
        return dialog.selectedFiles();
    };
    hooks.Exec = [](QDialog &dialog) { return dialog.exec(); };
    return hooks;
}

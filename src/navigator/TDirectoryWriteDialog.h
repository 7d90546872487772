#pragma once
#include <QDialog>


// A listing in plain text with a line above it: the values to be written, shown for
// the user to confirm, and the summary afterwards. Directory names and values are
// network text, so nothing here reads them as markup.
class TDirectoryWriteDialog : public QDialog
{
public:
    static QString Title() { return QStringLiteral("Сохранение изменений в AD"); }

    TDirectoryWriteDialog(QWidget *Parent, const QString &Intro, const QString &Listing, bool Question);

    // True when the user chose to write.
    static bool Confirm(QWidget *Parent, const QString &Listing);
    static void Show(QWidget *Parent, const QString &Listing);
};

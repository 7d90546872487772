#pragma once
#include <QString>

// The update server's version file: tagged lines carry the fields, every other line
// belongs to the release notes (an HTML fragment).
struct TUpdateVersionFile
{
    QString NewVersion;    // display text of the newest version
    QString NewVersionDig; // comparable text of the newest version
    QString DlUrl;         // address of the package
    QString DlFileName;    // name the package is saved under
    QString Sha256;        // hex SHA-256 of the package
    QString Notes;         // the untagged lines

    // Lines are walked from the last to the first; a tagged line sets its field (the
    // first such line in the file wins) and leaves the notes.
    static TUpdateVersionFile Parse(const QString &Text);

    // The comparable version of this program.
    static QString ThisVersionDig() { return QStringLiteral("1.0.0.00.00"); }
    // Whether the file's version is greater than this program's, compared as text
    // without regard to case (so 1.10 counts as less than 1.9).
    bool IsNewer() const;
    // A name fit to be saved in the download folder: no folder part, no dot names.
    bool HasPlainFileName() const;
};

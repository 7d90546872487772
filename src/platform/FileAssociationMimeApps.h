#pragma once
#include <QString>
#include <QStringList>

// The user's mimeapps.list as text: reads and changes the entries of the
// [Default Applications] group and leaves every other line exactly as it was.
class FileAssociationMimeApps
{
public:
    explicit FileAssociationMimeApps(const QString &text = QString());

    // The raw value ("a.desktop;b.desktop;"), empty when the type has no entry.
    QString Default(const QString &mimeType) const;
    // An empty value removes the entry.
    void SetDefault(const QString &mimeType, const QString &value);
    // True when the first application named for the type is desktopId.
    bool IsDefault(const QString &mimeType, const QString &desktopId) const;

    QString Text() const;

private:
    int GroupStart() const;             // index of the group header, -1 when missing
    int GroupEnd(int groupStart) const; // index past its last line
    int FindEntry(const QString &mimeType) const;

    QStringList FLines;
};

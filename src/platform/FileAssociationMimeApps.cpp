/*
 * Holds mimeapps.list as lines, without the final newline, and edits them in place. GroupStart
 * finds the first line whose trimmed text is exactly the [Default Applications] header. GroupEnd
 * finds the next header after it. FindEntry finds the first line between the two whose key before
 * '=' is the type. SetDefault replaces, removes or inserts that one line, and Text joins the lines
 * and adds back one trailing newline.
 */
#include "platform/FileAssociationMimeApps.h"

namespace {

const QString kGroup = QStringLiteral("[Default Applications]");

bool IsGroupHeader(const QString &line)
{
    // Any trimmed line starting with '[' closes the group, so entries after another header are
    // never read or changed.
    return line.trimmed().startsWith(QLatin1Char('['));
}

QString EntryKey(const QString &line)
{
    const int eq = line.indexOf(QLatin1Char('='));
    // Comment lines and lines without '=' have no key, so they never match a type.
    if (eq < 0 || line.trimmed().startsWith(QLatin1Char('#')))
        return QString();
    return line.left(eq).trimmed();
}

} // namespace

FileAssociationMimeApps::FileAssociationMimeApps(const QString &text)
{
    if (!text.isEmpty()) {
        FLines = text.split(QLatin1Char('\n'));
        // "a\nb\n" splits into "a", "b" and "", and the empty last item is dropped.
        if (FLines.last().isEmpty())
            FLines.removeLast(); // the final newline; Text() puts it back
    }
}

int FileAssociationMimeApps::GroupStart() const
{
    for (int i = 0; i < FLines.size(); ++i)
        if (FLines[i].trimmed() == kGroup)
            return i;
    return -1;
}

int FileAssociationMimeApps::GroupEnd(int groupStart) const
{
    int i = groupStart + 1;
    while (i < FLines.size() && !IsGroupHeader(FLines[i]))
        ++i;
    return i;
}

int FileAssociationMimeApps::FindEntry(const QString &mimeType) const
{
    const int start = GroupStart();
    if (start < 0)
        return -1;
    const int end = GroupEnd(start);
    for (int i = start + 1; i < end; ++i)
        if (EntryKey(FLines[i]) == mimeType)
            return i;
    return -1;
}

QString FileAssociationMimeApps::Default(const QString &mimeType) const
{
    const int i = FindEntry(mimeType);
    if (i < 0)
        return QString();
    const QString &line = FLines[i];
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

bool FileAssociationMimeApps::IsDefault(const QString &mimeType, const QString &desktopId) const
{
    // For "korvane.desktop;other.desktop;" the first id decides. An empty value, or one of only
    // semicolons, gives false.
    const QStringList ids = Default(mimeType).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return !ids.isEmpty() && ids.first().trimmed() == desktopId;
}

void FileAssociationMimeApps::SetDefault(const QString &mimeType, const QString &value)
{
    const int i = FindEntry(mimeType);
    if (value.isEmpty()) {
        if (i >= 0)
            FLines.removeAt(i);
        return;
    }
    const QString line = mimeType + QLatin1Char('=') + value;
    if (i >= 0) {
        FLines[i] = line;
        return;
    }
    int start = GroupStart();
    if (start < 0) {
        // A blank line separates the new group from a last line that has text.
        if (!FLines.isEmpty() && !FLines.last().trimmed().isEmpty())
            FLines.append(QString());
        FLines.append(kGroup);
        start = FLines.size() - 1;
    }
    // After the group's last entry, before the blank lines that separate it from the next.
    int at = GroupEnd(start);
    // Example: with lines header, "x=a", "", the insert goes at index 2, just after "x=a".
    while (at > start + 1 && FLines[at - 1].trimmed().isEmpty())
        --at;
    FLines.insert(at, line);
}

QString FileAssociationMimeApps::Text() const
{
    // No lines gives an empty text, which keeps a missing file equal to an unchanged one.
    return FLines.isEmpty() ? QString() : FLines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

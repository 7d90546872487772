#pragma once
#include "DirectoryAttributes.h"

#include <QByteArray>
#include <QLocale>
#include <QTimeZone>

#include <vector>

// The text a directory attribute's raw values show as, by the attribute's syntax.
namespace DirectoryValueText {

// How dates read: the user's short date and long time, file times in the local zone.
struct TTimeFormat
{
    QLocale Locale;
    QTimeZone Zone = QTimeZone::systemTimeZone();
};

// All values of one attribute: a single-valued one shows its first value, a
// multi-valued one every value joined by CR LF; memberOf shows each group's name.
QString Text(const TDirectoryAttribute &Attribute, const std::vector<QByteArray> &Values, const TTimeFormat &Format);

// One value by syntax. Text that does not fit its syntax gives an empty text.
QString ValueText(TDirectorySyntax Syntax, const QByteArray &Value, const TTimeFormat &Format);

// A file time (100 ns units since 1601-01-01 UTC) in the format's zone; 0 and the
// largest value mean "never" and give an empty text; a value before 1601 gives 1601-01-01.
QString FileTimeText(qint64 Value, const TTimeFormat &Format);

// The initials of a given name: "Анна Мария" → "А.М.".
QString NameAbbreviation(const QString &GivenName);

} // namespace DirectoryValueText

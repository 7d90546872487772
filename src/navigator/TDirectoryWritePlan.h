#pragma once
#include <QString>
#include <QStringList>

#include <vector>

class TDBRecordCache;
class THostDirectorySource;

// What "Сохранить изменения а AD" would write: the pending "ad_" edits of the
// inventory, grouped by the directory object of each record's user (found by the
// record's "nUserLogin" in the directory information), and the edits that cannot be
// written, each with its reason. Built on the main thread; the writing happens
// elsewhere, so the plan holds copies only.
struct TDirectoryWritePlan
{
    // Values are inventory text: each is capped, and so is their number.
    static constexpr int kMaxValueBytes = 4096;
    static constexpr int kMaxValues = 256;

    struct TAttribute
    {
        QString Name;       // the directory's spelling, from the attribute table
        QStringList Values; // one per line of the cell; none: the attribute is cleared
        QStringList Records;
    };
    struct TObject
    {
        QString Dn;
        std::vector<TAttribute> Attributes;
    };
    struct TSkipped
    {
        QString Record;
        QString Field;
        QString Reason;
    };

    std::vector<TObject> Objects;
    std::vector<TSkipped> Skipped;

    static TDirectoryWritePlan Collect(const TDBRecordCache &Cache, const THostDirectorySource *Directory);
    // A cell's value as attribute values: one per non-empty line.
    static QStringList SplitValues(const QString &Value);
    // A value as the user is shown it: quoted, with quotes, backslashes, control
    // characters and line separators spelled out, so a value cannot pass for a line
    // of the listing.
    static QString Shown(const QString &Value);
    // The same without the quotes (record names in the listing).
    static QString Escaped(const QString &Value);

    int AttributeCount() const;
    bool IsEmpty() const { return Objects.empty(); }
    // The listing the user confirms: each object, then its attributes and values.
    QString Text() const;
    // The edits left out, one a line.
    QString SkippedText() const;
};

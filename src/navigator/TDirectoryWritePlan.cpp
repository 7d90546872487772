/*
 * Turns the cache's pending edits into a plan. Collect walks each changed record's fields in index
 * order and keeps those with the "ad_" prefix. It checks the attribute, then the values, then the
 * user's directory object, and either records the first problem in Skipped or passes the edit to a
 * TCollector. The collector merges edits by object and attribute, and DropConflicts removes
 * attributes whose records disagree, along with any objects left empty. Text, SkippedText, Shown
 * and Escaped render the plan, spelling out control and direction characters.
 */
#include "navigator/TDirectoryWritePlan.h"

#include "hosts/DirectoryAttributes.h"
#include "hosts/THostDirectorySource.h"
#include "navigator/TDBRecordCache.h"
#include "platform/LdapDirectoryWriter.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

const QString kPrefix = QStringLiteral("ad_");

const TDirectoryAttribute *FindAttribute(const QString &Name)
{
    // The first entry whose name matches case-insensitively is returned, so "ad_mail" and
    // "ad_Mail" find the same attribute. The result is null when none matches.
    for (const TDirectoryAttribute &attribute : DirectoryAttributes())
        if (attribute.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return &attribute;
    return nullptr;
}

// Why the field cannot be written as the attribute, or empty when it can. Values
// shown converted (times, byte strings, flags) would go back in their converted
// form and corrupt the attribute.
QString AttributeProblem(const TDirectoryAttribute *Attribute)
{
    // The checks run in this order, and the first problem found is the one reported.
    if (!Attribute || !platform::LdapDirectoryWriter::IsAttributeName(Attribute->Name))
        return QStringLiteral("это не атрибут каталога из таблицы атрибутов");
    // "ad_ou" holds the first OU of the object's name, not the attribute; and the
    // object's name is what the writes are aimed by, never a value to write.
    if (Attribute->Name == QLatin1String("ou") || Attribute->Name == QLatin1String("distinguishedName"))
        return QStringLiteral("значение составлено программой из имени объекта и не записывается");
    // Only the text and integer syntaxes pass this check.
    if (Attribute->Syntax != tdsText && Attribute->Syntax != tdsInteger)
        return QStringLiteral("значение атрибута показывается в преобразованном виде и не записывается");
    return {};
}

QString ValuesProblem(const QStringList &Values)
{
    // The length limit counts UTF-8 bytes, not characters. For example, 2100 Cyrillic letters take
    // 4200 bytes and fail, and 257 lines fail on their count alone.
    if (Values.size() > TDirectoryWritePlan::kMaxValues)
        return QStringLiteral("больше %1 значений").arg(TDirectoryWritePlan::kMaxValues);
    for (const QString &value : Values)
        if (value.toUtf8().size() > TDirectoryWritePlan::kMaxValueBytes)
            return QStringLiteral("значение длиннее %1 байт").arg(TDirectoryWritePlan::kMaxValueBytes);
    return {};
}

// The object of the record's user, or empty with the reason.
QString UserDn(const TDBRecordCache &Cache, const TDBRecord &Record, const THostDirectorySource *Directory,
               QString &Problem)
{
    // The login is trimmed, so a login made only of spaces counts as missing.
    const QString login = Record.Value(Cache.UserLoginField()).trimmed();
    if (login.isEmpty()) {
        Problem = QStringLiteral("у записи не указан пользователь (nUserLogin)");
        return {};
    }
    QString dn;
    // The user's object is the login's "ad_distinguishedName" value in the directory information.
    // With a null Directory, every edit is skipped as not found.
    if (!Directory || !Directory->FindValue(login, kPrefix + QStringLiteral("distinguishedName"), dn)) {
        Problem = QStringLiteral("пользователь %1 не найден в каталоге").arg(TDirectoryWritePlan::Shown(login));
        return {};
    }
    // A value that was found must also have the form of an LDAP name before any write is aimed at
    // it.
    if (!platform::LdapDirectoryWriter::IsDistinguishedName(dn)) {
        Problem = QStringLiteral("у пользователя %1 нет имени объекта LDAP").arg(TDirectoryWritePlan::Shown(login));
        return {};
    }
    return dn;
}

// Collects attributes by object; two records of one user asking for different
// values of one attribute leave it out altogether (which one is meant is unknown).
class TCollector
{
public:
    explicit TCollector(TDirectoryWritePlan &Plan) : FPlan(Plan) {}

    void Add(const QString &Dn, const QString &Attribute, const QStringList &Values, const QString &Record,
             const QString &Field)
    {
        // Objects are keyed by the lowercased DN, so names differing only in case merge. The
        // object keeps the first spelling seen.
        const QString objectKey = Dn.toLower();
        auto object = FObjects.constFind(objectKey);
        if (object == FObjects.constEnd()) {
            // FObjects maps each key to its index in Plan.Objects. Add only appends, so the stored
            // indices stay valid.
            object = FObjects.insert(objectKey, int(FPlan.Objects.size()));
            FPlan.Objects.push_back({Dn, {}});
        }
        std::vector<TDirectoryWritePlan::TAttribute> &attributes = FPlan.Objects[size_t(*object)].Attributes;
        for (TDirectoryWritePlan::TAttribute &known : attributes) {
            // Names come from the attribute table's spelling, so two fields that resolve to one
            // attribute meet here.
            if (known.Name != Attribute)
                continue;
            // A conflict is only noted here, and every record is still collected. DropConflicts
            // can then skip them all. For example, r1 asking "a" and r2 asking "b" for one user's
            // mail skips both.
            if (known.Values != Values)
                FConflicts.insert(objectKey + QLatin1Char('\n') + Attribute);
            known.Records << Record;
            // The field name is kept for each record and attribute pair, for the skip line that a
            // conflict may need.
            FFields.insert(Record + QLatin1Char('\n') + Attribute, Field);
            return;
        }
        attributes.push_back({Attribute, Values, {Record}});
        FFields.insert(Record + QLatin1Char('\n') + Attribute, Field);
    }

    void DropConflicts()
    {
        for (TDirectoryWritePlan::TObject &object : FPlan.Objects) {
            auto &attributes = object.Attributes;
            for (auto it = attributes.begin(); it != attributes.end();) {
                // The key is rebuilt from the kept DN spelling. Lowercasing makes it equal the key
                // that Add stored.
                if (!FConflicts.contains(object.Dn.toLower() + QLatin1Char('\n') + it->Name)) {
                    ++it;
                    continue;
                }
                for (const QString &record : it->Records)
                    FPlan.Skipped.push_back({record, FFields.value(record + QLatin1Char('\n') + it->Name),
                                             QStringLiteral("у записей одного пользователя разные значения")});
                // erase returns the next element, so the iterator is not advanced in this case.
                it = attributes.erase(it);
            }
        }
        // Objects whose attributes all conflicted leave the plan, so IsEmpty reflects only
        // writable edits.
        std::erase_if(FPlan.Objects, [](const TDirectoryWritePlan::TObject &o) { return o.Attributes.empty(); });
    }

private:
    TDirectoryWritePlan &FPlan;
    QHash<QString, int> FObjects;
    QSet<QString> FConflicts;
    QHash<QString, QString> FFields;
};

} // namespace

TDirectoryWritePlan TDirectoryWritePlan::Collect(const TDBRecordCache &Cache, const THostDirectorySource *Directory)
{
    TDirectoryWritePlan plan;
    TCollector collector(plan);
    // Each change pairs a record name with its changed field indices. Records that Find cannot
    // locate are passed over.
    for (auto change = Cache.Changes().constBegin(); change != Cache.Changes().constEnd(); ++change) {
        const TDBRecord *record = Cache.Find(change.key());
        if (!record)
            continue;
        QList<int> fields(change.value().constBegin(), change.value().constEnd());
        // The fields are sorted, so the listing and the skipped lines follow field order whatever
        // order the container gives.
        std::sort(fields.begin(), fields.end());
        for (int field : fields) {
            const QString name = Cache.FieldName(field);
            if (!name.startsWith(kPrefix))
                continue;
            const TDirectoryAttribute *attribute = FindAttribute(name.mid(kPrefix.size()));
            QString problem = AttributeProblem(attribute);
            // The user's object is looked up only after the attribute and its values pass. A
            // record without a login is therefore reported for the earlier problem first.
            const QStringList values = SplitValues(record->Value(field));
            if (problem.isEmpty())
                problem = ValuesProblem(values);
            QString dn;
            if (problem.isEmpty())
                dn = UserDn(Cache, *record, Directory, problem);
            if (!problem.isEmpty())
                plan.Skipped.push_back({record->Name, name, problem});
            else
                collector.Add(dn, attribute->Name, values, record->Name, name);
        }
    }
    collector.DropConflicts();
    return plan;
}

QStringList TDirectoryWritePlan::SplitValues(const QString &Value)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    // Any form of line break splits, and empty lines are dropped. "a\r\n\r\nb" gives two values,
    // and a blank cell gives none, which clears the attribute.
    return Value.split(lineBreak, Qt::SkipEmptyParts);
}

QString TDirectoryWritePlan::Shown(const QString &Value) { return QLatin1Char('"') + Escaped(Value) + QLatin1Char('"'); }

QString TDirectoryWritePlan::Escaped(const QString &Value)
{
    QString shown;
    for (QChar c : Value) {
        const char16_t u = c.unicode();
        // Quotes and backslashes get a backslash, so a value cannot end the quoted span early.
        if (u == u'"' || u == u'\\')
            shown += QLatin1Char('\\') + c;
        else if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029 ||
                 (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            shown += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

int TDirectoryWritePlan::AttributeCount() const
{
    int count = 0;
    for (const TObject &object : Objects)
        count += int(object.Attributes.size());
    return count;
}

QString TDirectoryWritePlan::Text() const
{
    QStringList lines;
    for (const TObject &object : Objects) {
        lines << Shown(object.Dn);
        for (const TAttribute &attribute : object.Attributes) {
            // The record names are joined first and escaped as one string.
            const QString records = QStringLiteral("    (записи: %1)").arg(Escaped(attribute.Records.join(QStringLiteral(", "))));
            if (attribute.Values.isEmpty()) {
                // With no values, the whole attribute is to be emptied.
                lines << QStringLiteral("    %1: удалить все значения").arg(attribute.Name) << records;
                continue;
            }
            lines << QStringLiteral("    %1 = %2").arg(attribute.Name, Shown(attribute.Values.first()));
            // The indent is four spaces, the name, then " = ", so each further value lines up
            // under the first value's opening quote. For "mail" it is 4 + 4 + 3 = 11 spaces.
            const QString indent(attribute.Name.size() + 7, QLatin1Char(' '));
            for (qsizetype i = 1; i < attribute.Values.size(); ++i)
                lines << indent + Shown(attribute.Values.at(i));
            lines << records;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QString TDirectoryWritePlan::SkippedText() const
{
    QStringList lines;
    for (const TSkipped &skipped : Skipped)
        lines << QStringLiteral("%1, %2: %3").arg(Escaped(skipped.Record), skipped.Field, skipped.Reason);
    return lines.join(QLatin1Char('\n'));
}

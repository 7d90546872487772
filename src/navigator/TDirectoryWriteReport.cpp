/*
 * Write carries out the plan. It gets a login, opens an LDAP writer, and replaces each planned
 * attribute object by object. Each result goes into Written or Failed, and progress is reported
 * after each one. Error and Cancelled record why a run stopped early. Text builds the closing
 * summary from this report and the plan.
 */
#include "navigator/TDirectoryWriteReport.h"

#include "navigator/TDirectoryWritePlan.h"
#include "platform/LdapDirectoryWriter.h"

#include <QSet>

TDirectoryWriteReport TDirectoryWriteReport::Write(const TDirectoryWritePlan &Plan, const TLoginSource &Login,
                                                   const TProgress &Progress,
                                                   const platform::Directory::CancelCheck &Cancelled)
{
    TDirectoryWriteReport report;
    // A missing login source and one that gives no login both end here, before any connection is
    // made.
    std::optional<platform::DirectoryLogin> login = Login ? Login() : std::nullopt;
    if (!login) {
        report.Error = QStringLiteral("каталог не настроен или нет учетных данных для входа в него");
        return report;
    }
    platform::LdapDirectoryWriter writer(std::move(*login));
    const platform::DirectoryOutcome opened = writer.Open(Cancelled);
    if (opened.status != platform::DirectoryOutcome::Status::Done) {
        // If the open fails without being cancelled, Cancelled stays false and Error holds the
        // writer's reason.
        report.Cancelled = opened.status == platform::DirectoryOutcome::Status::Cancelled;
        report.Error = opened.error;
        return report;
    }
    const int total = Plan.AttributeCount();
    int done = 0;
    for (const TDirectoryWritePlan::TObject &object : Plan.Objects) {
        for (const TDirectoryWritePlan::TAttribute &attribute : object.Attributes) {
            // Cancellation is checked before each attribute. An interrupted run stops mid-object,
            // and what it already wrote stays in Written.
            if (Cancelled && Cancelled()) {
                report.Cancelled = true;
                return report;
            }
            // An empty reason means success. Every planned value set is passed whole, an empty one
            // included.
            const QString reason = writer.Replace(object.Dn, attribute.Name, attribute.Values);
            (reason.isEmpty() ? report.Written : report.Failed).push_back({object.Dn, attribute.Name, reason});
            if (Progress)
                Progress(++done, total);
        }
    }
    return report;
}

QString TDirectoryWriteReport::Text(const TDirectoryWritePlan &Plan) const
{
    QStringList lines;
    if (!Error.isEmpty())
        lines << QStringLiteral("Ничего не записано: %1").arg(TDirectoryWritePlan::Escaped(Error));
    if (Cancelled)
        lines << QStringLiteral("Запись прервана.");
    QSet<QString> objects;
    for (const TAttribute &written : Written)
        objects.insert(written.Dn.toLower());
    // For example, 4 of 5 planned attributes written to 2 objects reads as 4 (2) of 5. The fifth
    // then shows under Failed, unless the run stopped first.
    lines << QStringLiteral("Записано атрибутов: %1 (объектов каталога: %2) из %3.")
                 .arg(Written.size())
                 .arg(objects.size())
                 .arg(Plan.AttributeCount());
    if (!Failed.empty()) {
        // The empty string adds a blank line before each section.
        lines << QString() << QStringLiteral("Каталог не принял:");
        for (const TAttribute &failed : Failed)
            lines << QStringLiteral("%1 %2: %3")
                         .arg(TDirectoryWritePlan::Shown(failed.Dn), failed.Attribute,
                              TDirectoryWritePlan::Escaped(failed.Reason));
    }
    if (!Plan.Skipped.empty())
        lines << QString() << QStringLiteral("Не записывались:") << Plan.SkippedText();
    return lines.join(QLatin1Char('\n'));
}

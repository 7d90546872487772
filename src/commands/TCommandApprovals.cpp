/*
 * Remembers which commands the user has approved as SHA-256 hex digests of each command's short
 * format text, kept as one string list in the settings. Approved only reads that list; Approve
 * adds the digest once and writes the whole list back.
 */
#include "commands/TCommandApprovals.h"

#include "core/TSConf.h"
#include "project/TFileExec.h"

#include <QCryptographicHash>
#include <QStringList>

namespace {

const QString kSetting = QStringLiteral("ApprovedCommands");

} // namespace

TCommandApprovals::TCommandApprovals(TSConf &Settings) : FSettings(Settings) {}

QByteArray TCommandApprovals::Hash(const TFileExec &Exec)
{
    // Two commands with the same short format text share one approval, and any change to that text
    // gives a new digest.
    return QCryptographicHash::hash(Exec.ShortFormatStr().toUtf8(), QCryptographicHash::Sha256).toHex();
}

bool TCommandApprovals::Approved(const TFileExec &Exec) const
{
    const QStringList known = FSettings.GetValue(kSetting, static_cast<const QStringList *>(nullptr));
    return known.contains(QString::fromLatin1(Hash(Exec)));
}

void TCommandApprovals::Approve(const TFileExec &Exec)
{
    QStringList known = FSettings.GetValue(kSetting, static_cast<const QStringList *>(nullptr));
    const QString hash = QString::fromLatin1(Hash(Exec));
    if (!known.contains(hash))
        known << hash;
    FSettings.SetValue(kSetting, known);
}

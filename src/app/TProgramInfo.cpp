/*
 * Returns the program's fixed version text and reads its web addresses and start-page links from
 * TSConf settings, passing built-in defaults to GetValue. Each link setting holds a caption and an
 * address joined by a bar.
 */
#include "app/TProgramInfo.h"

#include "core/TSConf.h"

QString TProgramInfo::VersionText()
{
    return QStringLiteral("Korvane v1.0 beta 1");
}

QString TProgramInfo::ForumUrl()
{
    return TSConf::Instance().GetValue(QStringLiteral("ForumURL"), "https://halvo.org/forum/");
}

QString TProgramInfo::HomePageUrl()
{
    return TSConf::Instance().GetValue(QStringLiteral("HomePageURL"), "https://halvo.org/korvane/");
}

QList<TProgramInfo::Link> TProgramInfo::ProgramLinks()
{
    static const char *const defaults[] = {
        "NodeLedger — учёт компьютеров и пользователей|https://halvo.org/nodeledger/",
        "NodeLedger Lite — сервер для небольших сетей|https://halvo.org/nodeledger-lite/",
        "Все программы Halvo|https://halvo.org/programs/",
    };
    QList<Link> links;
    for (int i = 0; i < 3; ++i) {
        const QString stored = TSConf::Instance().GetValue(QStringLiteral("ProgramLink%1").arg(i + 1), defaults[i]);
        // The last bar splits the caption from the address, so a caption may itself contain bars.
        // A value with no bar, or one that starts with its only bar (index 0), gives no link, so
        // the list can hold fewer than three.
        const int bar = stored.lastIndexOf(QLatin1Char('|'));
        if (bar > 0)
            links.append({stored.left(bar), stored.mid(bar + 1)});
    }
    return links;
}

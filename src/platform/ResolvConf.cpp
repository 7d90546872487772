/*
 * Reads the resolver configuration and keeps its name servers, domain and search list, parsing
 * line by line with comments removed.
 */
#include "ResolvConf.h"

#include <QFile>
#include <QRegularExpression>

ResolvConf ResolvConf::Read(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // resolv.conf is small; a hostile huge file is not read past 64 KiB.
    return Parse(QString::fromUtf8(file.read(64 * 1024)));
}

ResolvConf ResolvConf::Parse(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    ResolvConf conf;
    for (const QString &rawLine : text.split(QLatin1Char('\n'))) {
        // Text after # or ; is dropped, so "nameserver host # note" keeps two words. Lines with
        // fewer than two words are skipped.
        const QString line = rawLine.section(QLatin1Char('#'), 0, 0).section(QLatin1Char(';'), 0, 0).trimmed();
        const QStringList words = line.split(blanks, Qt::SkipEmptyParts);
        if (words.size() < 2)
            continue;
        const QString &keyword = words.first();
        // Name servers accumulate in file order. For domain and search, only the last line seen is
        // kept.
        if (keyword == QLatin1String("nameserver"))
            conf.FNameservers << words.at(1);
        else if (keyword == QLatin1String("domain")) {
            conf.FDomain = words.at(1);
        } else if (keyword == QLatin1String("search"))
            conf.FSearch = words.mid(1); // the last search line wins, as in the resolver
    }
    return conf;
}

/*
 * Turns a batch of node transitions into notification text, and one transition into a
 * tab-separated log line. Compose names each node through the caller's NameOf and falls back to
 * the address. A single change gets a fixed title and its one name. Otherwise the title and the
 * body get one part per direction, with downs first, and NamesText limits how many names each list
 * shows.
 */
#include "alerts/TAlertText.h"

#include <QDateTime>
#include <QStringList>

namespace {

QString NamesText(const QStringList &names)
{
    // The list is cut at kNamesShown names. With 11 names, the first 8 are shown and a final part
    // counts the other 3.
    QStringList shown = names.mid(0, TAlertText::kNamesShown);
    if (names.size() > TAlertText::kNamesShown)
        shown << QStringLiteral("и ещё %1").arg(names.size() - TAlertText::kNamesShown);
    return shown.join(QStringLiteral(", "));
}

} // namespace

TAlertText TAlertText::Compose(const QVector<TNodeTransition> &Batch,
                               const std::function<QString(const QString &Ip)> &NameOf)
{
    const auto name = [&](const QString &ip) {
        const QString n = NameOf ? NameOf(ip) : QString();
        return n.isEmpty() ? ip : n;
    };
    QStringList down, up;
    for (const TNodeTransition &t : Batch)
        (t.Up ? up : down) << name(t.Ip);
    // An empty batch skips this branch, so it gets only the summary prefix as its title and an
    // empty body.
    if (Batch.size() == 1)
        return {Batch.front().Up ? QStringLiteral("Узел снова в сети") : QStringLiteral("Узел не отвечает"),
                (up + down).front()};
    QStringList title, body;
    if (!down.isEmpty()) {
        title << QStringLiteral("не отвечают: %1").arg(down.size());
        body << QStringLiteral("Не отвечают: ") + NamesText(down);
    }
    if (!up.isEmpty()) {
        title << QStringLiteral("снова в сети: %1").arg(up.size());
        body << QStringLiteral("Снова в сети: ") + NamesText(up);
    }
    return {QStringLiteral("Узлы ") + title.join(QStringLiteral(", ")), body.join(QLatin1Char('\n'))};
}

QString TAlertText::Line(const TNodeTransition &Transition)
{
    return QStringLiteral("%1\t%2\t%3")
        .arg(Transition.Ip, Transition.Up ? QStringLiteral("up") : QStringLiteral("down"),
             QDateTime::fromMSecsSinceEpoch(Transition.SinceMs, Qt::UTC).toString(Qt::ISODate));
}

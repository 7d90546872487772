#pragma once
#include "alerts/TNodeTransition.h"

#include <QString>
#include <QVector>

#include <functional>

// The words of one notification for a batch of changes: one node by name, or a
// summary that counts the nodes gone down and come back and names the first few.
struct TAlertText
{
    QString Title;
    QString Body;

    // NameOf gives the text that names a node (its address when empty).
    static TAlertText Compose(const QVector<TNodeTransition> &Batch,
                              const std::function<QString(const QString &Ip)> &NameOf = {});
    // "10.0.0.5\tdown\t2026-12-16T23:10:05Z": what `korvanectl monitor` prints.
    static QString Line(const TNodeTransition &Transition);

    static constexpr int kNamesShown = 8;
};

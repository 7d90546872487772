/*
 * Hands the objects to a self-owning TTurnDeleter, whose zero-interval timer deletes one live
 * object per event-loop turn. QPointer entries turn null when something else deletes an object,
 * and those are skipped without using up a turn. Once the list is empty, the timer stops and the
 * deleter removes itself with deleteLater.
 */
#include "widgets/DeleteInTurns.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace {

class TTurnDeleter : public QObject
{
public:
    explicit TTurnDeleter(const QList<QObject *> &Objects)
    {
        for (QObject *object : Objects)
            FLeft.append(object);
        FTimer.setInterval(0);
        connect(&FTimer, &QTimer::timeout, this, [this] { DeleteNext(); });
        FTimer.start();
    }

private:
    void DeleteNext()
    {
        while (!FLeft.isEmpty())
            if (QObject *object = FLeft.takeFirst()) {
                delete object;
                break;
            }
        if (FLeft.isEmpty()) {
            FTimer.stop();
            deleteLater();
        }
    }

    QList<QPointer<QObject>> FLeft;
    QTimer FTimer;
};

} // namespace

void DeleteInTurns(const QList<QObject *> &Objects)
{
    // An empty list creates no deleter; otherwise the deleter owns itself, so the pointer is not
    // kept.
    if (!Objects.isEmpty())
        new TTurnDeleter(Objects);
}

#pragma once
#include <QList>

class QObject;

// Deletes the objects one per turn of the event loop, in the order given: freeing a
// large project's maps all at once would hold the loop up for the whole of it.
// Objects deleted meanwhile by someone else are passed over.
void DeleteInTurns(const QList<QObject *> &Objects);

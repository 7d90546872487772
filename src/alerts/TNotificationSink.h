#pragma once
#include <QString>

// Where a notification goes: the desktop's notification service, or a test's list.
class TNotificationSink
{
public:
    virtual ~TNotificationSink() = default;
    // False when it could not be shown.
    virtual bool Notify(const QString &Title, const QString &Body) = 0;
};

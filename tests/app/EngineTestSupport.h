#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QTest>

#include <functional>

// Waits, while events run, until `done` holds; false when `ms` passed first.
inline bool WaitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// Turns the window's ping engine on for one test, and off again after it.
class EngineOn
{
public:
    EngineOn() { qputenv("KORVANE_PING_ENGINE", QByteArrayLiteral("on")); }
    ~EngineOn() { qputenv("KORVANE_PING_ENGINE", QByteArrayLiteral("off")); }
};

#pragma once
#include "gobjects/TAbstractGObject.h"
#include "platform/TickCount.h"

#include <QString>

// A clock the test sets by hand; installed for the life of the object.
class FakeClock
{
public:
    explicit FakeClock(quint32 start) { Now() = start; platform::SetTickSource(&Read); }
    ~FakeClock() { platform::SetTickSource(nullptr); }
    void Set(quint32 value) { Now() = value; }
    void Advance(quint32 ms) { Now() += ms; }

private:
    static quint32 &Now()
    {
        static quint32 now = 0;
        return now;
    }
    static quint32 Read() { return Now(); }
};

// A map object that counts the repaint requests it gets from its data object.
class CountingObject : public TAbstractGObject
{
public:
    void DoDataChange() override { ++Changes; }
    int Changes = 0;
};

// A fresh address for each use: the host registry lives as long as the process.
QString UniqueName(const char *stem);

#pragma once
#include "server/TNLServerCoonnectionManager.h"

#include <functional>
#include <memory>

// Runs the main thread's events (hand-overs from workers, deferred deletes) until
// the condition holds or Ms pass; returns the condition.
bool WaitUntil(const std::function<bool()> &Condition, int Ms = 10000);

// Short bounds, so a test against a stalling peer ends in seconds.
TServerLimits TestLimits();

// A manager bound to a server, with the test's bounds; on destruction it is cut off
// and every worker is waited for, so none outlives the test.
struct ManagerFixture
{
    ManagerFixture();
    ~ManagerFixture();
    std::unique_ptr<TNLServerCoonnectionManager> Manager;
    TNLServerCoonnectionManager &M() { return *Manager; }
};

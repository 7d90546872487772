#include "LoginThrottle.h"

#include <gtest/gtest.h>

namespace ledger {
namespace {

TLoginThrottle::TPolicy Policy()
{
    return {.loginFailures = 3, .addressFailures = 5, .firstLock = 10, .longestLock = 60};
}

TEST(LoginThrottle, LocksALoginAfterItsFailuresAndDoublesTheWait)
{
    TLoginThrottle throttle(Policy());
    for (int n = 0; n < 3; ++n) {
        EXPECT_FALSE(throttle.Locked("alice", "10.0.0.1", 100)) << n;
        throttle.Failed("alice", "10.0.0.1", 100);
    }
    // Locked by name whatever the case or the address it comes from.
    EXPECT_TRUE(throttle.Locked("ALICE", "10.0.0.9", 109));
    EXPECT_FALSE(throttle.Locked("bob", "10.0.0.9", 109));
    EXPECT_FALSE(throttle.Locked("alice", "10.0.0.9", 110));
    struct Step
    {
        int64_t failedAt, lockedUntil;
    };
    // Each further failure doubles the wait, up to the ceiling.
    for (const Step &step : {Step{110, 130}, Step{130, 170}, Step{170, 230}, Step{230, 290}}) {
        throttle.Failed("alice", "10.0.0.1", step.failedAt);
        EXPECT_TRUE(throttle.Locked("alice", "10.0.0.2", step.lockedUntil - 1)) << step.failedAt;
        EXPECT_FALSE(throttle.Locked("alice", "10.0.0.2", step.lockedUntil)) << step.failedAt;
    }
    // A good login starts the count again.
    throttle.Succeeded("Alice");
    throttle.Failed("alice", "10.0.0.1", 300);
    EXPECT_FALSE(throttle.Locked("alice", "10.0.0.2", 300));
}

TEST(LoginThrottle, LocksAnAddressThatGuessesManyLogins)
{
    TLoginThrottle throttle(Policy());
    for (int n = 0; n < 5; ++n)
        throttle.Failed("user" + std::to_string(n), "10.0.0.1", 100);
    EXPECT_TRUE(throttle.Locked("someone", "10.0.0.1", 105));
    EXPECT_FALSE(throttle.Locked("someone", "10.0.0.2", 105));
    // A success of one account does not lift the address's lock.
    throttle.Succeeded("someone");
    EXPECT_TRUE(throttle.Locked("other", "10.0.0.1", 105));
    // Failures long ago are forgotten.
    TLoginThrottle quiet(Policy());
    for (int n = 0; n < 2; ++n)
        quiet.Failed("alice", "10.0.0.1", 100);
    quiet.Failed("alice", "10.0.0.1", 1000);
    EXPECT_FALSE(quiet.Locked("alice", "10.0.0.1", 1000));
}

} // namespace
} // namespace ledger

#include "LoginThrottle.h"
#include "ServerProcess.h"
#include "SqliteStorage.h"

#include <gtest/gtest.h>

namespace ledger {
namespace {

TLoginThrottle::TPolicy Policy()
{
    return {.loginFailures = 3, .addressFailures = 5, .firstLock = 10, .longestLock = 60};
}

// The counts live in a database of their own for each test.
struct TThrottleStore
{
    ledgertest::TTempDir dir;
    TSqliteStorage storage{dir.File("throttle.db")};
};

TEST(LoginThrottle, LocksALoginAfterItsFailuresAndDoublesTheWait)
{
    TThrottleStore store;
    TLoginThrottle throttle(Policy(), store.storage);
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
    TThrottleStore store;
    TLoginThrottle throttle(Policy(), store.storage);
    for (int n = 0; n < 5; ++n)
        throttle.Failed("user" + std::to_string(n), "10.0.0.1", 100);
    EXPECT_TRUE(throttle.Locked("someone", "10.0.0.1", 105));
    EXPECT_FALSE(throttle.Locked("someone", "10.0.0.2", 105));
    // A success of one account does not lift the address's lock.
    throttle.Succeeded("someone");
    EXPECT_TRUE(throttle.Locked("other", "10.0.0.1", 105));
    // Failures long ago are forgotten.
    TThrottleStore quietStore;
    TLoginThrottle quiet(Policy(), quietStore.storage);
    for (int n = 0; n < 2; ++n)
        quiet.Failed("alice", "10.0.0.1", 100);
    quiet.Failed("alice", "10.0.0.1", 1000);
    EXPECT_FALSE(quiet.Locked("alice", "10.0.0.1", 1000));
}

// Two servers on one database are one throttle: a guesser gains nothing by
// spreading guesses over them, and the quiet keys go after a while.
TEST(LoginThrottle, ServersOnOneDatabaseShareTheCounts)
{
    TThrottleStore store;
    TSqliteStorage second(store.dir.File("throttle.db"));
    TLoginThrottle one(Policy(), store.storage);
    TLoginThrottle other(Policy(), second);
    one.Failed("alice", "10.0.0.1", 100);
    other.Failed("alice", "10.0.0.2", 101);
    EXPECT_FALSE(one.Locked("alice", "10.0.0.3", 101));
    one.Failed("alice", "10.0.0.3", 102);
    EXPECT_TRUE(other.Locked("alice", "10.0.0.4", 103));
    EXPECT_EQ(second.KeyLockedUntil("l:alice"), 112);
    // Pruning keeps a lock that holds and drops what is quiet.
    store.storage.PruneFailures(105, 104);
    EXPECT_TRUE(one.Locked("alice", "10.0.0.4", 105));
    store.storage.PruneFailures(200, 199);
    EXPECT_EQ(second.KeyLockedUntil("l:alice"), 0);
    EXPECT_EQ(second.KeyLockedUntil("a:10.0.0.1"), 0);
}

} // namespace
} // namespace ledger

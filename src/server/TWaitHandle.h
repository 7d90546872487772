#pragma once
#include <condition_variable>
#include <mutex>

// A one-shot event a thread can wait on: the login thread signals it when it ends, and
// workers that must wait for a login block on it (never on a lock the main thread holds).
class TWaitHandle
{
public:
    void Signal()
    {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FSignalled = true;
        }
        FCond.notify_all();
    }
    // True when signalled; false when MaxMs ran out first (MaxMs < 0: no limit).
    bool Wait(int MaxMs = -1)
    {
        std::unique_lock<std::mutex> lock(FMutex);
        if (MaxMs < 0) {
            FCond.wait(lock, [this] { return FSignalled; });
            return true;
        }
        return FCond.wait_for(lock, std::chrono::milliseconds(MaxMs), [this] { return FSignalled; });
    }

private:
    std::mutex FMutex;
    std::condition_variable FCond;
    bool FSignalled = false;
};

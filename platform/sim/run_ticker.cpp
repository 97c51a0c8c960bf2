#include "platform/sim/run_ticker.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/sim/frame_engine.h"
#include "platform/sim/run_engine.h"
#include "platform/sim/simulator.h"

namespace sim {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t NEVER = INT64_MAX;

// The next moment, in the simulator's picoseconds, at which a module on the bus could hand
// an event to its handler; NEVER while none can.
int64_t nextHandlerEventPs(const Simulator &s)
{
    const int64_t now = s.now().count() * 1000;
    int64_t next = NEVER;
    for (const Instrument &instrument : s.instruments) {
        const Module &m = *instrument.module;
        next = std::min(next, m.personality == Personality::Universal ? nextRunEventPs(m, now)
                                                                      : nextFrameEventPs(m));
    }
    return next;
}

class Ticker {
public:
    // Events that come faster than this (a continuous run of short packets) are handed on
    // together, once per step.
    static constexpr std::chrono::milliseconds STEP{25};

    ~Ticker()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    // Under the simulator's lock, so that the moment and the plan agree.
    void reschedule(Simulator &s)
    {
        const int64_t next = s.virtualClock ? NEVER : nextHandlerEventPs(s);
        {
            std::lock_guard lock(mutex_);
            if (next >= plannedPs_)
                return;
            plannedPs_ = next;
            kicked_ = true;
        }
        if (!thread_.joinable())
            thread_ = std::thread([this, &s] { run(s); });
        wake_.notify_all();
    }

    int wakeUps() const { return wakeUps_; }

private:
    void run(Simulator &s)
    {
        auto lastTimedWake = Clock::now() - STEP;
        for (;;) {
            {
                std::lock_guard simulatorLock(s.mutex);
                int64_t next = NEVER;
                if (!s.virtualClock) {
                    advanceRuns(s);
                    next = nextHandlerEventPs(s);
                }
                std::lock_guard lock(mutex_);
                plannedPs_ = next;
                kicked_ = false;
            }
            std::unique_lock lock(mutex_);
            const auto woken = [this] { return stop_ || kicked_; };
            bool timedOut = false;
            if (plannedPs_ > NEVER - 1000) { // never, or past the clock's range
                wake_.wait(lock, woken);
            } else {
                // The simulator's clock counts from realStart in nanoseconds; the moment is
                // rounded up so that the pass finds the event already there.
                const auto at = s.realStart + std::chrono::nanoseconds((plannedPs_ + 999) / 1000);
                timedOut = !wake_.wait_until(lock, std::max(at, lastTimedWake + STEP), woken);
            }
            if (stop_)
                return;
            ++wakeUps_;
            if (timedOut)
                lastTimedWake = Clock::now();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool kicked_ = false;
    int64_t plannedPs_ = NEVER; // the moment the thread sleeps until
    std::atomic<int> wakeUps_{0};
    std::thread thread_;
};

Ticker &ticker()
{
    static Ticker instance;
    return instance;
}

} // namespace

void keepRunsTicking(Simulator &s)
{
    ticker().reschedule(s);
}

int tickerWakeUps()
{
    return ticker().wakeUps();
}

} // namespace sim

// The simulator's core, shared by its driver and VISA layers: the bus of instruments, the
// sessions, the journal, the faults, the clock and the thread that calls event handlers.
// Not for the system; tests use sim_testing.h.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sim/bus_description.h"
#include "platform/sim/module_model.h"
#include "platform/sim/sim_testing.h"

namespace sim {

struct Instrument {
    InstrumentDescription description;
    std::unique_ptr<Module> module;
};

// Calls posted to the simulator's own thread (the driver's event handlers run there).
class EventThread {
public:
    ~EventThread();
    void post(std::function<void()> work);
    void waitIdle();
    // Drops the calls not yet made; with wait, also waits for the one being made (never
    // call it with wait while holding the simulator's lock: that call may need it).
    void dropPending(bool wait);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

class Simulator {
public:
    static Simulator &instance();

    enum class SessionKind { ResourceManager, FindList, Instrument, Driver };
    struct Session {
        SessionKind kind;
        uint32_t owner = 0;             // resource manager of a find list or instrument session
        int instrument = -1;            // index into instruments
        std::vector<std::string> found; // find list: names not yet handed out
    };

    // Runs one call: brings the engines up to its moment, journals it, applies faults, and
    // runs body under the lock with the instrument that resolve names (or nullptr). Negative
    // fault: body skipped. Defined above the engines, in calls.cpp.
    int32_t call(const char *function, std::string arguments,
                 const std::function<Instrument *()> &resolve,
                 const std::function<int32_t(Instrument *)> &body);

    // Under the lock (inside call bodies and the test API):
    void ensureBus();
    void setBus(BusDescription bus);
    // An empty bus; the message goes to stderr and, with tellOperator, to the operator's
    // notices (the description named by KRU_SIM, read at the first call).
    void refuseBus(const std::string &message, bool tellOperator = false);
    Instrument *instrumentByName(const std::string &resource);
    // The test API's instrument: the bus read first; std::out_of_range when none has that name.
    Instrument &instrumentNamed(const std::string &resource);
    Instrument *instrumentOfSession(uint32_t session, bool driverOnly);
    Session *session(uint32_t id);
    uint32_t openSession(Session session);
    void closeSession(uint32_t id);
    std::chrono::nanoseconds now() const;
    // Sets event bits of the universal personality and posts the handler call.
    void raiseEvents(Instrument &instrument, uint16_t regEvents, uint16_t formEvents,
                     uint16_t faults);

    std::recursive_mutex mutex;
    bool loaded = false;
    std::vector<Instrument> instruments;
    std::map<uint32_t, Session> sessions;
    uint32_t nextSession = 1;
    // The newest JOURNAL_LIMIT calls; older ones are dropped, so that a program running all
    // day does not grow without end (KRU_SIM_JOURNAL keeps the whole record on disk).
    std::deque<JournalEntry> journal;
    int callDepth = 0; // calls made from inside a call's body keep the outer entry in place
    // The file named by KRU_SIM_JOURNAL, opened at the first call after a reset; each call
    // is appended to it as a line when it returns. A journal that cannot be opened or written
    // is told once (standard error and a platform notice) and not written again.
    std::FILE *journalFile = nullptr;
    bool journalFileOpened = false;
    void openJournalFile();
    void journalWriteFailed(int error);
    static void tellJournalProblem(const std::string &text);
    void closeJournalFile();
    struct ActiveFault {
        FaultRule rule;
        int uses = 0;
    };
    std::vector<ActiveFault> faults;
    std::string descriptionError;
    bool virtualClock = false;
    std::chrono::nanoseconds virtualNow{0};
    std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();
    EventThread events;

private:
    int32_t faultFor(const char *function, const Instrument *instrument);
};

// --- argument formatting for the journal (format in sim_testing.h) ---
namespace fmt {
struct Hex {
    uint32_t value;
};
struct Word {
    uint32_t value;
};
struct Words {
    const uint32_t *words;
    int count;
};
struct Levels {
    const double *levels;
};
struct Table {
    const uint32_t *entries;
    int count;
};
struct Buf {
    const void *pointer;
};
struct Out {
    const void *pointer;
};
struct Str {
    const char *text;
};
struct Handler {
    const void *pointer;
};

std::string one(long long value);
// A name written as it is (attribute names).
inline std::string one(const std::string &name)
{
    return name;
}
std::string one(double value);
std::string one(Hex value);
std::string one(Word value);
std::string one(Words value);
std::string one(Levels value);
std::string one(Table value);
std::string one(Buf value);
std::string one(Out value);
std::string one(Str value);
std::string one(Handler value);
template <class T>
requires std::is_integral_v<T> std::string one(T value)
{
    return one(static_cast<long long>(value));
}

template <class... Args> std::string args(const Args &...values)
{
    std::string text;
    ((text += (text.empty() ? "" : ", ") + one(values)), ...);
    return text;
}
} // namespace fmt

} // namespace sim

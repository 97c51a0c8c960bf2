/*
 * Keeps the simulated bus behind the driver calls: instruments, sessions, injected faults, the
 * clock, the journal file and a thread for posted work. The bus is read on first need by
 * ensureBus; a new bus, even the empty one after a refusal, goes in through setBus. The Simulator
 * methods take no simulator lock themselves, while the test functions at the end take it before
 * they touch the bus. The event thread has a lock of its own, so its work can be waited for
 * without holding the simulator's.
 */
#include "platform/sim/simulator.h"

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_reading.h"
#include "platform/notices.h"
#include "platform/visa.h"

namespace sim {

// ---------------------------------------------------------------------------------------
// The event thread
// ---------------------------------------------------------------------------------------
EventThread::~EventThread()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Work not yet begun is dropped, but a piece already running is finished, because the join
        // below waits for it.
        queue_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void EventThread::post(std::function<void()> work)
{
    std::lock_guard lock(mutex_);
    if (stopping_)
        return;
    queue_.push_back(std::move(work));
    // The thread starts with the first post. It blocks on mutex_ until this call returns, and then
    // finds the work queued.
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
    wake_.notify_one();
}

void EventThread::waitIdle()
{
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: run() takes the last piece off the queue before calling it,
    // and busy_ covers that time.
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void EventThread::dropPending(bool wait)
{
    std::unique_lock lock(mutex_);
    queue_.clear();
    // Called from the event thread itself, for example by a handler, the wait would never end,
    // since busy_ stays true until that very work returns.
    if (wait && std::this_thread::get_id() != thread_.get_id())
        idle_.wait(lock, [this] { return !busy_; });
    // Emptying the queue may be all that a thread in waitIdle was waiting for, and run() would not
    // wake it when nothing is running.
    idle_.notify_all();
}

void EventThread::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_)
            return;
        std::function<void()> work = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        // The work runs without mutex_, so it can post more work or drop what is pending without
        // blocking on this thread's own lock.
        lock.unlock();
        work();
        lock.lock();
        busy_ = false;
        if (queue_.empty())
            idle_.notify_all();
    }
}

// ---------------------------------------------------------------------------------------
// The simulator
// ---------------------------------------------------------------------------------------
Simulator &Simulator::instance()
{
    static Simulator simulator;
    return simulator;
}

namespace {

std::string lower(const std::string &text)
{
    std::string result = text;
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char can give for bytes above 0x7F.
    for (char &c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

uint16_t idRegisterOf(const InstrumentDescription &description)
{
    // Register-based device (class 11), A16/A24 addressing (00), manufacturer id.
    return static_cast<uint16_t>(0xC000u | (description.manufacturer & 0x0FFFu));
}

// Bus descriptions are a few lines; anything this large is not one.
constexpr std::size_t MAX_DESCRIPTION_BYTES = std::size_t{1} << 20;

// The text of the bus description file at path; else "" and why it was refused. Only a
// regular file is read, as every outside file (a named pipe with no writer would hold the
// start for ever, a device would never end), and only up to MAX_DESCRIPTION_BYTES.
std::string readDescriptionFile(const std::string &path, std::string &text)
{
    const std::string shown = printableText(path);
    const files::ReadFile file = files::openRegularFile(path);
    if (!file)
        return shown + ": the bus description cannot be read";
    char block[1 << 14];
    for (;;) {
        const std::size_t got = std::fread(block, 1, sizeof block, file.get());
        text.append(block, got);
        if (std::ferror(file.get()))
            return shown + ": the bus description cannot be read";
        // Checked after each block, so at most one block of 16 KiB beyond the limit is held in
        // memory. A file of exactly 1 MiB is accepted.
        if (text.size() > MAX_DESCRIPTION_BYTES)
            return shown + ": the bus description is over " +
                   std::to_string(MAX_DESCRIPTION_BYTES >> 20) + " MiB";
        // A short block without a read error means the end of the file. The empty result tells the
        // caller that nothing was refused.
        if (got < sizeof block)
            return "";
    }
}

} // namespace

// Reads the bus once. A refusal counts as loaded too, because refuseBus ends in setBus, so a bad
// file is reported once and not at every call. An empty KRU_SIM is treated like an unset one.
void Simulator::ensureBus()
{
    if (loaded)
        return;
    const char *path = std::getenv("KRU_SIM");
    if (path && *path) {
        std::string text;
        if (const std::string refused = readDescriptionFile(path, text); !refused.empty()) {
            refuseBus(refused, true);
            return;
        }
        ParseResult result = parseBusDescription(text, path);
        if (!result.ok) {
            refuseBus(result.error, true);
            return;
        }
        setBus(std::move(result.bus));
        return;
    }
    setBus(defaultBus());
}

void Simulator::setBus(BusDescription bus)
{
    // Sessions name their instrument by its index, so they must go before the list is rebuilt; an
    // old session would otherwise reach a different module.
    sessions.clear();
    // Does not wait for running work: the caller holds the simulator's lock, and work that needs
    // that lock could then never finish.
    events.dropPending(false);
    instruments.clear();
    for (InstrumentDescription &description : bus.instruments) {
        Instrument instrument;
        instrument.module =
            std::make_unique<Module>(description.personality, description.cabling,
                                     idRegisterOf(description), description.modelCode);
        instrument.module->run.environment = description.environment;
        instrument.module->run.reset(description.environment.undrivenHigh);
        instrument.module->flash = description.flash;
        // Moved last, because the lines above still read the description.
        instrument.description = std::move(description);
        instruments.push_back(std::move(instrument));
    }
    faults.clear();
    // Each rule starts with no uses, so its onCall counts from the moment this bus is set.
    for (FaultRule &rule : bus.faults)
        faults.push_back({std::move(rule), 0});
    descriptionError.clear();
    loaded = true;
}

void Simulator::refuseBus(const std::string &message, bool tellOperator)
{
    const std::string text = "KRU_SIM: " + message + "; the simulated bus has no instruments";
    std::cerr << text << "\n";
    if (tellOperator)
        platform::postNotice(text);
    // The order matters: setBus clears descriptionError, so the message is stored after it.
    setBus(BusDescription{});
    descriptionError = message;
}

Instrument *Simulator::instrumentByName(const std::string &resource)
{
    // Names are compared without regard to case, and the first match wins.
    for (Instrument &instrument : instruments)
        if (lower(instrument.description.resource) == lower(resource))
            return &instrument;
    return nullptr;
}

Instrument &Simulator::instrumentNamed(const std::string &resource)
{
    ensureBus();
    Instrument *instrument = instrumentByName(resource);
    if (!instrument)
        throw std::out_of_range("no instrument " + resource + " on the simulated bus");
    return *instrument;
}

Simulator::Session *Simulator::session(uint32_t id)
{
    const auto found = sessions.find(id);
    return found == sessions.end() ? nullptr : &found->second;
}

// Gives the instrument behind a session, or nullptr. A driver session passes in both modes, an
// instrument session only when driverOnly is false, and a resource manager session in neither.
Instrument *Simulator::instrumentOfSession(uint32_t id, bool driverOnly)
{
    const Session *s = session(id);
    if (!s || s->instrument < 0)
        return nullptr;
    if (s->kind != SessionKind::Driver && (driverOnly || s->kind != SessionKind::Instrument))
        return nullptr;
    return &instruments[static_cast<std::size_t>(s->instrument)];
}

uint32_t Simulator::openSession(Session s)
{
    // Ids count upwards and a closed one is not handed out again, so a stale id finds no session;
    // resetSimulator starts again at 1.
    const uint32_t id = nextSession++;
    sessions.emplace(id, std::move(s));
    return id;
}

void Simulator::closeSession(uint32_t id)
{
    const Session *s = session(id);
    if (!s)
        return;
    // Closing a resource manager also closes the sessions opened through it, found by their owner
    // id.
    if (s->kind == SessionKind::ResourceManager) {
        for (auto it = sessions.begin(); it != sessions.end();)
            it = it->second.owner == id ? sessions.erase(it) : std::next(it);
    }
    sessions.erase(id);
}

std::chrono::nanoseconds Simulator::now() const
{
    if (virtualClock)
        return virtualNow;
    // The steady clock is used so that a change of the system's time cannot move the runs
    // backwards.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                realStart);
}

// Returns the status to inject into this call, or 0 for none. A rule that names a resource does
// not match a call without an instrument.
int32_t Simulator::faultFor(const char *function, const Instrument *instrument)
{
    int32_t status = 0;
    for (ActiveFault &fault : faults) {
        const FaultRule &rule = fault.rule;
        if (rule.function != "*" && rule.function != function)
            continue;
        if (!rule.resource.empty() &&
            (!instrument || lower(instrument->description.resource) != lower(rule.resource)))
            continue;
        // Every matching rule counts the call, even when an earlier one has already supplied the
        // status. With rules for onCall 1 and 2 on one function, the first call raises both counts
        // to 1 and takes the first status; the second call raises them to 2 and takes the second.
        ++fault.uses;
        if (status == 0 && (rule.onCall == 0 || rule.onCall == fault.uses))
            status = rule.status;
    }
    return status;
}

namespace {

// The journal file at path open for appending; nullptr when it is anything but a regular file
// (a named pipe with no reader would hold the first call for ever) or a link to nothing.
std::FILE *openJournal(const char *path)
{
    // With O_NONBLOCK, opening a pipe that has no reader fails at once instead of waiting. O_CREAT
    // is left out so that the first attempt creates nothing.
    int fd = ::open(path, O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    struct stat entry {};
    // ENOENT also comes from a link whose target is absent; lstat succeeds on such a link, and no
    // file is created through it. O_EXCL makes the open fail if something has appeared at the path
    // in between.
    if (fd < 0 && errno == ENOENT && ::lstat(path, &entry) != 0)
        fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    std::FILE *file = nullptr;
    // The type is checked on the open descriptor, so it is that of the file really opened. Once
    // fdopen succeeds the stream owns the descriptor; in the other cases it is closed here and
    // file stays null.
    if (::fstat(fd, &entry) != 0 || !S_ISREG(entry.st_mode) || !(file = ::fdopen(fd, "a")))
        ::close(fd);
    return file;
}

} // namespace

void Simulator::openJournalFile()
{
    if (journalFileOpened)
        return;
    // Set before the attempt, so that a journal that cannot be opened is reported once and not
    // retried at each call.
    journalFileOpened = true;
    const char *path = std::getenv("KRU_SIM_JOURNAL");
    if (!path || !*path)
        return;
    journalFile = openJournal(path);
    if (!journalFile)
        tellJournalProblem("KRU_SIM_JOURNAL: " + printableText(path) +
                           ": the journal cannot be written; the calls are not recorded");
}

void Simulator::journalWriteFailed(int error)
{
    std::fclose(journalFile);
    journalFile = nullptr; // told once: the calls that follow are not written
    const char *path = std::getenv("KRU_SIM_JOURNAL");
    tellJournalProblem("KRU_SIM_JOURNAL: " + printableText(path ? path : "") +
                       ": the journal cannot be written (" + std::strerror(error) +
                       "); the calls are no longer recorded");
}

void Simulator::tellJournalProblem(const std::string &text)
{
    std::cerr << text << "\n";
    platform::postNotice(text);
}

void Simulator::closeJournalFile()
{
    if (journalFile)
        std::fclose(journalFile);
    // Clearing both lets the next openJournalFile read KRU_SIM_JOURNAL afresh.
    journalFile = nullptr;
    journalFileOpened = false;
}

// ---------------------------------------------------------------------------------------
// Journal formatting
// ---------------------------------------------------------------------------------------
namespace fmt {

namespace {
std::string printf(const char *format, auto... values)
{
    // snprintf cuts off whatever does not fit; the number formats used here stay far below 64
    // characters.
    char text[64];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}
} // namespace

std::string one(long long value)
{
    return std::to_string(value);
}

std::string one(double value)
{
    // Twelve significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3.
    return printf("%.12g", value);
}

std::string one(Hex value)
{
    return printf("0x%" PRIX32, value.value);
}

std::string one(Word value)
{
    // Padded to eight digits, so 0x1F becomes 0x0000001F here but 0x1F as a Hex.
    return printf("0x%08" PRIX32, value.value);
}

std::string one(Words value)
{
    if (!value.words)
        return "NULL";
    std::string text = "{";
    for (int i = 0; i < value.count; ++i)
        text += (i ? ", " : "") + one(Word{value.words[i]});
    return text + "}";
}

std::string one(Levels value)
{
    if (!value.levels)
        return "NULL";
    std::string text = "{";
    for (int i = 0; i < 4; ++i)
        text += (i ? ", " : "") + one(value.levels[i]);
    return text + "}";
}

std::string one(Table value)
{
    if (!value.entries)
        return "NULL";
    // The count is the caller's own argument and may be wrong; outside this range the entries are
    // not read at all. A count of 0 gives {}.
    if (value.count > KRUDRV_MAX_PACKETS || value.count < 0)
        return "<buf>";
    std::string text = "{";
    for (int i = 0; i < value.count; ++i)
        text += (i ? ", " : "") + std::to_string(value.entries[i]);
    return text + "}";
}

std::string one(Buf value)
{
    return value.pointer ? "<buf>" : "NULL";
}

std::string one(Out value)
{
    return value.pointer ? "<out>" : "NULL";
}

std::string one(Str value)
{
    // The null check must come first, since building a std::string from a null pointer is
    // undefined.
    return value.text ? "\"" + std::string(value.text) + "\"" : "NULL";
}

std::string one(Handler value)
{
    return value.pointer ? "<handler>" : "NULL";
}

} // namespace fmt

// ---------------------------------------------------------------------------------------
// The test side
// ---------------------------------------------------------------------------------------
namespace {

Simulator &simulator()
{
    return Simulator::instance();
}

} // namespace

bool loadBusDescription(const std::string &text, const std::string &sourceName)
{
    Simulator &s = simulator();
    std::lock_guard lock(s.mutex);
    ParseResult result = parseBusDescription(text, sourceName);
    if (!result.ok) {
        s.refuseBus(result.error);
        return false;
    }
    s.setBus(std::move(result.bus));
    return true;
}

bool loadBusDescriptionFile(const std::string &path)
{
    std::string text;
    if (const std::string refused = readDescriptionFile(path, text); !refused.empty()) {
        Simulator &s = simulator();
        // Locked only in this branch, because loadBusDescription takes the lock itself.
        std::lock_guard lock(s.mutex);
        s.refuseBus(refused);
        return false;
    }
    return loadBusDescription(text, path);
}

void useDefaultBus()
{
    Simulator &s = simulator();
    std::lock_guard lock(s.mutex);
    s.setBus(defaultBus());
}

std::string lastDescriptionError()
{
    Simulator &s = simulator();
    std::lock_guard lock(s.mutex);
    return s.descriptionError;
}

std::vector<InstrumentDescription> instruments()
{
    Simulator &s = simulator();
    std::lock_guard lock(s.mutex);
    s.ensureBus();
    std::vector<InstrumentDescription> result;
    for (const Instrument &instrument : s.instruments)
        result.push_back(instrument.description);
    return result;
}

void resetSimulator()
{
    Simulator &s = simulator();
    // Waits for a running handler call before taking the lock, since that call may need the lock
    // to finish. The second drop, under the lock, removes what was posted in between.
    s.events.dropPending(true);
    std::lock_guard lock(s.mutex);
    s.events.dropPending(false);
    s.sessions.clear();
    // Destroying the modules clears the module pointer in their mailboxes, which has to happen
    // under the lock.
    s.instruments.clear();
    s.loaded = false;
    s.nextSession = 1;
    s.journal.clear();
    s.faults.clear();
    s.descriptionError.clear();
    s.virtualClock = false;
    s.virtualNow = std::chrono::nanoseconds{0};
    s.closeJournalFile();
}

std::vector<JournalEntry> journal()
{
    Simulator &s = simulator();
    std::lock_guard lock(s.mutex);
    return {s.journal.begin(), s.journal.end()};
}

std::vector<std::string> journalTexts()
{
    std::vector<std::string> texts;
    for (const JournalEntry &entry : journal())
        texts.push_back(entry.text());
    return texts;
}

void clearJournal()
{
    Simulator &s = simulator();
    std::lock_guard lock(s.mutex);
    s.journal.clear();
}

void injectFault(const std::string &function, int32_t status, int onCall,
                 const std::string &resource)
{
    Simulator &s = simulator();
    std::lock_guard lock(s.mutex);
    // The bus must be loaded first: a later first load would go through setBus, which clears the
    // faults and with them this one.
    s.ensureBus();
    s.faults.push_back({FaultRule{resource, function, status, onCall}, 0});
}

void clearFaults()
{
    Simulator &s = simulator();
    std::lock_guard lock(s.mutex);
    // Rules that came with the bus description are dropped as well.
    s.faults.clear();
}

void useVirtualClock()
{
    Simulator &s = simulator();
    std::lock_guard lock(s.mutex);
    if (!s.virtualClock) {
        // The time is taken before the flag is set, because now() returns virtualNow from then on.
        // The virtual clock so continues from the present time, and a repeated call leaves it
        // alone.
        s.virtualNow = s.now();
        s.virtualClock = true;
    }
}

std::chrono::nanoseconds now()
{
    Simulator &s = simulator();
    std::lock_guard lock(s.mutex);
    return s.now();
}

UniversalState universalState(const std::string &resource)
{
    std::lock_guard lock(simulator().mutex);
    return simulator().instrumentNamed(resource).module->universal;
}

void setUniversalState(const std::string &resource, const UniversalState &state)
{
    std::lock_guard lock(simulator().mutex);
    // Replaces the settings only; the phases and packet tables in the module's run stay as they
    // are.
    simulator().instrumentNamed(resource).module->universal = state;
}

HandlerConfig handlerConfig(const std::string &resource)
{
    std::lock_guard lock(simulator().mutex);
    return simulator().instrumentNamed(resource).module->handler;
}

Personality personality(const std::string &resource)
{
    std::lock_guard lock(simulator().mutex);
    return simulator().instrumentNamed(resource).module->personality;
}

void setPersonality(const std::string &resource, Personality newPersonality)
{
    std::lock_guard lock(simulator().mutex);
    simulator().instrumentNamed(resource).module->personality = newPersonality;
}

std::span<uint32_t> registrationRam(const std::string &resource)
{
    // The lock covers only the lookup, not later use of the span. Do not keep the span across a
    // change of bus or a reset, which destroys the module.
    std::lock_guard lock(simulator().mutex);
    return simulator().instrumentNamed(resource).module->registrationRam.words();
}

std::span<uint32_t> formingData(const std::string &resource)
{
    std::lock_guard lock(simulator().mutex);
    return simulator().instrumentNamed(resource).module->formingData.words();
}

std::span<uint32_t> formingMask(const std::string &resource)
{
    std::lock_guard lock(simulator().mutex);
    return simulator().instrumentNamed(resource).module->formingMask.words();
}

void raiseEvents(const std::string &resource, uint16_t regEvents, uint16_t formEvents,
                 uint16_t faults)
{
    Simulator &s = simulator();
    std::lock_guard lock(s.mutex);
    s.raiseEvents(s.instrumentNamed(resource), regEvents, formEvents, faults);
}

void waitHandlersIdle()
{
    // Called without the simulator's lock, which the pending work may need. A handler must not
    // call this, as it would wait for its own return.
    simulator().events.waitIdle();
}

} // namespace sim

/*
 * Checks the simulated driver from a caller's side: how calls are journalled in memory and in a
 * file, how injected faults and bus descriptions change what they return, and how events, status
 * texts and the virtual clock behave. Tests on the Calls fixture use its open session through
 * handle; those outside it that make calls reset the simulator first and open their own. The
 * journal, the faults, the notices and KRU_SIM_JOURNAL are shared by the whole process, so the
 * order of setting, resetting and clearing matters. A table built from KRU_ALL_CALLS lets two
 * tests run over the whole list of calls.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/driver_calls.h"
#include "platform/notices.h"
#include "platform/visa.h"
#include "sim_fixture.h"

namespace {

using Calls = SimSession;

// The whole journal is compared, so it must hold nothing from the fixture's own opening of the
// session when the body starts.
TEST_F(Calls, JournalRecordsEveryCallWithItsArguments)
{
    std::vector<uint32_t> buffer(200); // 100 periods of two words
    uint32_t *data = buffer.data();
    const uint32_t periods[2] = {100, 5}, cycles[2] = {1, 2};
    const uint32_t code[2] = {0, 0x80000000}, mask[2] = {0xFFFFFFFF, 0xFFFFFFFF};
    const double levels[4] = {5.0, 0.0, 3.3, 2.5};
    int16_t mode = 0, infinite = 0, step = 0;
    krudrv_write_allData(handle, 1, 100, 0, data);
    // The null pointer makes this call fail. It must still be recorded, as NULL and with its error
    // status, which is checked through entries[1] below.
    krudrv_read_dataKF(handle, 2, 0, data, nullptr);
    krudrv_config_mode(handle, 2, 2, periods, cycles);
    krudrv_config_trigger(handle, 3, code, mask);
    krudrv_config_Uout(handle, levels);
    krudrv_synhro_gener(handle, 1, 0, 1, 0, 3.0e-8);
    krudrv_set_mode_Q(handle, 1, &mode, &infinite, &step);
    // The lambda captures nothing, so it converts to a plain C function pointer; the journal can
    // show only that a handler was given, not which one.
    krudrv_config_handler(
        handle, [](int32_t, uint16_t, uint16_t, uint16_t) {}, 31, 15, 3);
    krudrv_config_handler(handle, nullptr, 31, 15, 3);
    ViUInt16 value = 0;
    // The driver's handle also serves as the VISA session, so register access and driver calls
    // land in one journal in the order they were made.
    viIn16(static_cast<ViSession>(handle), VI_A16_SPACE, 0x08, &value);
    viOut32(static_cast<ViSession>(handle), VI_A24_SPACE, 0x27C, 0xABC);
    viOut16(static_cast<ViSession>(handle), VI_A16_SPACE, 0x08, 0xA);
    krudrv_close(handle);

    // The texts fix the format: input buffers are <buf>, output pointers <out>, and small arrays
    // are written out. Offsets are unpadded hex, a 32-bit register value has eight digits (0xABC
    // becomes 0x00000ABC), a 16-bit one has no padding (0xA), and a double drops needless zeros
    // (5.0 becomes 5).
    const std::vector<std::string> expected = {
        "krudrv_write_allData(" + std::to_string(handle) + ", 1, 100, 0, <buf>)",
        "krudrv_read_dataKF(" + std::to_string(handle) + ", 2, 0, <buf>, NULL)",
        "krudrv_config_mode(" + std::to_string(handle) + ", 2, 2, {100, 5}, {1, 2})",
        "krudrv_config_trigger(" + std::to_string(handle) +
            ", 3, {0x00000000, 0x80000000}, {0xFFFFFFFF, 0xFFFFFFFF})",
        "krudrv_config_Uout(" + std::to_string(handle) + ", {5, 0, 3.3, 2.5})",
        "krudrv_synhro_gener(" + std::to_string(handle) + ", 1, 0, 1, 0, 3e-08)",
        "krudrv_set_mode_Q(" + std::to_string(handle) + ", 1, <out>, <out>, <out>)",
        "krudrv_config_handler(" + std::to_string(handle) + ", <handler>, 31, 15, 3)",
        "krudrv_config_handler(" + std::to_string(handle) + ", NULL, 31, 15, 3)",
        "viIn16(" + std::to_string(handle) + ", 1, 0x8, <out>)",
        "viOut32(" + std::to_string(handle) + ", 2, 0x27C, 0x00000ABC)",
        "viOut16(" + std::to_string(handle) + ", 1, 0x8, 0xA)",
        "krudrv_close(" + std::to_string(handle) + ")",
    };
    EXPECT_EQ(sim::journalTexts(), expected);
    const auto entries = sim::journal();
    EXPECT_EQ(entries[0].status, 0);
    EXPECT_EQ(entries[1].status, KRUDRV_ERROR_NULL_POINTER);
    sim::clearJournal();
    EXPECT_TRUE(sim::journal().empty());
}

TEST_F(Calls, JournalKeepsTheNewestCallsUpToItsLimit)
{
    // A program polling all day must not grow the journal without end.
    sim::clearJournal();
    int16_t mode = 0;
    // The argument alternates between 0 and 1, so neighbouring entries differ and a window shifted
    // by one call shows up. The query after the loop makes JOURNAL_LIMIT + 6 calls in all.
    for (std::size_t i = 0; i < sim::JOURNAL_LIMIT + 5; ++i)
        krudrv_set_synhro_mode(handle, static_cast<uint16_t>(i % 2));
    krudrv_set_synhro_mode_Q(handle, &mode);
    const auto entries = sim::journal();
    // This must stop the test on a wrong size, because the lines below index the entries.
    ASSERT_EQ(entries.size(), sim::JOURNAL_LIMIT);
    EXPECT_EQ(entries.back().text(),
              "krudrv_set_synhro_mode_Q(" + std::to_string(handle) + ", <out>)");
    // The oldest kept is call 7 of the loop (index 6): six calls were dropped.
    EXPECT_EQ(entries.front().text(), "krudrv_set_synhro_mode(" + std::to_string(handle) + ", 0)");
    // Index 7 of the loop, hence the argument 1: the entries that remain are still in call order.
    EXPECT_EQ(entries[1].text(), "krudrv_set_synhro_mode(" + std::to_string(handle) + ", 1)");
}

TEST(CallsSearch, JournalOfTheSearch)
{
    // The session numbers expected below (1, 3 and 4) count from a freshly reset simulator.
    sim::resetSimulator();
    ViSession rm = 0;
    ViFindList list = 0;
    ViUInt32 count = 0;
    char name[VI_FIND_BUFLEN];
    viOpenDefaultRM(&rm);
    // The first match is written to name and passed to viOpen unchanged, so the journal's third
    // line also shows which instrument the search found first.
    viFindRsrc(rm, "?*VXI[0-9]*::?*INSTR", &list, &count, name);
    ViSession vi = 0;
    viOpen(rm, name, VI_NULL, VI_NULL, &vi);
    ViInt16 slot = 0;
    viGetAttribute(vi, VI_ATTR_SLOT, &slot);
    viClose(vi);
    int32_t handle = 0;
    krudrv_init("VXI0::24::INSTR", 1, 1, &handle);
    const std::vector<std::string> expected = {
        "viOpenDefaultRM(<out>)",
        "viFindRsrc(1, \"?*VXI[0-9]*::?*INSTR\", <out>, <out>, <out>)",
        "viOpen(1, \"VXI0::0::INSTR\", 0, 0, <out>)",
        "viGetAttribute(3, VI_ATTR_SLOT, <out>)",
        "viClose(3)",
        "krudrv_init(\"VXI0::24::INSTR\", 1, 1, <out>)",
    };
    EXPECT_EQ(sim::journalTexts(), expected);
    // Driver sessions and VISA sessions draw on one series of numbers, and the closed session 3 is
    // not given out again.
    EXPECT_EQ(handle, 4);
}

// Opens the file anew each time, so it sees only what has reached the file by then. A missing or
// empty file gives no lines.
std::vector<std::string> linesOf(const std::filesystem::path &path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

TEST(CallsJournalFile, EachCallIsAppendedToTheFileAsItReturns)
{
    // The process number keeps test runs that go on at the same time from sharing a file.
    const std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / ("kru_journal_" + std::to_string(::getpid()));
    {
        // The inner block closes this stream, so the earlier line is in the file before the
        // simulator appends to it.
        std::ofstream earlier(path);
        earlier << "an earlier run\n";
    }
    ::setenv("KRU_SIM_JOURNAL", path.c_str(), 1);
    sim::resetSimulator();
    // The count of 1 puts the fault on the first call only. The status is written as unsigned hex
    // and cast, because 0xBFFC0801 is negative as an int32_t.
    sim::injectFault("krudrv_config_preTrig", static_cast<int32_t>(0xBFFC0801u), 1);
    int32_t handle = 0;
    krudrv_init("VXI0::24::INSTR", 1, 1, &handle);
    // Written at once, not at the end of the run.
    EXPECT_EQ(linesOf(path), (std::vector<std::string>{
                                 "an earlier run",
                                 "krudrv_init(\"VXI0::24::INSTR\", 1, 1, <out>) = 0",
                             }));
    // Two equal calls: the first meets the fault and is logged with 0xBFFC0801, the second
    // succeeds and is logged with 0.
    krudrv_config_preTrig(handle, 1);
    krudrv_config_preTrig(handle, 1);
    const auto lines = linesOf(path);
    // One earlier line, the init and two calls make four; the check must stop the test here, since
    // lines[2] and lines[3] are read next.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "krudrv_config_preTrig(" + std::to_string(handle) + ", 1) = 0xBFFC0801");
    EXPECT_EQ(lines[3], "krudrv_config_preTrig(" + std::to_string(handle) + ", 1) = 0");
    ::unsetenv("KRU_SIM_JOURNAL");
    sim::resetSimulator();
    krudrv_init("VXI0::24::INSTR", 1, 1, &handle);
    EXPECT_EQ(linesOf(path).size(), 4u); // no file named: nothing written
    std::filesystem::remove(path);
}

TEST(CallsJournalFile, AJournalThatCannotBeWrittenIsReportedAndTheCallsStillWork)
{
    ::setenv("KRU_SIM_JOURNAL", ::testing::TempDir().c_str(), 1); // a folder
    sim::resetSimulator();
    // The result is dropped on purpose: the notices are compared as an exact list below, and one
    // left from before would spoil it.
    platform::takeNotices();
    ::testing::internal::CaptureStderr();
    int32_t handle = 0;
    EXPECT_EQ(krudrv_init("VXI0::24::INSTR", 1, 1, &handle), KRUDRV_SUCCESS);
    // A second call after the journal was refused: the exact comparison of the printed text below
    // shows that the message is not repeated for it.
    EXPECT_EQ(krudrv_config_preTrig(handle, 1), KRUDRV_SUCCESS);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    const std::string text = "KRU_SIM_JOURNAL: " + ::testing::TempDir() +
                             ": the journal cannot be written; the calls are not recorded";
    EXPECT_EQ(printed, text + "\n");
    EXPECT_EQ(platform::takeNotices(), std::vector<std::string>{text});
    ::unsetenv("KRU_SIM_JOURNAL");
    sim::resetSimulator();
}

// A journal that is not a regular file is refused at once, as a folder is: a named pipe with
// no reader would hold the first call for ever; a link to nothing is not followed.
TEST(CallsJournalFile, OnlyARegularFileIsTakenForTheJournal)
{
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                         ("kru_journals_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    // The link's target is relative, so it stands for folder / "missing". Opening it for writing
    // in the usual way would create that file, which is checked after the loop.
    std::filesystem::create_symlink("missing", folder / "dangling");
    for (const std::string &path :
         {(folder / "pipe").string(), std::string("/dev/null"), (folder / "dangling").string()}) {
        SCOPED_TRACE(path);
        ::setenv("KRU_SIM_JOURNAL", path.c_str(), 1);
        sim::resetSimulator();
        platform::takeNotices();
        ::testing::internal::CaptureStderr();
        int32_t handle = 0;
        // With a pipe that has no reader, a plain blocking open for writing would hang in this
        // call instead of failing.
        EXPECT_EQ(krudrv_init("VXI0::24::INSTR", 1, 1, &handle), KRUDRV_SUCCESS);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(platform::takeNotices(),
                  std::vector<std::string>{"KRU_SIM_JOURNAL: " + path +
                                           ": the journal cannot be written; the calls are not "
                                           "recorded"});
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    ::unsetenv("KRU_SIM_JOURNAL");
    sim::resetSimulator();
    std::filesystem::remove_all(folder);
}

// A journal that stops taking lines (a full disk; here the file size limit) is told once, with
// the system's reason, and the calls go on unrecorded.
TEST(CallsJournalFile, AFailedJournalWriteIsToldOnce)
{
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) /
                                       ("kru_journal_full_" + std::to_string(::getpid()));
    // An earlier run's lines up to near the limit (which the captured standard error's file
    // stays under).
    constexpr std::size_t LIMIT = 4096;
    // The temporary stream closes at the end of the statement. It leaves 3996 dashes and a
    // newline, so 99 bytes remain below the limit. The init line takes 48 and, with a one-digit
    // handle, each krudrv_config_preTrig line takes 32, so the journal runs out at the second of
    // those calls.
    std::ofstream(path) << std::string(LIMIT - 100, '-') << "\n";
    ::setenv("KRU_SIM_JOURNAL", path.c_str(), 1);
    sim::resetSimulator();
    platform::takeNotices();
    // By default SIGXFSZ ends the process when a write passes the file size limit. Ignored, it
    // lets the write fail with the error whose text is "File too large".
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Only the soft limit is lowered. The hard limit stays as it was, so the old soft limit can be
    // set again without privileges.
    rlimit limited = old;
    limited.rlim_cur = LIMIT;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    ::testing::internal::CaptureStderr();
    int32_t handle = 0;
    // Results are only collected while the limit is lowered and standard error is captured. An
    // ASSERT that returned from here would leave both in force for later tests.
    const int32_t opened = krudrv_init("VXI0::24::INSTR", 1, 1, &handle);
    int32_t answered = 0;
    for (int call = 0; call < 10; ++call)
        answered += krudrv_config_preTrig(handle, 1) == KRUDRV_SUCCESS;
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // The limit covers every file the process writes, so it is lifted before the checks, whose
    // reports may need to be written.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
    EXPECT_EQ(opened, KRUDRV_SUCCESS);
    EXPECT_EQ(answered, 10);
    const std::string text = "KRU_SIM_JOURNAL: " + path.string() +
                             ": the journal cannot be written (File too large); the calls are no "
                             "longer recorded";
    EXPECT_EQ(printed, text + "\n");
    EXPECT_EQ(platform::takeNotices(), std::vector<std::string>{text});
    // Not an exact size: the line that failed may have been left out or cut short.
    EXPECT_LE(std::filesystem::file_size(path), LIMIT);
    ::unsetenv("KRU_SIM_JOURNAL");
    sim::resetSimulator();
    std::filesystem::remove(path);
}

// An argument of each parameter type, for a call made to be failed by a fault: the session
// for the handle, zero for the other numbers, an empty text, no handler, and one zeroed
// buffer for every pointer, large enough for what any call writes with these arguments.
template <class T> T sampleArgument(int32_t handle)
{
    // Static storage starts zeroed, but what a call writes stays there for later calls. There is
    // one buffer for each type T, so two parameters of the same pointer type get the same address.
    // The alignment suits elements of up to eight bytes.
    alignas(8) static unsigned char scratch[1 << 16];
    if constexpr (std::is_pointer_v<T>) {
        using Pointee = std::remove_pointer_t<T>;
        // Function pointers are sorted out first, as a data buffer is no function to call. if
        // constexpr compiles only the branch that fits T, so the others need not be valid for it.
        if constexpr (std::is_function_v<Pointee>)
            return nullptr;
        else if constexpr (std::is_same_v<Pointee, const char>)
            return "";
        else
            return reinterpret_cast<T>(scratch);
    } else if constexpr (std::is_same_v<T, int32_t>) {
        // Each int32_t parameter gets the session number, including one that is not a handle.
        return handle;
    } else {
        // Value initialisation, which gives zero for the number types.
        return T{};
    }
}

// Deduces the parameter types from the function pointer and makes one sample argument for each, so
// that functions of different signatures can be stored and called alike with just a handle. Only
// functions returning int32_t match.
template <class... Parameters>
std::function<int32_t(int32_t)> sampleCall(int32_t (*function)(Parameters...))
{
    return [function](int32_t handle) { return function(sampleArgument<Parameters>(handle)...); };
}

// Whether a call takes a C event handler.
template <class... Parameters> constexpr bool takesHandler(int32_t (*)(Parameters...))
{
    // A fold over the parameters: one function pointer among them is enough, and a function
    // without parameters gives false.
    return (std::is_function_v<std::remove_pointer_t<Parameters>> || ...);
}

// One call of the driver, with its name as both the fault injection and the journal spell it.
struct CallRow {
    std::string name;
    std::string binding;
    bool takesHandler;
    std::function<int32_t(int32_t)> call;
};

// Every row of the list of calls, with a call of its function.
std::vector<CallRow> everyCall()
{
// The # operator turns the function's name and its binding into text, while &function supplies the
// type from which the two templates work out the parameters. A new row in KRU_ALL_CALLS is thus
// covered without a change here.
#define KRU_CALL_ROW(function, binding)                                                            \
    CallRow{#function, #binding, takesHandler(&function), sampleCall(&function)},
    return {KRU_ALL_CALLS(KRU_CALL_ROW)};
#undef KRU_CALL_ROW
}

TEST(CallsList, EveryCallIsOneAFaultMayNameAndHasABindingUnlessItTakesAHandler)
{
    const std::vector<CallRow> calls = everyCall();
    // The loop indexes both lists together, so equal sizes must be certain first.
    ASSERT_EQ(calls.size(), sim::functionNames().size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(calls[i].name);
        // The order must agree too, not only the set of names.
        EXPECT_EQ(calls[i].name, sim::functionNames()[i]);
        // An equality of two conditions, so it works both ways: a call with a handler must say
        // NO_BINDING, and a call without one must not.
        EXPECT_EQ(calls[i].binding == "NO_BINDING", calls[i].takesHandler);
    }
}

// The simulator has each call of the list, records it under its name and fails it through
// the fault that names it.
TEST_F(Calls, AnySingleCallCanBeMadeToFailWithTheBusError)
{
    for (const CallRow &row : everyCall()) {
        SCOPED_TRACE(row.name);
        sim::clearJournal();
        sim::injectFault(row.name, KRUDRV_ERROR_BUS, 1);
        // The injected error comes back before the call does its work, so even a closing call
        // leaves the session open for the second use below.
        EXPECT_EQ(row.call(handle), KRUDRV_ERROR_BUS);
        const auto entries = sim::journal();
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.back().function, row.name);
        EXPECT_EQ(entries.back().status, KRUDRV_ERROR_BUS);
        // Only the first use fails.
        sim::clearJournal();
        // The sample arguments may well be refused, so any status but the injected one will do.
        EXPECT_NE(row.call(handle), KRUDRV_ERROR_BUS);
        ASSERT_FALSE(sim::journal().empty());
        EXPECT_EQ(sim::journal().front().function, row.name);
        sim::clearFaults();
        // A call that ended the session (krudrv_close, viClose) leaves the next a new one.
        int32_t personality = 0;
        // A query serves as the probe for a live session. It must come after clearFaults, or a
        // fault still set could be taken for the answer.
        if (krudrv_mModuleType_Q(handle, &personality) == KRUDRV_ERROR_INVALID_HANDLE) {
            ASSERT_EQ(krudrv_init(kModule.c_str(), 1, 1, &handle), KRUDRV_SUCCESS);
        }
    }
}

TEST_F(Calls, FailedCallChangesNothingAndTheNthCallFails)
{
    // The 2 picks the second call: the first sets mode 2, the second asks for 4 and gets -77, and
    // the third sets 1.
    sim::injectFault("krudrv_set_mode", -77, 2);
    EXPECT_EQ(krudrv_set_mode(handle, 1, 2, 0, 0), 0);
    EXPECT_EQ(krudrv_set_mode(handle, 1, 4, 0, 0), -77);
    EXPECT_EQ(krudrv_set_mode(handle, 1, 1, 1, 0), 0);
    EXPECT_EQ(sim::universalState(kModule).direction[0].exchangeMode, 1);
    sim::injectFault("krudrv_set_mode", -77);
    EXPECT_EQ(krudrv_set_mode(handle, 1, 2, 0, 0), -77);
    // The refused call asked for mode 2; the 1 set by the last successful call is still there.
    EXPECT_EQ(sim::universalState(kModule).direction[0].exchangeMode, 1);
    // A warning is returned after the call has done its work.
    sim::clearFaults();
    // A positive status is a warning: unlike -77 above, it lets mode 2 be stored and is then
    // returned in place of 0.
    sim::injectFault("krudrv_set_mode", 0x3FFC0901);
    EXPECT_EQ(krudrv_set_mode(handle, 1, 2, 0, 0), 0x3FFC0901);
    EXPECT_EQ(sim::universalState(kModule).direction[0].exchangeMode, 2);
}

TEST(CallsInit, InitFailuresAndWarnings)
{
    sim::resetSimulator();
    // Three instruments for three outcomes: a model that is not accepted, an init that fails and
    // an init that warns. Fault statuses may be given in hex or decimal; 1073482001 is 0x3FFC0911,
    // positive and so a warning.
    ASSERT_TRUE(sim::loadBusDescription("instrument VXI0::0::INSTR slot=0 model=0xFF0\n"
                                        "instrument VXI0::24::INSTR slot=2\n"
                                        "instrument VXI0::25::INSTR slot=3\n"
                                        "fault VXI0::24::INSTR krudrv_init 0xBFFF0038\n"
                                        "fault VXI0::25::INSTR krudrv_init 1073482001 call=1\n"));
    // Starts at a value other than 0, so that the check after the first failure proves that init
    // cleared it.
    int32_t handle = 55;
    EXPECT_EQ(krudrv_init("VXI0::9::INSTR", 1, 1, &handle), KRUDRV_ERROR_RSRC_NFOUND);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(krudrv_init("VXI0::0::INSTR", 1, 1, &handle), KRUDRV_ERROR_NOT_KRU);
    EXPECT_EQ(krudrv_init("VXI0::24::INSTR", 1, 1, &handle), KRUDRV_ERROR_BUS);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(krudrv_init("VXI0::25::INSTR", 1, 1, &handle), 1073482001);
    EXPECT_NE(handle, 0); // a warning leaves the session open
    int32_t personality = -1;
    EXPECT_EQ(krudrv_mModuleType_Q(handle, &personality), 0);
    EXPECT_EQ(krudrv_close(handle), 0);
    EXPECT_EQ(krudrv_mModuleType_Q(handle, &personality), KRUDRV_ERROR_INVALID_HANDLE);
    // 0 is what a failed init leaves in the handle, and calls refuse it as a session.
    EXPECT_EQ(krudrv_reset(0), KRUDRV_ERROR_INVALID_HANDLE);
}

TEST(CallsInit, DeadModuleAnswersNothing)
{
    sim::resetSimulator();
    ASSERT_TRUE(sim::loadBusDescription("instrument VXI0::24::INSTR slot=2\n"
                                        "fault VXI0::24::INSTR * 0xBFFF0038\n"));
    ViSession rm = 0;
    ASSERT_EQ(viOpenDefaultRM(&rm), VI_SUCCESS);
    ViSession vi = 0;
    // The * in the description covers VISA calls to this address as well as driver calls. Opening
    // the resource manager still works, as it concerns no single instrument.
    EXPECT_EQ(viOpen(rm, "VXI0::24::INSTR", VI_NULL, VI_NULL, &vi), VI_ERROR_BERR);
    int32_t handle = 0;
    EXPECT_EQ(krudrv_init("VXI0::24::INSTR", 1, 1, &handle), KRUDRV_ERROR_BUS);
}

TEST_F(Calls, NotImplementedStatusHasItsText)
{
    char text[KRUDRV_TEXT_SIZE] = {};
    ASSERT_EQ(krudrv_error_message(handle, KRUDRV_ERROR_NOT_IMPLEMENTED, text), 0);
    EXPECT_STREQ(text, "Функция не реализована данным модулем");
}

TEST(CallsStatus, EveryStatusHasATextAndNamedCodesAreInTheTable)
{
    sim::resetSimulator();
    std::vector<int32_t> seen;
    for (const sim::StatusText &entry : sim::statusTable()) {
        SCOPED_TRACE(entry.name);
        EXPECT_NE(std::string(entry.text), "");
        // Compared with the codes seen so far, since a repeated code would make the text for a
        // status ambiguous.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), entry.status), 0) << "duplicate code";
        seen.push_back(entry.status);
        char text[KRUDRV_TEXT_SIZE];
        // Handle 0: looking up a text needs no open session.
        EXPECT_EQ(krudrv_error_message(0, entry.status, text), KRUDRV_SUCCESS);
        EXPECT_STREQ(text, entry.text);
    }
    // Codes that callers use by name; each must be found in the table, while the loop above covers
    // only what the table already holds.
    const int32_t named[] = {
        KRUDRV_SUCCESS,
        KRUDRV_ERROR_BUS,
        KRUDRV_ERROR_RSRC_NFOUND,
        KRUDRV_ERROR_NOT_IMPLEMENTED,
        KRUDRV_ERROR_INVALID_HANDLE,
        KRUDRV_ERROR_WRONG_MODE,
        KRUDRV_ERROR_SELF_TEST,
        KRUDRV_ERROR_TEST_SYNC,
        KRUDRV_ERROR_TEST_CHANNELS,
        KRUDRV_ERROR_TEST_CONTROLLER,
        KRUDRV_ERROR_TEST_VIDEO_LOW,
        KRUDRV_ERROR_TEST_VIDEO_HIGH,
        KRUDRV_ERROR_NOT_KRU,
        KRUDRV_ERROR_DIRECTION,
        KRUDRV_ERROR_EXCHANGE_MODE,
        KRUDRV_ERROR_FLAG,
        KRUDRV_ERROR_PACKET_COUNT,
        KRUDRV_ERROR_PACKET_PERIODS,
        KRUDRV_ERROR_PACKET_CYCLES,
        KRUDRV_ERROR_PACKET_TOTAL,
        KRUDRV_ERROR_CLOCK_SOURCE,
        KRUDRV_ERROR_PERIOD_RANGE,
        KRUDRV_ERROR_PERIOD,
        KRUDRV_ERROR_TRIGGER_SOURCE,
        KRUDRV_ERROR_LEVEL,
        KRUDRV_ERROR_END_STATE,
        KRUDRV_ERROR_INPUT,
        KRUDRV_ERROR_SYNC_MODE,
        KRUDRV_ERROR_EVENT_MASK,
        KRUDRV_ERROR_RAM_RANGE,
        KRUDRV_ERROR_NULL_POINTER,
        KRUDRV_WARN_UNKNOWN_STATUS,
        KRUDRV_ERROR_FLASH_MISMATCH,
        KRUDRV_ERROR_FLASH_OTHER_MODE,
        VI_SUCCESS,
        VI_ERROR_INV_OBJECT,
        VI_ERROR_RSRC_NFOUND,
        VI_ERROR_INV_EXPR,
        VI_ERROR_NSUP_ATTR,
        VI_ERROR_BERR,
        VI_ERROR_INV_SPACE,
        VI_ERROR_INV_OFFSET,
        VI_ERROR_NSUP_WIDTH,
        VI_ERROR_NULL_POINTER,
    };
    for (const int32_t status : named)
        EXPECT_NE(sim::findStatus(status), nullptr) << std::hex << status;
    EXPECT_EQ(static_cast<uint32_t>(KRUDRV_ERROR_BUS), 0xBFFF0038u);
    EXPECT_LT(KRUDRV_ERROR_BUS, 0);

    char text[KRUDRV_TEXT_SIZE];
    // An unknown code still gets a text, built from its 32-bit pattern: -12345 is 0xFFFFCFC7. The
    // warning status tells the caller that the code was not in the table.
    EXPECT_EQ(krudrv_error_message(0, -12345, text), KRUDRV_WARN_UNKNOWN_STATUS);
    EXPECT_STREQ(text, "Неизвестный код состояния 0xFFFFCFC7");
}

TEST_F(Calls, HandlerIsCalledFromTheSimulatorsThreadWithEnabledEvents)
{
    // Written on the simulator's thread and read on the test's. The plain thread id is read only
    // after waitHandlersIdle.
    struct Seen {
        std::atomic<int> calls{0};
        std::atomic<int32_t> handle{0};
        std::atomic<uint16_t> reg{0}, form{0}, faults{0};
        std::thread::id thread;
    };
    // Static, because the handler must be a plain function pointer and so cannot capture a local
    // object.
    static Seen seen;
    const auto handler = [](int32_t h, uint16_t reg, uint16_t form, uint16_t faults) {
        seen.thread = std::this_thread::get_id();
        seen.handle = h;
        seen.reg = reg;
        seen.form = form;
        seen.faults = faults;
        // A handler may call the driver from its thread.
        uint16_t state = 0;
        // This would hang if the simulator held a lock that the call needs while it runs the
        // handler.
        krudrv_status_Q(h, 1, &state, nullptr, nullptr);
        // Counted last, so whoever sees the new count also sees the values stored before it.
        ++seen.calls;
    };
    ASSERT_EQ(krudrv_config_handler(handle, handler, 0x1F, 0x0F, 0x3), 0);
    uint32_t installed = 0, reg = 0, form = 0, faults = 0;
    ASSERT_EQ(krudrv_config_handler_Q(handle, &installed, &reg, &form, &faults), 0);
    EXPECT_EQ(installed, 1u);
    EXPECT_EQ(reg, 0x1Fu);
    EXPECT_EQ(faults, 0x3u);

    // Each word is cut to its mask: 0x22 & 0x1F is 0x02, 0x01 & 0x0F is 0x01, and 0x0102 & 0x3 is
    // 0x02.
    sim::raiseEvents(kModule, 0x22, 0x01, 0x0102);
    sim::waitHandlersIdle();
    EXPECT_EQ(seen.calls, 1);
    EXPECT_NE(seen.thread, std::this_thread::get_id());
    EXPECT_EQ(seen.handle, handle);
    EXPECT_EQ(seen.reg, 0x02); // bit 5 is not an event the handler enabled
    EXPECT_EQ(seen.form, 0x01);
    EXPECT_EQ(seen.faults, 0x02);
    // The event stays in the status word until it is cleared.
    uint16_t events = 0;
    ASSERT_EQ(krudrv_status_Q(handle, 1, nullptr, &events, nullptr), 0);
    // The status word keeps bit 5 too: the mask limits what the handler is given, not what is
    // recorded.
    EXPECT_EQ(events, 0x22);
    // Clears only the bits named for each word; 0x22 without 0x02 leaves 0x20.
    ASSERT_EQ(krudrv_reset_status(handle, 1, 2, 3), 0);
    ASSERT_EQ(krudrv_status_Q(handle, 1, nullptr, &events, nullptr), 0);
    EXPECT_EQ(events, 0x20);

    // Events the masks do not enable, and events after removal, call nothing.
    sim::raiseEvents(kModule, 0x20, 0, 0);
    ASSERT_EQ(krudrv_config_handler(handle, nullptr, 0x1F, 0x0F, 0x3), 0);
    sim::raiseEvents(kModule, 0x1F, 0x0F, 0x3);
    // Without this wait a wrongly delivered event could arrive after the count was checked.
    sim::waitHandlersIdle();
    EXPECT_EQ(seen.calls, 1);
}

TEST(CallsClock, VirtualClockMovesOnlyWhenAdvanced)
{
    sim::resetSimulator();
    sim::useVirtualClock();
    // Two readings with no advance between them must be equal, which a running clock would not
    // promise.
    const auto start = sim::now();
    EXPECT_EQ(sim::now(), start);
    sim::advanceClock(std::chrono::milliseconds(200));
    EXPECT_EQ(sim::now() - start, std::chrono::milliseconds(200));
}

TEST(CallsRevision, RevisionTextsWithAndWithoutSession)
{
    sim::resetSimulator();
    // Both buffers start as "x", so an empty instrument text proves that the call wrote it.
    char driver[KRUDRV_TEXT_SIZE] = "x", instrument[KRUDRV_TEXT_SIZE] = "x";
    EXPECT_EQ(krudrv_revision_query(0, driver, instrument), 0);
    EXPECT_STREQ(driver, "Драйвер КРЮ (имитатор) 1.0.0");
    EXPECT_STREQ(instrument, "");
    int32_t handle = 0;
    ASSERT_EQ(krudrv_init("VXI0::24::INSTR", 1, 1, &handle), 0);
    // Only an open session has an instrument to describe; the driver's own text is also given for
    // handle 0.
    EXPECT_EQ(krudrv_revision_query(handle, driver, instrument), 0);
    EXPECT_STREQ(instrument, "КРЮ, универсальный режим, контроллеры 1.0");
}

} // namespace

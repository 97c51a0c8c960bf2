// The simulated frame engine: output frame memory and its output timing, reception at the two
// frequencies with its sources, the memory-full event, received frame files, the handlers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

#include "platform/driver.h"
#include "platform/files.h"
#include "platform/sim/frame_engine.h"
#include "platform/sim/frame_testing.h"
#include "platform/sim/sim_testing.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/save_targets.h"

using namespace std::chrono_literals;

namespace {

// Reads the whole file in binary mode, so no byte is translated. A file that cannot be opened
// gives an empty vector rather than an exception, and the comparison in the calling test then
// fails.
std::vector<uint8_t> bytesOf(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test an empty folder of its own and an open session on one video module. Time stands
// on the virtual clock, so a test moves it with advanceClock and a 250 s frame costs no real
// waiting.
class FrameEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number keeps test processes that run at the same time out of each other's
        // folder.
        folder = std::filesystem::temp_directory_path() /
                 ("kru_frame_engine_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        sim::resetSimulator();
        useBus("");
    }
    void TearDown() override
    {
        // The simulator is reset before the folder goes, because a test may have named this folder
        // as the bus's framesource.
        sim::resetSimulator();
        std::filesystem::remove_all(folder);
    }
    // Starts over with a new bus: the keys are appended to the instrument line, and the new
    // session's handle replaces the old one. Tests call it again to change keys or to begin each
    // case from an empty module. It returns void because ASSERT macros leave a function with a
    // plain return.
    void useBus(const std::string &keys)
    {
        sim::resetSimulator();
        ASSERT_TRUE(sim::loadBusDescription("instrument VXI0::24::INSTR slot=4 personality=video " +
                                            keys + "\n"));
        // Has to be chosen again after each reset: the real-clock test at the end gets the real
        // clock just by resetting and not making this call.
        sim::useVirtualClock();
        ASSERT_EQ(krudrv_init(kModule.c_str(), 1, 1, &handle), KRUDRV_SUCCESS);
    }
    // Writes a file of equal bytes and returns its path. The stream is a temporary, so it is
    // closed at the end of its statement and the file is complete before a driver call reads it.
    // An existing file of that name is replaced.
    std::string frameFile(const std::string &name, size_t bytes, char fill = 'x')
    {
        std::ofstream(folder / name, std::ios::binary) << std::string(bytes, fill);
        return (folder / name).string();
    }
    // Returns the event word of a group, where 1 is reception and 2 is output, the same numbers
    // krudrv_mStart takes. Tests clear the bits with krudrv_mReset_status before they look for new
    // ones.
    uint16_t events(uint16_t group)
    {
        uint16_t status = 0, word = 0;
        EXPECT_EQ(krudrv_mStatus_Q(handle, group, &status, &word, nullptr), 0);
        return word;
    }
    // Returns the state word (active or stopped), which is the first output of the same query; the
    // outputs not wanted are passed as null.
    uint16_t status(uint16_t group)
    {
        uint16_t word = 0;
        EXPECT_EQ(krudrv_mStatus_Q(handle, group, &word, nullptr, nullptr), 0);
        return word;
    }

    std::filesystem::path folder;
    int32_t handle = 0;
};

// Each frame takes (size / 2) words at 5 or 3.75 million words per second; the events mark
// the starts and ends, the last frame with its own bits; the frame memory holds the files.
TEST_F(FrameEngine, OutputTakesEachFrameItsTimeAtTheSubModeRate)
{
    // The frame time is words divided by rate: 50 000 / 5 000 000 per second is 10 000 us for
    // sub-mode 0, and 50 000 / 3 750 000 is 13 333.3 us for sub-modes 1 and 2, cut here to 13 333.
    struct Case {
        uint16_t subMode;
        int64_t frameUs; // 100 000 bytes = 50 000 words
    };
    for (const Case c : {Case{0, 10000}, Case{1, 13333}, Case{2, 13333}}) {
        SCOPED_TRACE(c.subMode);
        useBus("");
        uint32_t counter = 0;
        ASSERT_EQ(krudrv_mReset_DDR(handle, 2), 0);
        // Character 6 of the name is its last digit, so the first file is filled with '1' and the
        // second with '2'. Comparing the second stored frame therefore also proves the order of
        // storage.
        for (const char *name : {"Urs0001.q10", "Urs0002.q10"})
            ASSERT_EQ(
                krudrv_mWrite_dataKF(handle, frameFile(name, 100000, name[6]).c_str(), &counter),
                0);
        EXPECT_EQ(counter, 2u);
        const auto memory = sim::outputFrames(kModule);
        ASSERT_EQ(memory.size(), 2u);
        EXPECT_EQ(memory[1], bytesOf(folder / "Urs0002.q10"));
        // Sub-mode and frame count must both be set before the start, and the count may not exceed
        // the two frames just written.
        ASSERT_EQ(krudrv_mSet_modeKF(handle, c.subMode), 0);
        ASSERT_EQ(krudrv_mConfig_modeKF(handle, 2), 0);
        ASSERT_EQ(krudrv_mStart(handle, 2), 0);
        // The first frame starts within krudrv_mStart itself, so its event is there before the
        // clock has moved.
        EXPECT_EQ(events(2), sim::OUTPUT_FRAME_START);
        EXPECT_EQ(status(2), sim::VIDEO_ACTIVE);
        int32_t frames = 0;
        ASSERT_EQ(krudrv_mPacksKF_Q(handle, &frames), 0);
        // The output counter counts frames begun, so it is already 1 here and 2 once the second
        // frame starts. The reception counter, in contrast, counts frames finished.
        EXPECT_EQ(frames, 1);
        // 15 covers the four low event bits, so whatever appears afterwards is new.
        ASSERT_EQ(krudrv_mReset_status(handle, 2, 15), 0);
        // The check straddles the frame's end: for sub-mode 0 the clock stands at 9 990 us, then
        // at 10 010 us. The 10 us margin also absorbs the third of a microsecond cut from 13
        // 333.3.
        sim::advanceClock(std::chrono::microseconds(c.frameUs - 10));
        EXPECT_EQ(events(2), 0);
        sim::advanceClock(20us);
        // The end of one frame and the start of the next fall at the same moment. The last frame
        // announces itself with its own start bit, and the equality shows that the ordinary start
        // bit stays clear.
        EXPECT_EQ(events(2), sim::OUTPUT_FRAME_END | sim::OUTPUT_LAST_START);
        ASSERT_EQ(krudrv_mPacksKF_Q(handle, &frames), 0);
        EXPECT_EQ(frames, 2);
        sim::advanceClock(std::chrono::microseconds(c.frameUs));
        // Masked, because the bits of the previous step have not been reset.
        EXPECT_EQ(events(2) & sim::OUTPUT_LAST_END, sim::OUTPUT_LAST_END);
        EXPECT_EQ(status(2), sim::VIDEO_STOPPED);
    }
}

// The output's refusals: a missing, empty or folder path, a frame count beyond the memory, a
// start without a sub-mode or frame count, a full memory.
TEST_F(FrameEngine, OutputRefusesWhatItCannotDo)
{
    // The refusals run in a fixed order, each depending on what the earlier calls have or have not
    // set up.
    uint32_t counter = 0;
    EXPECT_EQ(krudrv_mWrite_dataKF(handle, (folder / "none.q10").c_str(), &counter),
              KRUDRV_ERROR_VIDEO_FILE);
    EXPECT_EQ(krudrv_mWrite_dataKF(handle, frameFile("empty.q10", 0).c_str(), &counter),
              KRUDRV_ERROR_VIDEO_FILE);
    EXPECT_EQ(krudrv_mWrite_dataKF(handle, folder.c_str(), &counter), KRUDRV_ERROR_VIDEO_FILE);
    EXPECT_EQ(krudrv_mWrite_dataKF(handle, frameFile("a.q10", 8).c_str(), nullptr),
              KRUDRV_ERROR_NULL_POINTER);
    // Sub-mode and frame count are both unset here, so this also fixes which of them is reported
    // first.
    EXPECT_EQ(krudrv_mStart(handle, 2), KRUDRV_ERROR_VIDEO_SUBMODE);
    ASSERT_EQ(krudrv_mSet_modeKF(handle, 0), 0);
    EXPECT_EQ(krudrv_mStart(handle, 2), KRUDRV_ERROR_VIDEO_OUTPUT_COUNT);
    ASSERT_EQ(krudrv_mWrite_dataKF(handle, frameFile("a.q10", 8).c_str(), &counter), 0);
    // Only one frame is stored, since the write with a null counter above left nothing behind. A
    // count of 2 is thus one too many, and 0 is refused with the same code.
    EXPECT_EQ(krudrv_mConfig_modeKF(handle, 2), KRUDRV_ERROR_VIDEO_OUTPUT_COUNT);
    EXPECT_EQ(krudrv_mConfig_modeKF(handle, 0), KRUDRV_ERROR_VIDEO_OUTPUT_COUNT);
    EXPECT_EQ(krudrv_mStart(handle, 3), KRUDRV_ERROR_DIRECTION);

    // With 20 bytes of frame memory the first 16 fit, but 16 + 8 = 24 do not. After the memory is
    // emptied the same 8 bytes are accepted.
    useBus("framememory=20");
    ASSERT_EQ(krudrv_mWrite_dataKF(handle, frameFile("a.q10", 16).c_str(), &counter), 0);
    EXPECT_EQ(krudrv_mWrite_dataKF(handle, frameFile("b.q10", 8).c_str(), &counter),
              KRUDRV_ERROR_VIDEO_MEMORY_FULL);
    ASSERT_EQ(krudrv_mReset_DDR(handle, 2), 0);
    EXPECT_TRUE(sim::outputFrames(kModule).empty());
    EXPECT_EQ(krudrv_mWrite_dataKF(handle, frameFile("b.q10", 8).c_str(), &counter), 0);
}

// The operator's paths reach the file through the drive mapping ("c:\" is the home folder).
TEST_F(FrameEngine, OutputReadsTheOperatorsPathThroughTheDriveMapping)
{
    frameFile("Urs0001.q10", 12, 'q');
    // Turns the real path into the form the operator would type, so the driver has to map it back
    // to find the file.
    const std::string path = files::operatorPath((folder / "Urs0001.q10").string());
    uint32_t counter = 0;
    ASSERT_EQ(krudrv_mWrite_dataKF(handle, path.c_str(), &counter), 0);
    // at() throws when nothing was stored, which fails the test instead of reading past the end.
    EXPECT_EQ(sim::outputFrames(kModule).at(0), std::vector<uint8_t>(12, 'q'));
}

// Reception: a frame per 28/15 s at 1.875 MHz (and per 250 s at 1 kHz), the last frame's end,
// the frames as files "mbk%04d.ik15" / ".ik8" holding the test picture.
TEST_F(FrameEngine, ReceptionAtBothFrequenciesAndItsFiles)
{
    // 28/15 s is 1 866.7 ms, rounded up to 1 867 so that one period certainly covers one frame.
    // The kind serves as the file suffix and selects the expected picture.
    struct Case {
        uint16_t frequency;
        std::chrono::milliseconds period;
        int kind;
    };
    for (const Case c : {Case{1, 1867ms, 15}, Case{0, 250000ms, 8}}) {
        SCOPED_TRACE(c.frequency);
        useBus("");
        ASSERT_EQ(krudrv_mSet_freqKR(handle, c.frequency), 0);
        ASSERT_EQ(krudrv_mConfig_modeKR(handle, 2), 0);
        ASSERT_EQ(krudrv_mStart(handle, 1), 0);
        EXPECT_EQ(events(1), sim::RECEPTION_FRAME_START);
        ASSERT_EQ(krudrv_mReset_status(handle, 1, 15), 0);
        // At 1.875 MHz the clock stands at 1 865 ms, just short of 1 866.7, and 2 ms later at 1
        // 867. At 1 kHz the second step lands exactly on 250 000 ms, so an event due at the
        // present instant must count as having happened.
        sim::advanceClock(c.period - 2ms);
        EXPECT_EQ(events(1), 0);
        // Starts at -1 so that the expected 0 can only come from the driver.
        int32_t frames = -1;
        ASSERT_EQ(krudrv_mPacksKR_Q(handle, &frames), 0);
        EXPECT_EQ(frames, 0);
        sim::advanceClock(2ms);
        // The second frame is also the last, yet it starts with the ordinary start bit, unlike in
        // the output.
        EXPECT_EQ(events(1), sim::RECEPTION_FRAME_END | sim::RECEPTION_FRAME_START);
        sim::advanceClock(c.period);
        EXPECT_EQ(events(1) & sim::RECEPTION_LAST_END, sim::RECEPTION_LAST_END);
        EXPECT_EQ(status(1), sim::VIDEO_STOPPED);
        ASSERT_EQ(krudrv_mPacksKR_Q(handle, &frames), 0);
        EXPECT_EQ(frames, 2);
        const std::string target = folder.string() + "/";
        ASSERT_EQ(krudrv_mRead_dataKR(handle, 2, target.c_str()), 0);
        // File numbers start at 0: asking for 2 leaves mbk0001 behind, which holds test picture 1.
        const auto file = folder / ("mbk0001.ik" + std::to_string(c.kind));
        EXPECT_EQ(bytesOf(file), sim::testPicture(c.kind, 1));
        // Kind 8 takes 512 * 512 = 262 144 bytes and kind 15 twice that, 524 288.
        EXPECT_EQ(bytesOf(file).size(), (c.kind == 8 ? 1u : 2u) * 512 * 512);
        EXPECT_EQ(krudrv_mRead_dataKR(handle, 3, target.c_str()), KRUDRV_ERROR_VIDEO_NO_FRAME);
        EXPECT_EQ(krudrv_mRead_dataKR(handle, 0, target.c_str()), KRUDRV_ERROR_VIDEO_NO_FRAME);
        // Frame 1 exists, so the refusal comes from the folder, which is not created on demand.
        // The empty last component only adds the trailing separator.
        EXPECT_EQ(krudrv_mRead_dataKR(handle, 1, (folder / "missing" / "").c_str()),
                  KRUDRV_ERROR_VIDEO_WRITE);
    }
}

// A received frame is saved under the rule of every save: onto a pipe, a device node, a
// socket, a folder or a link to anything but a regular file it is refused (the write error)
// and the target stays as it was; through a link to a regular file the linked file is
// replaced.
TEST_F(FrameEngine, ReceivedFrameFilesAreSavedOnlyOverRegularFiles)
{
    ASSERT_EQ(krudrv_mSet_freqKR(handle, 1), 0);
    ASSERT_EQ(krudrv_mConfig_modeKR(handle, 1), 0);
    ASSERT_EQ(krudrv_mStart(handle, 1), 0);
    sim::advanceClock(1867ms);
    int32_t frames = 0;
    ASSERT_EQ(krudrv_mPacksKR_Q(handle, &frames), 0);
    ASSERT_EQ(frames, 1);
    save_targets::checkEveryTarget(folder, "mbk0000.ik15", [&](const std::filesystem::path &t) {
        const int32_t status =
            krudrv_mRead_dataKR(handle, 1, (t.parent_path().string() + "/").c_str());
        return status == 0                          ? save_targets::Outcome::Written
               : status == KRUDRV_ERROR_VIDEO_WRITE ? save_targets::Outcome::OpenRefused
                                                    : save_targets::Outcome::OtherFailure;
    });
}

// Frames from a folder of the bus description, in name order and repeated; a memory that
// holds fewer frames ends the reception with the memory-full event.
TEST_F(FrameEngine, ReceptionFromAFolderUntilTheMemoryIsFull)
{
    // Written in reverse name order, with different sizes and contents, so that name order cannot
    // be met by accident of creation.
    frameFile("b.bin", 300, 'b');
    frameFile("a.bin", 200, 'a');
    useBus("framesource=" + folder.string() + " framememory=800");
    ASSERT_EQ(krudrv_mSet_freqKR(handle, 1), 0);
    ASSERT_EQ(krudrv_mConfig_modeKR(handle, 5), 0);
    ASSERT_EQ(krudrv_mStart(handle, 1), 0);
    // Five frames would need about 9.3 s, so after 20 s it is the memory and not the time that has
    // cut the reception short.
    sim::advanceClock(20s);
    const auto frames = sim::receivedFrames(kModule);
    ASSERT_EQ(frames.size(), 3u); // 200 + 300 + 200; the next 300 do not fit
    EXPECT_EQ(frames[0].bytes, std::vector<uint8_t>(200, 'a'));
    EXPECT_EQ(frames[1].bytes, std::vector<uint8_t>(300, 'b'));
    EXPECT_EQ(frames[2].bytes, std::vector<uint8_t>(200, 'a'));
    EXPECT_EQ(events(1) & sim::RECEPTION_MEMORY_FULL, sim::RECEPTION_MEMORY_FULL);
    EXPECT_EQ(events(1) & sim::RECEPTION_LAST_END, 0);
    EXPECT_EQ(status(1), sim::VIDEO_STOPPED);
}

// Reception's refusals and its stop.
TEST_F(FrameEngine, ReceptionNeedsItsSettingsAndStops)
{
    EXPECT_EQ(krudrv_mStart(handle, 1), KRUDRV_ERROR_VIDEO_FREQUENCY);
    ASSERT_EQ(krudrv_mSet_freqKR(handle, 1), 0);
    EXPECT_EQ(krudrv_mStart(handle, 1), KRUDRV_ERROR_VIDEO_FRAME_COUNT);
    ASSERT_EQ(krudrv_mConfig_modeKR(handle, 3), 0);
    ASSERT_EQ(krudrv_mStart(handle, 1), 0);
    // 2 s lie between the first frame's end at 1.87 s and the second's at 3.73 s, so the stop
    // falls inside the second frame. The 20 s that follow would have sufficed for all three, and
    // still just the one complete frame is kept.
    sim::advanceClock(2s);
    ASSERT_EQ(krudrv_mStop(handle, 1), 0);
    sim::advanceClock(20s);
    EXPECT_EQ(sim::receivedFrames(kModule).size(), 1u);
    EXPECT_EQ(status(1), sim::VIDEO_STOPPED);
    // The universal personality knows none of it.
    sim::setPersonality(kModule, sim::Personality::Universal);
    EXPECT_EQ(krudrv_mStart(handle, 1), KRUDRV_ERROR_WRONG_MODE);
}

// The handlers get the enabled bits with the session's handle from the simulator's thread;
// a reset of the event bits takes back what the handler has not been given yet.
std::atomic<int> handlerCalls{0};
// These are atomic because the handler writes them on the simulator's thread while the test reads
// them. They are globals because the driver takes a plain function, with no room for a pointer to
// the test.
std::atomic<int32_t> handlerHandle{0};
std::atomic<uint16_t> handlerBits{0};
// Collects the bits over several calls, so a test can ask whether an event was heard since it last
// cleared them. The counter is raised last: whoever sees the new count also sees the handle and
// bits of that call.
void recordingHandler(int32_t handle, uint16_t events)
{
    handlerHandle = handle;
    handlerBits = static_cast<uint16_t>(handlerBits | events);
    ++handlerCalls;
}

TEST_F(FrameEngine, HandlersGetTheEnabledEventsWithTheHandle)
{
    handlerCalls = 0;
    handlerBits = 0;
    // The handler is installed before the start, since the first event is raised by the start
    // itself; 15 enables the four low bits.
    ASSERT_EQ(krudrv_mConfig_handlerKR(handle, recordingHandler, 15), 0);
    ASSERT_EQ(krudrv_mSet_freqKR(handle, 1), 0);
    ASSERT_EQ(krudrv_mConfig_modeKR(handle, 1), 0);
    ASSERT_EQ(krudrv_mStart(handle, 1), 0);
    // Delivery happens on another thread, so without this wait the count could still be 0.
    sim::waitHandlersIdle();
    EXPECT_EQ(handlerCalls.load(), 1);
    EXPECT_EQ(handlerHandle.load(), handle);
    EXPECT_EQ(handlerBits.load(), sim::RECEPTION_FRAME_START);
    sim::advanceClock(2s);
    sim::waitHandlersIdle();
    EXPECT_EQ(handlerBits.load() & sim::RECEPTION_LAST_END, sim::RECEPTION_LAST_END);

    // Output handler enabled for the last frame's end only.
    handlerBits = 0;
    ASSERT_EQ(krudrv_mConfig_handlerKF(handle, recordingHandler, sim::OUTPUT_LAST_END), 0);
    uint32_t counter = 0;
    // 10 bytes are 5 words, or 1 us at 5 million words per second, so 1 ms is ample. The frame's
    // start also raises an event, and the exact comparison at the end shows that the mask held it
    // back.
    ASSERT_EQ(krudrv_mWrite_dataKF(handle, frameFile("f.q10", 10).c_str(), &counter), 0);
    ASSERT_EQ(krudrv_mSet_modeKF(handle, 0), 0);
    ASSERT_EQ(krudrv_mConfig_modeKF(handle, 1), 0);
    ASSERT_EQ(krudrv_mStart(handle, 2), 0);
    sim::advanceClock(1ms);
    sim::waitHandlersIdle();
    EXPECT_EQ(handlerBits.load(), sim::OUTPUT_LAST_END);
}

// Every frame engine call answers the fault injection.
TEST_F(FrameEngine, EveryCallAnswersInjectedFaults)
{
    const char *calls[] = {"krudrv_mReset_DDR",    "krudrv_mWrite_dataKF", "krudrv_mConfig_modeKF",
                           "krudrv_mStart",        "krudrv_mStop",         "krudrv_mStatus_Q",
                           "krudrv_mReset_status", "krudrv_mPacksKF_Q",    "krudrv_mPacksKR_Q",
                           "krudrv_mRead_dataKR"};
    for (const char *call : calls) {
        SCOPED_TRACE(call);
        // A misspelt name would otherwise plant a fault that no call ever meets.
        ASSERT_TRUE(sim::isFunctionName(call));
        sim::injectFault(call, KRUDRV_ERROR_BUS, 1);
        uint32_t counter = 0;
        uint16_t word = 0;
        int32_t frames = 0;
        const std::string path = frameFile("g.q10", 4);
        const std::string name = call;
        int32_t status = 0;
        if (name == "krudrv_mReset_DDR")
            status = krudrv_mReset_DDR(handle, 2);
        else if (name == "krudrv_mWrite_dataKF")
            status = krudrv_mWrite_dataKF(handle, path.c_str(), &counter);
        else if (name == "krudrv_mConfig_modeKF")
            status = krudrv_mConfig_modeKF(handle, 1);
        else if (name == "krudrv_mStart")
            status = krudrv_mStart(handle, 2);
        else if (name == "krudrv_mStop")
            status = krudrv_mStop(handle, 2);
        else if (name == "krudrv_mStatus_Q")
            status = krudrv_mStatus_Q(handle, 2, &word, nullptr, nullptr);
        else if (name == "krudrv_mReset_status")
            status = krudrv_mReset_status(handle, 2, 15);
        else if (name == "krudrv_mPacksKF_Q")
            status = krudrv_mPacksKF_Q(handle, &frames);
        else if (name == "krudrv_mPacksKR_Q")
            status = krudrv_mPacksKR_Q(handle, &frames);
        else
            status = krudrv_mRead_dataKR(handle, 1, folder.c_str());
        // Several of these calls would be refused anyway, such as a start without a sub-mode or a
        // read without a frame. The bus error shows that the injected fault is answered before
        // those checks.
        EXPECT_EQ(status, KRUDRV_ERROR_BUS);
        sim::clearFaults();
    }
    // A failed write stored nothing.
    EXPECT_TRUE(sim::outputFrames(kModule).empty());
}

// On the real clock the output goes on while the program makes no call: the handler hears of
// the last frame's end by itself.
TEST_F(FrameEngine, OnTheRealClockTheHandlerHearsTheEndWithoutCalls)
{
    // This reset drops the virtual clock chosen in SetUp and makes the old handle useless, hence
    // the new description and session.
    sim::resetSimulator();
    ASSERT_TRUE(sim::loadBusDescription("instrument VXI0::24::INSTR slot=4 personality=video\n"));
    ASSERT_EQ(krudrv_init(kModule.c_str(), 1, 1, &handle), KRUDRV_SUCCESS);
    handlerBits = 0;
    ASSERT_EQ(krudrv_mConfig_handlerKF(handle, recordingHandler, 15), 0);
    uint32_t counter = 0;
    // 100 000 bytes: 10 ms at 5 million words per second.
    ASSERT_EQ(krudrv_mWrite_dataKF(handle, frameFile("f.q10", 100000).c_str(), &counter), 0);
    ASSERT_EQ(krudrv_mSet_modeKF(handle, 0), 0);
    ASSERT_EQ(krudrv_mConfig_modeKF(handle, 1), 0);
    ASSERT_EQ(krudrv_mStart(handle, 2), 0);
    // 5 s is merely a limit against hanging; the frame ends after about 10 ms. The loop looks at
    // the handler's bits alone, because a driver call here would spoil the proof that none is
    // needed.
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (!(handlerBits.load() & sim::OUTPUT_LAST_END) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(2ms);
    EXPECT_EQ(handlerBits.load() & sim::OUTPUT_LAST_END, sim::OUTPUT_LAST_END);
}

} // namespace

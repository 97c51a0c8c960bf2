// "Сохранить конфигурацию" and "Загрузить конфигурацию" on the simulated module: the file
// they write, the files a load refuses, the load's driver calls in their order and the
// failure of each of them, the round trip into a new program on a fresh module, and the save
// on exit.
#include <gmock/gmock.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/session.h"
#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "data/channel_strips.h"
#include "datafiles/channel_data.h"
#include "datafiles/image_notices.h"
#include "platform/driver.h"
#include "platform/files.h"
#include "platform/ui_testing.h"
#include "tests/support/bytes_hash.h"
#include "tests/support/program_fixture.h"

// POSIX leaves the declaration of this variable to the program. The round trip copies it to hand
// the child process its environment.
extern char **environ;

// The file system failing the reads of one stretch of one file: this program's pread stands in
// front of the C library's and, while armed, fails every read of that file that reaches into
// the stretch with an I/O error. Reads of other files and other stretches go through.
namespace {
std::atomic<bool> readFaultArmed = false;
std::string faultyFile;
std::size_t faultFrom = 0, faultTo = 0;

bool readsFaultyStretch(int fd, std::size_t size, off_t offset)
{
    if (!readFaultArmed.load())
        return false;
    const auto from = static_cast<std::size_t>(offset);
    if (from + size <= faultFrom || from >= faultTo)
        return false;
    std::error_code ignored;
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ignored) ==
           faultyFile;
}
} // namespace

extern "C" ssize_t pread(int fd, void *bytes, size_t size, off_t offset)
{
    if (readsFaultyStretch(fd, size, offset)) {
        errno = EIO;
        return -1;
    }
    return static_cast<ssize_t>(::syscall(SYS_pread64, fd, bytes, size, offset));
}

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace kru::testing {
namespace {

namespace fs = std::filesystem;

// Offsets of the file, written out from its byte map.
constexpr std::size_t FILE_SIZE = 134245232;
// Size of one direction's record, and so also the offset of the second one. The offsets fit
// together: two records end at SETTINGS, 48 bytes later comes MASK with 4194304 words of 4 bytes
// up to CODES, and the codes and masks take 4 slots x 64 bits x 2 bytes = 512 bytes each, which
// ends at FILE_SIZE.
constexpr std::size_t RECORD = 58733472;
constexpr std::size_t DATA = 13216;
constexpr std::size_t SETTINGS = 117466944;
constexpr std::size_t MASK = 117466992;
constexpr std::size_t CODES = 134244208;
constexpr std::size_t MASKS = 134244720;

// Environment variable that carries the target path from the round trip test to the save test it
// runs in a child process.
constexpr const char *OUT_VARIABLE = "KRU_CONFIGURATION_OUT";
// Written as popupSummaries gives a popup: title, bar, text.
constexpr const char *READ_ERROR = "ОШИБКА | Ошибка чтения из файла!";
constexpr const char *DEMO = "Управляющая панель инструмента КРЮ | Панель находится в демо-режиме";

// The configuration both directions get before a save: every field away from what a fresh
// module or a fresh program holds, each value one the module takes.
struct Packet {
    // A packet stands for periods x cycles periods: {100, 2} is 200 of them.
    std::uint32_t periods, cycles;
};
// SETUP fills this by position, so a field that is moved or inserted here silently shifts the
// values there unless the table is changed with it.
struct DirectionSetup {
    std::int16_t exchangeMode, infiniteRun, stepRun, clockSource, phaseEdge, periodRange;
    double period;
    std::int16_t triggerSource, stopByCode;
    std::vector<Packet> packets;
    std::vector<int> channels; // enabled, 0-based
};
// Index 0 is registration and 1 is forming. The values come back as literal text in expectedLoad
// and must be changed together with it: 7.68e-6 + 10 x 1.28e-6 is 2.048e-05, and channels 0, 1, 2,
// 15, 39 and 63 give the words 0x00008007 and 0x80000080.
const DirectionSetup SETUP[2] = {
    {2,
     0,
     0,
     0,
     1,
     1,
     7.68e-6 + 10 * 1.28e-6,
     2,
     1,
     {{100, 2}, {50, 1}, {7, 3}},
     {0, 1, 2, 15, 39, 63}},
    {4, 0, 0, 0, 0, 0, 3.0e-8 + 20 * 5.0e-9, 1, 0, {{200, 1}, {30, 1}}, {3, 4, 5, 32, 33}},
};
constexpr double LEVELS[4] = {5.0, 0.0, 3.3, 2.5};

// The multiplier is odd, so modulo 2^32 no two indices of a direction share a word, and a shifted
// or repeated block shows up. The two XOR constants differ, so the directions disagree at every
// index and swapped data is noticed too.
std::uint32_t dataWord(int d, int i)
{
    return static_cast<std::uint32_t>(i) * 2654435761u ^ (d == 0 ? 0x5A5A0000u : 0x00C3C3C3u);
}
// Also distinct for each index, through an odd multiplier. The inversion makes word 0 all ones, so
// the start of the mask cannot be taken for cleared memory.
std::uint32_t maskWord(int i)
{
    return ~(static_cast<std::uint32_t>(i) * 40503u);
}

// The factor slot + 1 gives each slot its own multiple and keeps slot 0 from being zero. Slot 1
// holds 0x02468ACF13579BDE.
std::uint64_t codeOf(int slot)
{
    return 0x0123456789ABCDEFull * static_cast<std::uint64_t>(slot + 1);
}
// Shifting by the slot number gives each slot a different pattern: slot 0 has bit 63 set, slot 1
// is 0x7FFF80007FFF8000.
std::uint64_t maskOf(int slot)
{
    return 0xFFFF0000FFFF0000ull >> slot;
}

// Spreads a value over one 16-bit field per bit, lowest bit first. The parameter is a reference to
// an array, so only a table of exactly SYNC_BITS fields compiles.
void setBits(std::int16_t (&bits)[SYNC_BITS], std::uint64_t value)
{
    for (int k = 0; k < SYNC_BITS; ++k)
        bits[k] = static_cast<std::int16_t>((value >> k) & 1u);
}

// The state the operator's handlers leave in the records.
void configureProgram(std::int16_t handlersOn = 1)
{
    // Writes the records directly, without going through the panels or the driver. The module
    // therefore keeps what it had, and what it holds after a load has come through the load's own
    // calls.
    for (int d = 0; d < 2; ++d) {
        const DirectionSetup &s = SETUP[d];
        DirectionData &dir = dirData[d];
        dir.exchangeMode = s.exchangeMode;
        dir.infiniteRun = s.infiniteRun;
        dir.stepRun = s.stepRun;
        dir.clockSource = s.clockSource;
        dir.phaseEdge = s.phaseEdge;
        dir.periodRange = s.periodRange;
        dir.period = s.period;
        dir.triggerSource = s.triggerSource;
        dir.stopByCode = s.stopByCode;
        dir.packetCount = static_cast<std::int16_t>(s.packets.size());
        for (std::size_t p = 0; p < s.packets.size(); ++p) {
            dir.packetPeriods[p] = s.packets[p].periods;
            dir.packetCycles[p] = s.packets[p].cycles;
        }
        // Every enable is cleared first, since the program may already have channels on that are
        // not in the list.
        for (int c = 0; c < CHANNELS; ++c)
            dir.channelOn[c] = 0;
        for (int c : s.channels)
            dir.channelOn[c] = 1;
        for (int c = 0; c < CHANNELS; ++c)
            std::snprintf(dir.channelName[c], CHANNEL_NAME_SIZE, "%s %d", d == 0 ? "Вход" : "Выход",
                          c + 1);
        // Fills the whole image, far more than the packets describe, so that a file holding only
        // the described periods would be found out.
        for (int i = 0; i < DATA_WORDS; ++i)
            dir.data[i] = dataWord(d, i);
    }
    for (int i = 0; i < DATA_WORDS; ++i)
        formMask[i] = maskWord(i);
    universalSettings.syncMode = 0;
    universalSettings.preTrigger = 1;
    universalSettings.channelEndState = 1;
    universalSettings.handlersOn = handlersOn;
    universalSettings.input50Ohm[0] = 1;
    universalSettings.input50Ohm[1] = 0;
    for (int i = 0; i < 4; ++i)
        universalSettings.outputLevel[i] = LEVELS[i];
    // Even slots hold the start codes and odd slots the stop codes: slot 2 x d is the start of
    // direction d, slot 2 x d + 1 its stop.
    for (int slot = 0; slot < SYNC_SLOTS; ++slot) {
        setBits(syncCode[slot], codeOf(slot));
        setBits(syncMask[slot], maskOf(slot));
    }
}

// Reads one value straight from the file in the machine's own byte order, without the program's
// loading code. A read past the end fails the test through the expectation.
template <typename T> T valueAt(const std::string &path, std::size_t offset)
{
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    T value{};
    in.read(reinterpret_cast<char *>(&value), sizeof value);
    EXPECT_TRUE(in.good()) << "offset " << offset;
    return value;
}

// Opening for both input and output keeps the rest of the file; output alone would truncate it.
// The assertion leaves only this helper, and the calling test goes on.
template <typename T> void patchFile(const std::string &path, std::size_t offset, T value)
{
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(offset));
    out.write(reinterpret_cast<const char *>(&value), sizeof value);
    ASSERT_TRUE(out.good());
}

std::uint64_t imageHash()
{
    std::uint64_t h = 0;
    for (const ImageBlock &block : configurationBlocks())
        h = h * 1099511628211ull ^ hashOf(block.bytes, block.size);
    return h;
}

// Read at each use, because the handle exists only once the program has started. Expected texts
// have to be built after start for the same reason.
std::string handleText()
{
    return std::to_string(instrumentHandle);
}

// Keeps the order of the calls but drops their arguments, so a sequence can be compared even where
// a failure changes what is passed.
std::vector<std::string> functionsOf(const std::vector<sim::JournalEntry> &entries)
{
    std::vector<std::string> names;
    for (const sim::JournalEntry &entry : entries)
        if (entry.function != "krudrv_error_message") // the reporter's own look-up
            names.push_back(entry.function);
    return names;
}

// Gives each test a started program's fixture, a folder of its own and helpers that work the file
// commands through the main menu. The helpers queue their answers before choosing the item,
// because the dialogs come up and take them while the command runs.
class Configuration : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // The process id keeps the folders apart when the round trip test runs this binary a
        // second time: the child creates and removes its own folder and leaves the parent's alone.
        folder = fs::path(::testing::TempDir()) / ("kru_config_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        path = (folder / "stand.kru").string();
    }
    void TearDown() override
    {
        ProgramTest::TearDown();
        // With an error code remove_all does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // The main menu's items, as the operator chooses them.
    static void chooseSave()
    {
        ui::testing::chooseMenuItem(ui::menuBarOfPanel(panelMP), MENU_FILE_SAVE);
    }
    static void chooseOpen()
    {
        ui::testing::chooseMenuItem(ui::menuBarOfPanel(panelMP), MENU_FILE_OPEN);
    }
    void save(const std::string &to)
    {
        // An empty path stands for a dialog closed without a choice.
        answerPath(to);
        chooseSave();
    }
    // popupsAfter: how many message popups the load will show.
    void load(const std::string &from, int popupsAfter = 0)
    {
        answerPath(from);
        // These follow the path in the queue, since the file dialog comes first and the messages
        // after it.
        for (int i = 0; i < popupsAfter; ++i)
            answer(1);
        chooseOpen();
    }
    // A configured program's file, and the program's state put back to another one.
    void saveConfigured(std::int16_t handlersOn = 1)
    {
        // The records still hold the configured values afterwards. A test that has to see the load
        // restore something changes that field itself between this call and the load. The popups
        // and the journal are cleared, so both then describe the load alone.
        configureProgram(handlersOn);
        save(path);
        ASSERT_EQ(fs::file_size(path), FILE_SIZE);
        clearPopups();
        clearJournal();
    }

    bool folderIsEmpty() const { return fs::is_empty(folder); }

    fs::path folder;
    std::string path;
};

TEST_F(Configuration, SaveWritesTheImageWithTheProgressPanelAndItsDialog)
{
    ASSERT_EQ(start(), 0);
    clearJournal();
    configureProgram();
    // The packet table keeps its three entries while the count says one. The checks below still
    // find the second packet's 50 periods and the third packet's 3 cycles in the file.
    dirData[0].packetCount = 1; // the size does not follow the packet table
    save(path);

    ASSERT_EQ(popups().size(), 1u);
    const PopupRecord &dialog = popups()[0];
    EXPECT_EQ(dialog.kind, ui::testing::PopupKind::FileSelect);
    EXPECT_EQ(dialog.title, "Записать в файл");
    EXPECT_EQ(dialog.pattern, "*.kru");
    EXPECT_EQ(dialog.mode, FileDialogMode::Save);
    EXPECT_EQ(dialog.defaultDirectory, files::programDirectory());
    EXPECT_FALSE(ui::isPanelVisible(panelFF));
    EXPECT_DOUBLE_EQ(ui::getDouble(panelFF, FF_NUM), 1.0) << "four steps of 0.25";
    EXPECT_FALSE(ui::waitCursor());
    EXPECT_THAT(journalOf("krudrv_"), IsEmpty()) << "a save sends nothing";

    ASSERT_EQ(fs::file_size(path), FILE_SIZE);
    EXPECT_EQ(valueAt<std::int16_t>(path, 0), 1);
    EXPECT_EQ(valueAt<std::int16_t>(path, 2), 2);
    EXPECT_EQ(valueAt<double>(path, 16), SETUP[0].period);
    EXPECT_EQ(valueAt<std::int16_t>(path, 24), 2);
    EXPECT_EQ(valueAt<std::int16_t>(path, 28 + 2 * 63), 1) << "channel 64 of registration";
    // Periods and cycles are two separate tables of 4-byte entries, 4096 bytes apart, which is
    // room for 1024 packets.
    EXPECT_EQ(valueAt<std::uint32_t>(path, 4256 + 4 * 1), 50u);
    EXPECT_EQ(valueAt<std::uint32_t>(path, 8352 + 4 * 2), 3u);
    EXPECT_EQ(valueAt<std::int16_t>(path, RECORD + 0), 2);
    EXPECT_EQ(valueAt<std::int16_t>(path, RECORD + 2), 4);
    EXPECT_EQ(valueAt<double>(path, RECORD + 16), SETUP[1].period);
    EXPECT_EQ(valueAt<std::int16_t>(path, RECORD + 28 + 2 * 32), 1) << "channel 33 of forming";
    EXPECT_EQ(valueAt<std::uint32_t>(path, RECORD + 4256), 200u);
    EXPECT_EQ(valueAt<std::uint32_t>(path, DATA + 4 * 7), dataWord(0, 7));
    // Index 4194303 is 2^22 - 1, so this checks the data deep inside the second record and not
    // just at its start.
    EXPECT_EQ(valueAt<std::uint32_t>(path, RECORD + DATA + 4 * 4194303), dataWord(1, 4194303));
    EXPECT_EQ(valueAt<std::int16_t>(path, SETTINGS + 2), 1) << "pre-history";
    EXPECT_EQ(valueAt<std::uint16_t>(path, SETTINGS + 4), 1u) << "channel end state";
    EXPECT_EQ(valueAt<std::int16_t>(path, SETTINGS + 6), 1) << "handler switch";
    EXPECT_EQ(valueAt<std::int16_t>(path, SETTINGS + 8), 1) << "50 ohm on input 1";
    EXPECT_EQ(valueAt<double>(path, SETTINGS + 16 + 8 * 2), 3.3);
    EXPECT_EQ(valueAt<std::uint32_t>(path, MASK + 4 * 9), maskWord(9));
    // Each slot takes 64 fields of 16 bits, so slot 3 begins at field 192. The line below reads
    // the last field of slot 0 in the mask table.
    EXPECT_EQ(valueAt<std::int16_t>(path, CODES + 2 * (64 * 3 + 0)), codeOf(3) & 1);
    EXPECT_EQ(valueAt<std::int16_t>(path, MASKS + 2 * (64 * 0 + 63)), (maskOf(0) >> 63) & 1);
    // The strips of this run are stored with the display order.
    EXPECT_EQ(valueAt<std::uint16_t>(path, 12576 + 2 * 5), dirData[0].chanPanel[5]);
    EXPECT_NE(dirData[0].chanPanel[5], 0);
    EXPECT_EQ(valueAt<std::int16_t>(path, 12704), 63) << "slot 0 shows channel 64";
}

TEST_F(Configuration, CommandsRefuseInDemoMode)
{
    ASSERT_EQ(start(), 0);
    // Set directly, with the module still open, so the refusal has to come from the flag itself.
    demoMode = 1; // as after a bus error
    answer(1);
    chooseSave();
    answer(1);
    chooseOpen();
    EXPECT_THAT(popupSummaries(), ElementsAre(DEMO, DEMO)) << "no file dialog either";
}

TEST_F(Configuration, NoFileChosenDoesNothing)
{
    ASSERT_EQ(start(), 0);
    clearJournal();
    // Taken before both commands and compared after both, so neither cancelled dialog may touch
    // the configuration.
    const std::uint64_t before = imageHash();
    save("");
    load("");
    ASSERT_EQ(popups().size(), 2u);
    EXPECT_EQ(popups()[1].title, "Читать из файла");
    EXPECT_EQ(popups()[1].pattern, "*.kru");
    EXPECT_EQ(popups()[1].mode, FileDialogMode::Load);
    EXPECT_FALSE(ui::isPanelVisible(panelFF));
    EXPECT_TRUE(folderIsEmpty());
    EXPECT_THAT(journalOf("krudrv_"), IsEmpty());
    EXPECT_EQ(imageHash(), before);
}

// Formats a 64-bit value as the journal shows a pair of words, lower word first and eight digits
// each. The text is 24 characters long, well within the buffer.
std::string words(std::uint64_t value)
{
    char text[40];
    std::snprintf(text, sizeof text, "{0x%08X, 0x%08X}", static_cast<unsigned>(value & 0xFFFFFFFFu),
                  static_cast<unsigned>(value >> 32));
    return text;
}

// The calls of one application of a slot's code: the code and mask, then the readback of
// the codes of its kind in both directions.
std::vector<std::string> slotCalls(int slot)
{
    // Even slots go out as triggers and odd ones as stops, to direction slot / 2 + 1: slot 3 is
    // the stop code of direction 2. Only one direction is set, but the readback asks for both.
    const std::string h = handleText();
    const std::string set = slot % 2 == 0 ? "krudrv_config_trigger" : "krudrv_config_stop";
    return {set + "(" + h + ", " + std::to_string(slot / 2 + 1) + ", " + words(codeOf(slot)) +
                ", " + words(maskOf(slot)) + ")",
            set + "_Q(" + h + ", 1, <out>, <out>)", set + "_Q(" + h + ", 2, <out>, <out>)"};
}

// Gives 8 calls for registration and 9 for forming, which alone reads the output levels. stepsOf
// depends on these lengths and on the output level query being the eighth call.
std::vector<std::string> readbackCalls(int d)
{
    const std::string h = handleText();
    const std::string code = std::to_string(d + 1);
    std::vector<std::string> calls = {
        "krudrv_set_mode_Q(" + h + ", " + code + ", <out>, <out>, <out>)",
        "krudrv_set_synhro_mode_Q(" + h + ", <out>)",
        "krudrv_config_mode_Q(" + h + ", " + code + ", <out>, <out>, <out>)",
        "krudrv_synhro_gener_Q(" + h + ", " + code + ", <out>, <out>, <out>, <out>)",
        "krudrv_synhro_trigger_Q(" + h + ", " + code + ", <out>)",
        "krudrv_synhro_stop_Q(" + h + ", " + code + ", <out>)",
        "krudrv_config_channel_Q(" + h + ", " + code + ", <out>, <out>)",
    };
    if (d == 1)
        calls.push_back("krudrv_config_Uout_Q(" + h + ", <out>)");
    calls.push_back("krudrv_config_preTrig_Q(" + h + ", <out>)");
    return calls;
}

// The whole load of the configured program's file, call by call.
std::vector<std::string> expectedLoad(const char *handler)
{
    // The handler argument is the only part that varies, as the journal shows a pointer or NULL
    // there. The list has 64 calls: 24 for the codes, 18 for the settings, 17 for the two
    // readbacks and 5 for the module-wide queries and the data. The failure tests use it as their
    // reference, so the order counts as much as the texts.
    const std::string h = handleText();
    std::vector<std::string> calls;
    const auto add = [&calls](const std::vector<std::string> &more) {
        calls.insert(calls.end(), more.begin(), more.end());
    };
    // Three calls for each application, sent twice for each of four slots, make 24. Code and mask
    // are already complete in the first of the two.
    for (int slot = 0; slot < 4; ++slot) {
        add(slotCalls(slot)); // the code
        add(slotCalls(slot)); // the mask: the slot is sent again
    }
    add({"krudrv_set_synhro_mode(" + h + ", 0)",
         "krudrv_config_channel(" + h +
             ", 1, {0x00008007, 0x80000080}, {0xFFFFFFFF, 0xFFFFFFFF}, 1)",
         "krudrv_set_mode(" + h + ", 1, 2, 0, 0)",
         "krudrv_config_mode(" + h + ", 1, 3, {100, 50, 7}, {2, 1, 3})",
         "krudrv_synhro_gener(" + h + ", 1, 0, 1, 1, 2.048e-05)",
         "krudrv_synhro_trigger(" + h + ", 1, 2)", "krudrv_synhro_stop(" + h + ", 1, 1)",
         "krudrv_config_channel(" + h +
             ", 2, {0x00000038, 0x00000003}, {0xFFFFFFFF, 0xFFFFFFFF}, 1)",
         "krudrv_set_mode(" + h + ", 2, 4, 0, 0)",
         "krudrv_config_mode(" + h + ", 2, 2, {200, 30}, {1, 1})",
         "krudrv_synhro_gener(" + h + ", 2, 0, 0, 0, 1.3e-07)",
         "krudrv_synhro_trigger(" + h + ", 2, 1)", "krudrv_synhro_stop(" + h + ", 2, 0)",
         "krudrv_config_handler(" + h + ", " + handler + ", 31, 15, 3)",
         "krudrv_config_inpExt(" + h + ", 1, 1)", "krudrv_config_inpExt(" + h + ", 2, 0)",
         "krudrv_config_preTrig(" + h + ", 1)", "krudrv_config_Uout(" + h + ", {5, 0, 3.3, 2.5})"});
    add(readbackCalls(0));
    add(readbackCalls(1));
    // Registration holds every period of every cycle of its packets (100 x 2 + 50 + 7 x 3 =
    // 271); forming counts 230 periods, shown with their mask lines.
    add({"krudrv_set_synhro_mode_Q(" + h + ", <out>)",
         "krudrv_config_handler_Q(" + h + ", <out>, <out>, <out>, <out>)",
         "krudrv_config_inpExt_Q(" + h + ", <out>)",
         "krudrv_write_allData(" + h + ", 1, 271, 0, <buf>)",
         "krudrv_write_dataKF(" + h + ", 230, 0, <buf>, <buf>)"});
    return calls;
}

TEST_F(Configuration, LoadSendsCodesFirstThenBothDirectionsThenReadsBackAndSendsTheDataLast)
{
    ASSERT_EQ(start(), 0);
    saveConfigured();
    load(path);
    EXPECT_THAT(journalOf("krudrv_"), ElementsAreArray(expectedLoad("<handler>")));
    ASSERT_EQ(popups().size(), 1u) << "the file dialog only";
    EXPECT_EQ(popups()[0].title, "Читать из файла");
    EXPECT_EQ(popups()[0].pattern, "*.kru");
    EXPECT_FALSE(ui::isPanelVisible(panelFF));
    // Compared with a tolerance because 0.1 has no exact binary form; the save's steps of 0.25 add
    // up exactly.
    EXPECT_NEAR(ui::getDouble(panelFF, FF_NUM), 0.3, 1e-12) << "three steps of 0.1";
    EXPECT_FALSE(ui::waitCursor());
}

TEST_F(Configuration, SavingAndLoadingInOneRunLeavesEveryStoredFieldAsItWas)
{
    ASSERT_EQ(start(), 0);
    saveConfigured();
    load(path);
    const std::string again = (folder / "again.kru").string();
    save(again);
    std::ifstream first(path, std::ios::binary), second(again, std::ios::binary);
    // The files are read in blocks of 1 MiB rather than held in memory whole. The offset turns a
    // position in the block into one in the file, so that differences can be matched against the
    // two period fields.
    std::vector<char> a(1 << 20), b(1 << 20);
    std::size_t offset = 0;
    std::vector<std::size_t> differing;
    while (first.read(a.data(), static_cast<std::streamsize>(a.size())) &&
           second.read(b.data(), static_cast<std::streamsize>(b.size()))) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i])
                differing.push_back(offset + i);
        offset += a.size();
    }
    // Only the bytes of the two periods may differ: the module reports each as the double
    // nearest a whole number of its increments.
    for (std::size_t at : differing)
        EXPECT_TRUE((at >= 16 && at < 24) || (at >= RECORD + 16 && at < RECORD + 24)) << at;
    // The tolerance is many orders below the 1.28e-6 and 5.0e-9 steps used in SETUP, so a period
    // that is off by one step fails.
    EXPECT_NEAR(valueAt<double>(again, 16), SETUP[0].period, 1e-15);
    EXPECT_NEAR(valueAt<double>(again, RECORD + 16), SETUP[1].period, 1e-15);
}

TEST_F(Configuration, WithNoModuleChosenTheLoadTakesTheFileAndSendsNothing)
{
    const std::string bus = "instrument VXI0::0::INSTR slot=0 model=0x0FF\n"
                            "instrument VXI0::24::INSTR slot=4\n"
                            "instrument VXI0::40::INSTR slot=6\n";
    ASSERT_EQ(start(bus), 0);
    ASSERT_EQ(instrumentHandle, 0) << "two modules: the operator has not chosen yet";
    ASSERT_FALSE(demoMode);
    // No mode is built yet: the display order is the one a built mode starts with.
    SetSlotOrder(DIR_REGISTRATION, SlotOrder::Descending);
    SetSlotOrder(DIR_FORMING, SlotOrder::Descending);
    saveConfigured();
    // The name and the packet count are spoiled after the save, so the values checked at the end
    // can only have come from the file.
    std::memset(dirData[0].channelName[0], 0, CHANNEL_NAME_SIZE);
    dirData[1].packetCount = 9;
    load(path);
    EXPECT_THAT(popupSummaries(), ElementsAre("Читать из файла | "));
    EXPECT_THAT(journalOf("krudrv_"), IsEmpty());
    EXPECT_EQ(dirData[0].channelName[0], std::string("Вход 1"));
    EXPECT_EQ(dirData[1].packetCount, 2);
}

TEST_F(Configuration, HandlerSwitchSavedOffConfiguresTheModuleWithoutTheHandler)
{
    ASSERT_EQ(start(), 0);
    saveConfigured(0);
    // Turned on again after saving it off; the 0 found afterwards is then the load's work and not
    // a leftover.
    universalSettings.handlersOn = 1;
    load(path);
    // The call is still made with its three masks, only with no handler in it.
    EXPECT_THAT(journalOf("krudrv_config_handler("),
                ElementsAre("krudrv_config_handler(" + handleText() + ", NULL, 31, 15, 3)"));
    EXPECT_EQ(sim::handlerConfig(DEFAULT_MODULE).handler, nullptr);
    EXPECT_EQ(universalSettings.handlersOn, 0) << "as the module reports it";
    EXPECT_EQ(ui::getInt(panelMP, MP_EVENT), 0);
}

// Where a failed call leaves the load: the rest of its step is skipped, the next step
// follows. A step is one slot application (set, then the readback of its kind), one
// direction's readback, the three module-wide queries, or a single call.
std::vector<std::pair<std::size_t, std::size_t>> stepsOf(const std::vector<std::string> &calls)
{
    // The ranges follow one another without gaps and cover every call, so the first call after a
    // failed step is simply the end of its range.
    std::vector<std::pair<std::size_t, std::size_t>> steps; // [first, last) of each step
    const auto named = [&calls](std::size_t i, const char *prefix) {
        return i < calls.size() && calls[i].starts_with(prefix);
    };
    for (std::size_t i = 0; i < calls.size();) {
        std::size_t end = i + 1;
        // The opening bracket belongs to the prefix: without it the readback queries, whose names
        // go on with _Q, would match as well.
        if (named(i, "krudrv_config_trigger(") || named(i, "krudrv_config_stop(")) {
            end = i + 3;
        } else if (named(i, "krudrv_set_mode_Q(")) {
            // A direction's readback is 9 calls long if the output levels are its eighth, as for
            // forming, and 8 otherwise.
            end = i + (named(i + 7, "krudrv_config_Uout_Q(") ? 9 : 8);
        } else if (named(i, "krudrv_set_synhro_mode_Q(")) {
            // Each direction's readback contains this query too, but there it has been passed over
            // as part of the longer step. Only the one that opens the module-wide queries gets
            // here.
            end = i + 3;
        }
        steps.emplace_back(i, end);
        i = end;
    }
    return steps;
}

// An error status that leaves the session open, unlike KRUDRV_ERROR_BUS, which ends it and puts
// the program in demo mode.
constexpr std::int32_t FAILURE = KRUDRV_ERROR_FLAG;

std::string functionOf(const std::string &call)
{
    return call.substr(0, call.find('('));
}

// Which use of its function call i of calls is, counted from 1.
int useOf(const std::vector<std::string> &calls, std::size_t i)
{
    const std::string function = functionOf(calls[i]) + "(";
    return static_cast<int>(
        std::count_if(calls.begin(), calls.begin() + i + 1,
                      [&](const std::string &call) { return call.starts_with(function); }));
}

// Makes each call of calls in [from, to) fail in turn, the first time it comes, and runs
// check(i, end of its step) to load and see what followed.
void forEachCallFailing(const std::vector<std::string> &calls, std::size_t from, std::size_t to,
                        const std::function<void(std::size_t, std::size_t)> &check)
{
    for (const auto &[first, last] : stepsOf(calls)) {
        for (std::size_t i = first; i < last; ++i) {
            if (i < from || i >= to)
                continue;
            SCOPED_TRACE(calls[i] + ", use " + std::to_string(useOf(calls, i)));
            sim::clearJournal();
            ui::testing::clearPopups();
            sim::injectFault(functionOf(calls[i]), FAILURE, useOf(calls, i));
            check(i, last);
        }
    }
}

// The functions called when call i fails and the rest of its step, up to last, is skipped.
std::vector<std::string> callsAfterFailure(const std::vector<std::string> &calls, std::size_t i,
                                           std::size_t last)
{
    std::vector<std::string> functions;
    for (std::size_t k = 0; k < calls.size(); ++k) {
        if (k <= i || k >= last)
            functions.push_back(functionOf(calls[k]));
    }
    return functions;
}

// The load's phases, as index ranges of its calls: the codes, the settings, the two
// readbacks, the module-wide queries with the data.
enum class Phase { Codes, Settings, Readbacks, QueriesAndData };

std::pair<std::size_t, std::size_t> rangeOf(const std::vector<std::string> &calls, Phase phase)
{
    const auto firstOf = [&calls](const char *prefix, std::size_t from = 0) {
        for (std::size_t i = from; i < calls.size(); ++i)
            if (calls[i].starts_with(prefix))
                return i;
        return calls.size();
    };
    const std::size_t settings = firstOf("krudrv_set_synhro_mode(");
    const std::size_t readbacks = firstOf("krudrv_set_mode_Q(");
    // The module-wide queries begin with the synchronous mode query, which also occurs in both
    // readbacks and cannot be searched for by name. The handler query occurs once and directly
    // follows it, hence the step back by one. For the reference list the phases are [0, 24), [24,
    // 42), [42, 59) and [59, 64).
    const std::size_t queries = firstOf("krudrv_config_handler_Q(") - 1;
    switch (phase) {
    case Phase::Codes:
        return {0, settings};
    case Phase::Settings:
        return {settings, readbacks};
    case Phase::Readbacks:
        return {readbacks, queries};
    case Phase::QueriesAndData:
        break;
    }
    return {queries, calls.size()};
}

// The phase is a parameter so that each one becomes a test of its own, since every single call in
// it costs a complete load of the file.
class LoadFailures : public Configuration, public ::testing::WithParamInterface<Phase> {};

// Each call of the phase fails in turn: the failure is reported with the driver's text, the
// rest of its step is skipped and the next step follows.
TEST_P(LoadFailures, EachCallFailingIsReportedAndTheNextStepFollows)
{
    ASSERT_EQ(start(), 0);
    saveConfigured();
    const std::vector<std::string> reference = expectedLoad("<handler>");
    const auto [from, to] = rangeOf(reference, GetParam());
    ASSERT_LT(from, to);
    forEachCallFailing(reference, from, to, [&](std::size_t i, std::size_t last) {
        load(path, 1); // the driver's text
        sim::clearFaults();

        EXPECT_THAT(functionsOf(sim::journal()),
                    ElementsAreArray(callsAfterFailure(reference, i, last)));
        ASSERT_EQ(popups().size(), 2u);
        EXPECT_EQ(popups()[1].title, "Предупреждение");
        EXPECT_EQ(popups()[1].text, sim::findStatus(FAILURE)->text);
        EXPECT_FALSE(ui::isPanelVisible(panelFF));
        EXPECT_FALSE(ui::waitCursor());
    });
}

// Indexed by the value of Phase, so the order has to follow the enumeration.
const char *const PHASE_NAMES[] = {"Codes", "Settings", "Readbacks", "QueriesAndData"};
// Found by googletest through the argument's namespace, so failure messages show the phase by name
// and not as raw bytes.
void PrintTo(Phase phase, std::ostream *os)
{
    *os << PHASE_NAMES[static_cast<int>(phase)];
}
// The result becomes part of the test's name, where googletest accepts only letters, digits and
// underscores.
std::string phaseName(const ::testing::TestParamInfo<Phase> &info)
{
    return PHASE_NAMES[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Phases, LoadFailures,
                         ::testing::Values(Phase::Codes, Phase::Settings, Phase::Readbacks,
                                           Phase::QueriesAndData),
                         phaseName);

TEST_F(Configuration, ABusErrorDuringTheLoadStopsIt)
{
    ASSERT_EQ(start(), 0);
    saveConfigured();
    // The first use is registration's, early in the settings, so most of the load is still to come
    // when the session ends.
    sim::injectFault("krudrv_set_mode", KRUDRV_ERROR_BUS, 1);
    load(path, 1); // the bus-error popup
    EXPECT_TRUE(demoMode);
    EXPECT_EQ(instrumentHandle, 0);
    const auto calls = functionsOf(sim::journal());
    ASSERT_FALSE(calls.empty());
    // Nothing after the failed call but the end of the session; no readback of no module.
    const auto failed = std::find(calls.begin(), calls.end(), "krudrv_set_mode");
    ASSERT_NE(failed, calls.end());
    EXPECT_THAT(std::vector<std::string>(failed + 1, calls.end()),
                ElementsAre("krudrv_reset", "krudrv_close"));
    EXPECT_EQ(popups().back().text,
              "Ошибка шины данных.\nУправляющая панель далее будет работать в демо-режиме");
    EXPECT_EQ(dirData[0].channelOn[63], 1) << "the loaded enables stay";
    EXPECT_FALSE(ui::isPanelVisible(panelFF));
}

// One way to spoil a good file. The size is applied first and the patch second, and the patch
// writes only the low 16 bits of value.
struct RefusedFile {
    const char *name;
    std::size_t size;   // the file is cut or grown to this size
    std::size_t offset; // then patched here with value (offset 0 and value 0: no patch)
    std::int32_t value;
};

TEST_F(Configuration, RefusedFilesChangeNothingInTheProgramOrTheModule)
{
    // The three wrong sizes are followed by right-sized files with one bad field each: forming's
    // packet count, a channel index beyond 63 in the display order, and a bit field other than 0
    // or 1. Field 100 of the codes is bit 36 of slot 1.
    const RefusedFile cases[] = {
        {"one byte short", FILE_SIZE - 1, 0, 0},
        {"one byte more", FILE_SIZE + 1, 0, 0},
        {"empty", 0, 0, 0},
        {"packet count 0", FILE_SIZE, RECORD + 0, 0},
        {"slot of channel 70", FILE_SIZE, 12704 + 2 * 3, 70},
        {"code bit 7", FILE_SIZE, CODES + 2 * 100, 7},
    };
    ASSERT_EQ(start(), 0);
    saveConfigured();
    const std::string bad = (folder / "bad.kru").string();
    for (const RefusedFile &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a new copy, so the damage of one does not carry over to the next.
        fs::copy_file(path, bad, fs::copy_options::overwrite_existing);
        fs::resize_file(bad, c.size);
        if (c.offset != 0)
            patchFile<std::int16_t>(bad, c.offset, static_cast<std::int16_t>(c.value));
        // The name is made to differ from the one in the file, so a load that copied the records
        // before refusing would change the hash.
        std::memset(dirData[1].channelName[0], 0, CHANNEL_NAME_SIZE);
        std::snprintf(dirData[1].channelName[0], CHANNEL_NAME_SIZE, "before");
        const std::uint64_t before = imageHash();
        clearJournal();
        clearPopups();
        load(bad, 1);
        EXPECT_THAT(popupSummaries(), ElementsAre("Читать из файла | ", READ_ERROR));
        EXPECT_THAT(journalOf("krudrv_"), IsEmpty());
        EXPECT_EQ(imageHash(), before);
        EXPECT_FALSE(ui::isPanelVisible(panelFF));
        EXPECT_FALSE(ui::waitCursor());
    }
    clearPopups();
    // A file that is not there gets a message of its own, different from that for unusable
    // content.
    load((folder / "missing.kru").string(), 1);
    EXPECT_THAT(popupSummaries(),
                ElementsAre("Читать из файла | ", "ОШИБКА | Ошибка при открытии файла!"));
}

TEST_F(Configuration, FailedSaveIsReportedAndTheOldFileStays)
{
    ASSERT_EQ(start(), 0);
    configureProgram();
    {
        std::ofstream(path) << "the previous configuration";
    }
    // A folder by the name: refused before anything is written.
    const std::string blocked = (folder / "blocked.kru").string();
    fs::create_directory(blocked);
    answerPath(blocked);
    answer(1);
    chooseSave();
    EXPECT_EQ(popupSummaries().back(), "КРЮ | Ошибка при открытии файла!");
    EXPECT_TRUE(fs::is_directory(blocked));
    // A folder that is not there.
    answerPath((folder / "none" / "x.kru").string());
    answer(1);
    chooseSave();
    EXPECT_EQ(popupSummaries().back(), "КРЮ | Ошибка при открытии файла!");
    EXPECT_FALSE(ui::isPanelVisible(panelFF));
    EXPECT_FALSE(ui::waitCursor());
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the previous configuration");
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_THAT(names, ElementsAre("blocked.kru", "stand.kru")) << "no temporary file left";
}

TEST_F(Configuration, StoredStripHandlesAreNotUsedTheStripsFollowTheStoredOrder)
{
    ASSERT_EQ(start(), 0);
    configureProgram();
    // The file's display order: ascending for registration; its strip handles are those of
    // another run.
    for (int s = 0; s < CHANNELS; ++s) {
        // The three arrays describe the same slot and have to agree: slot 39 shows channel index
        // 39, found in word 1 at bit 7.
        dirData[0].slotChannel[s] = static_cast<std::int16_t>(s);
        dirData[0].slotWord[s] = static_cast<std::int16_t>(s / 32);
        dirData[0].slotBit[s] = 1u << (s % 32);
    }
    // Keeps this run's real handles, because the load has to bring the strips back to exactly
    // these.
    std::uint16_t strips[2][CHANNELS];
    for (int d = 0; d < 2; ++d)
        std::memcpy(strips[d], dirData[d].chanPanel, sizeof strips[d]);
    save(path);
    // Puts handles into both strip tables of the file that do not belong to this run: by channel
    // for registration, by slot for forming.
    for (int c = 0; c < CHANNELS; ++c) {
        patchFile<std::uint16_t>(path, 12576 + 2 * c, static_cast<std::uint16_t>(60000 + c));
        patchFile<std::uint16_t>(path, RECORD + 12448 + 2 * c, static_cast<std::uint16_t>(9));
    }
    // Registration goes back to descending, so the ascending order checked below can only come
    // from the file.
    SetSlotOrder(DIR_REGISTRATION, SlotOrder::Descending);
    clearPopups();
    load(path);

    for (int d = 0; d < 2; ++d) {
        for (int c = 0; c < CHANNELS; ++c)
            ASSERT_EQ(dirData[d].chanPanel[c], strips[d][c]) << d << " " << c;
    }
    for (int s = 0; s < CHANNELS; ++s) {
        // In ascending order slot s shows channel s, at 13 pixels per slot from the left. Forming
        // was saved in descending order, so there slot s shows channel 63 - s.
        const int strip = dirData[0].slotPanel[s];
        ASSERT_EQ(strip, strips[0][s]) << "slot " << s << " shows channel " << s + 1;
        EXPECT_EQ(ui::panelLeft(strip), 13 * s);
        EXPECT_EQ(ui::panelTop(strip), 10);
        EXPECT_EQ(ui::getText(strip, CH_STRING), "Вход " + std::to_string(s + 1));
        EXPECT_EQ(dirData[1].slotPanel[s], strips[1][63 - s]);
    }
}

TEST_F(Configuration, ClosingWithTheConfigurationSavesIt)
{
    ASSERT_EQ(start(), 0);
    configureProgram();
    answer(1); // "С сохранением конфигурации"
    // The answers are taken in the order of the dialogs: first the choice to save on closing, then
    // the path.
    answerPath(path);
    ui::testing::press(panelMP, MP_CLOSE);
    EXPECT_EQ(popups()[0].buttons[0], "С сохранением конфигурации");
    EXPECT_EQ(popups()[1].title, "Записать в файл");
    EXPECT_EQ(fs::file_size(path), FILE_SIZE);
    EXPECT_EQ(valueAt<std::uint32_t>(path, RECORD + 4256 + 4), 30u);
    EXPECT_TRUE(quitFlag);
}

// The save half of the round trip. Run alone it saves into its own folder; the load half
// runs it in a process of its own with the path to save to.
TEST_F(Configuration, ConfiguredProgramSavesItsWholeState)
{
    ASSERT_EQ(start(), 0);
    configureProgram();
    // With the variable set, the file goes to the parent's folder, which this process does not
    // remove when it ends.
    const char *out = std::getenv(OUT_VARIABLE);
    const std::string to = out ? out : path;
    save(to);
    ASSERT_EQ(fs::file_size(to), FILE_SIZE);
    // A period takes two words, so index 459 is the last word of forming's 230 periods.
    EXPECT_EQ(valueAt<std::uint32_t>(to, RECORD + DATA + 4 * 459), dataWord(1, 459));
    EXPECT_EQ(valueAt<std::uint32_t>(to, MASK + 4 * 459), maskWord(459));
}

std::array<std::uint32_t, 2> split(std::uint64_t value)
{
    return {static_cast<std::uint32_t>(value & 0xFFFFFFFFu),
            static_cast<std::uint32_t>(value >> 32)};
}

// Sets bit c % 32 of word c / 32: channel index 39 becomes bit 7 of word 1.
std::array<std::uint32_t, 2> channelWords(const std::vector<int> &channels)
{
    std::array<std::uint32_t, 2> words{};
    for (int c : channels)
        words[c / 32] |= 1u << (c % 32);
    return words;
}

TEST_F(Configuration, NewProgramOnAFreshModuleLoadsWhatAnotherProgramSaved)
{
    // The other program: a process of its own that configures itself and saves.
    const std::string variable = std::string(OUT_VARIABLE) + "=" + path;
    // The child gets a copy of this environment plus the path, closed by the null pointer that the
    // call needs. The array only borrows its strings, so variable has to live until the spawn is
    // done.
    std::vector<char *> environment;
    for (char **e = environ; *e; ++e)
        environment.push_back(*e);
    environment.push_back(const_cast<char *>(variable.c_str()));
    environment.push_back(nullptr);
    std::string self = "/proc/self/exe";
    // Names the save test exactly. If that test is renamed, this text has to follow, or the child
    // runs nothing and the size check below finds no file.
    std::string filter = "--gtest_filter=Configuration.ConfiguredProgramSavesItsWholeState";
    char *arguments[] = {self.data(), filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, self.c_str(), nullptr, nullptr, arguments, environment.data()),
              0);
    int childStatus = 0;
    // Waiting for the child ensures that the file is finished before it is read, and its exit
    // status shows whether its test passed.
    ASSERT_EQ(::waitpid(child, &childStatus, 0), child);
    ASSERT_TRUE(WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0);
    ASSERT_EQ(fs::file_size(path), FILE_SIZE);

    // This program: started on a fresh module that knows none of it.
    ASSERT_EQ(start(), 0);
    // Shows that the new module and program hold none of the saved values yet; otherwise the
    // comparisons after the load would prove nothing.
    const sim::UniversalState fresh = sim::universalState(DEFAULT_MODULE);
    ASSERT_EQ(fresh.direction[0].exchangeMode, -1);
    ASSERT_EQ(fresh.module.outputLevels[0], -1.0);
    ASSERT_NE(dirData[0].channelName[0], std::string("Вход 1"));
    load(path);
    EXPECT_THAT(popupSummaries(), ElementsAre("Читать из файла | "));

    const sim::UniversalState module = sim::universalState(DEFAULT_MODULE);
    for (int d = 0; d < 2; ++d) {
        SCOPED_TRACE("direction " + std::to_string(d));
        const DirectionSetup &s = SETUP[d];
        const sim::DirectionSettings &m = module.direction[d];
        EXPECT_EQ(m.exchangeMode, s.exchangeMode);
        EXPECT_EQ(m.infiniteRun, s.infiniteRun);
        EXPECT_EQ(m.stepRun, s.stepRun);
        EXPECT_EQ(m.clockSource, s.clockSource);
        EXPECT_EQ(m.phaseEdge, s.phaseEdge);
        EXPECT_EQ(m.periodRange, s.periodRange);
        EXPECT_NEAR(m.period, s.period, 1e-15);
        EXPECT_EQ(m.triggerSource, s.triggerSource);
        EXPECT_EQ(m.stopByCode, s.stopByCode);
        // An assertion, because the loop below reads as many packets as the setup has.
        ASSERT_EQ(m.packetCount, static_cast<int>(s.packets.size()));
        for (std::size_t p = 0; p < s.packets.size(); ++p) {
            EXPECT_EQ(m.packetPeriods[p], s.packets[p].periods);
            EXPECT_EQ(m.packetCycles[p], s.packets[p].cycles);
        }
        EXPECT_EQ(m.channels, channelWords(s.channels));
        EXPECT_EQ(m.startCode, split(codeOf(2 * d)));
        EXPECT_EQ(m.startMask, split(maskOf(2 * d)));
        EXPECT_EQ(m.stopCode, split(codeOf(2 * d + 1)));
        EXPECT_EQ(m.stopMask, split(maskOf(2 * d + 1)));
        // The program shows what the module took and holds the names of the file.
        EXPECT_EQ(dirData[d].exchangeMode, s.exchangeMode);
        EXPECT_EQ(ui::getInt(panelOSN[d], OSN_KolPaket), static_cast<int>(s.packets.size()));
        EXPECT_EQ(dirData[d].channelName[0], std::string(d == 0 ? "Вход 1" : "Выход 1"));
        // Takes the last enabled channel of each direction, index 63 and index 33, both in the
        // second word of the mask.
        EXPECT_EQ(ui::getInt(panelOSN[d], OSN_KANAL_1 + s.channels.back()), 1);
    }
    EXPECT_EQ(module.module.syncMode, 0);
    EXPECT_EQ(module.module.preTrigger, 1);
    EXPECT_EQ(module.module.channelEndState, 1);
    EXPECT_EQ(module.module.inputTermination, 1u) << "input 1 terminated, input 2 not";
    EXPECT_EQ(module.module.outputLevels, (std::array<double, 4>{5.0, 0.0, 3.3, 2.5}));
    const sim::HandlerConfig handler = sim::handlerConfig(DEFAULT_MODULE);
    EXPECT_NE(handler.handler, nullptr);
    // The same three masks that the call carries in decimal as 31, 15 and 3.
    EXPECT_EQ(handler.regMask, 0x1F);
    EXPECT_EQ(handler.formMask, 0x0F);
    EXPECT_EQ(handler.faultMask, 3);
    EXPECT_EQ(ui::getInt(panelMP, MP_Om_1), 1);
    EXPECT_EQ(ui::getInt(panelMP, MP_Om_2), 0);

    // The module holds the data of the periods the packet tables describe (271 registration
    // periods, 230 forming ones), the program the whole image.
    const auto registration = sim::registrationRam(DEFAULT_MODULE);
    const auto forming = sim::formingData(DEFAULT_MODULE);
    const auto mask = sim::formingMask(DEFAULT_MODULE);
    // Two words for each period, so 271 periods are words 0 to 541.
    for (int i = 0; i < 2 * 271; ++i)
        ASSERT_EQ(registration[i], dataWord(0, i)) << i;
    for (int i = 0; i < 2 * 230; ++i) {
        ASSERT_EQ(forming[i], dataWord(1, i)) << i;
        ASSERT_EQ(mask[i], maskWord(i)) << i;
    }
    // Word 542 is not zero in the program's image, so a zero here shows that the transfer stopped
    // at the table's end.
    EXPECT_EQ(registration[2 * 271], 0u) << "beyond the table nothing was sent";
    for (int i = 0; i < DATA_WORDS; ++i) {
        ASSERT_EQ(dirData[0].data[i], dataWord(0, i)) << i;
        ASSERT_EQ(dirData[1].data[i], dataWord(1, i)) << i;
        ASSERT_EQ(formMask[i], maskWord(i)) << i;
    }
}

} // namespace
} // namespace kru::testing
namespace kru::testing {
namespace {

std::vector<std::string> messageLines()
{
    std::vector<std::string> lines;
    for (int i = 0; i < ui::itemCount(panelMP, MP_LIST); ++i)
        lines.push_back(ui::itemLabel(panelMP, MP_LIST, i));
    return lines;
}

// A saved and a loaded configuration are told in the message list; the load closes the open
// data windows and says so; a load the file refuses writes no such line.
TEST_F(Configuration, SaveAndLoadAreToldAndTheLoadClosesTheDataWindows)
{
    ASSERT_EQ(start(), 0);
    ui::clearItems(panelMP, MP_LIST);
    save(path);
    ui::testing::press(panelOSN[DIR_FORMING], OSN_COMMANDBUTTON); // "Данные"
    ASSERT_TRUE(ui::isPanelVisible(panelDAN[DIR_FORMING]));
    load(path);
    EXPECT_FALSE(ui::isPanelVisible(panelDAN[DIR_FORMING]));
    EXPECT_EQ(messageLines(), (std::vector<std::string>{
                                  "       Конфигурация сохранена в файл stand.kru",
                                  "       Окно данных ФОРМИРОВАНИЯ закрыто: загружена конфигурация",
                                  "       Конфигурация загружена из файла stand.kru",
                              }));
    ui::clearItems(panelMP, MP_LIST);
    fs::resize_file(path, 10);
    load(path, 1);
    EXPECT_TRUE(messageLines().empty());
}

} // namespace
} // namespace kru::testing

namespace kru::testing {
namespace {

// Arms the failing reads of `size` bytes at `offset` of the file at path while it lives.
class FailingReads {
public:
    FailingReads(const std::string &path, std::size_t offset, std::size_t size)
    {
        faultyFile = fs::canonical(path).string();
        faultFrom = offset;
        faultTo = offset + size;
        readFaultArmed = true;
    }
    ~FailingReads() { readFaultArmed = false; }
    FailingReads(const FailingReads &) = delete;
    FailingReads &operator=(const FailingReads &) = delete;
};

std::uint64_t wordsHash(std::span<const std::uint32_t> words)
{
    return hashOf(words);
}

// Everything a refused file must leave as it was: the module's settings, handler and RAMs,
// and what the program holds and shows of them.
struct Snapshot {
    sim::UniversalState module;
    sim::HandlerConfig handler;
    std::uint64_t registrationRam = 0, formingData = 0, formingMask = 0;
    std::uint64_t image = 0;
    int lines[2] = {}, periods[2] = {}, packetsShown[2] = {};
    std::string firstStripName[2];
    std::size_t messages = 0;
};

Snapshot snapshot()
{
    Snapshot s;
    s.module = sim::universalState(DEFAULT_MODULE);
    s.handler = sim::handlerConfig(DEFAULT_MODULE);
    s.registrationRam = wordsHash(sim::registrationRam(DEFAULT_MODULE));
    s.formingData = wordsHash(sim::formingData(DEFAULT_MODULE));
    s.formingMask = wordsHash(sim::formingMask(DEFAULT_MODULE));
    s.image = imageHash();
    for (int d = 0; d < 2; ++d) {
        s.lines[d] = dataLines[d];
        s.periods[d] = periodTotal[d];
        s.packetsShown[d] = ui::getInt(panelOSN[d], OSN_KolPaket);
        s.firstStripName[d] = ui::getText(dirData[d].slotPanel[0], CH_STRING);
    }
    s.messages = static_cast<std::size_t>(ui::itemCount(panelMP, MP_LIST));
    return s;
}

// module false: a call putting the module back failed, so the module, and the panels that
// show what the module reported, may differ; the program's own state may not.
void expectUnchanged(const Snapshot &before, bool module = true)
{
    const Snapshot now = snapshot();
    if (module) {
        for (int d = 0; d < 2; ++d)
            EXPECT_EQ(now.packetsShown[d], before.packetsShown[d]);
        EXPECT_TRUE(now.module == before.module) << "the module's settings";
        EXPECT_TRUE(now.handler == before.handler) << "the module's handler";
        EXPECT_EQ(now.registrationRam, before.registrationRam) << "the registration RAM";
        EXPECT_EQ(now.formingData, before.formingData) << "the forming RAM";
        EXPECT_EQ(now.formingMask, before.formingMask) << "the forming mask";
    }
    EXPECT_EQ(now.image, before.image) << "the image";
    for (int d = 0; d < 2; ++d) {
        EXPECT_EQ(now.lines[d], before.lines[d]);
        EXPECT_EQ(now.periods[d], before.periods[d]);
        EXPECT_EQ(now.firstStripName[d], before.firstStripName[d]);
    }
    EXPECT_EQ(now.messages, before.messages) << "no line of a load or a closed window";
}

// Another configuration of the program: other packet tables (with more periods than the
// configured program's 271 and 230, or fewer), names, enables, codes, a level and words.
struct OtherFile {
    const char *name;
    std::uint32_t registrationPeriods; // one packet of two cycles
    std::uint32_t formingPeriods;      // one packet
};
const OtherFile OTHER_FILES[] = {{"more periods", 300, 400}, {"fewer periods", 40, 20}};
void PrintTo(const OtherFile &other, std::ostream *os)
{
    *os << other.name;
}

void configureOther(const OtherFile &other)
{
    configureProgram();
    for (int d = 0; d < 2; ++d) {
        DirectionData &dir = dirData[d];
        dir.packetCount = 1;
        dir.packetPeriods[0] = d == 0 ? other.registrationPeriods : other.formingPeriods;
        dir.packetCycles[0] = d == 0 ? 2 : 1;
        dir.channelOn[7] = 1;
        for (int c = 0; c < CHANNELS; ++c)
            std::snprintf(dir.channelName[c], CHANNEL_NAME_SIZE, "Другой %d", c + 1);
        for (int i = 0; i < DATA_WORDS; ++i)
            dir.data[i] = ~dataWord(d, i);
    }
    for (int i = 0; i < DATA_WORDS; ++i)
        formMask[i] = ~maskWord(i);
    universalSettings.outputLevel[1] = 2.5;
    setBits(syncCode[1], ~codeOf(1));
}

// Where a read of the other file fails, and how many of the RAMs were sent by then (-1: the
// file was refused before anything was sent).
struct ReadStage {
    const char *name;
    std::size_t offset;
    int ramsSent;
};
constexpr std::size_t INDEX = 16790432;      // a record's period index
constexpr std::size_t LAST_CYCLE = 58733468; // a record's last index word
const ReadStage READ_STAGES[] = {
    {"a setting of forming", RECORD + 16, -1},
    {"the codes", CODES + 2 * 3, -1},
    {"the registration words", DATA + 4 * 1000, 0},
    {"the forming words", RECORD + DATA + 4 * 7, 1},
    {"the forming mask", MASK + 4 * 4194303, 1},
    {"the registration index", INDEX + 2 * 5, 2},
    {"the forming index, the file's last", RECORD + LAST_CYCLE, 2},
};

class RefusedLoad : public Configuration {
protected:
    // The program configured and loaded from its own file, the module holding the program's
    // whole image (as after a send of every period); the other file saved beside it, with the
    // journals of a good load of each.
    void prepare(const OtherFile &other)
    {
        other_ = (folder / "other.kru").string();
        ASSERT_EQ(start(), 0);
        configureOther(other);
        save(other_);
        configureProgram();
        save(path);
        clearJournal();
        load(other_);
        otherLoad = journalOf("krudrv_");
        clearJournal();
        load(path);
        ownLoad = journalOf("krudrv_");
        ASSERT_GE(otherLoad.size(), 2u);
        ASSERT_TRUE(otherLoad[otherLoad.size() - 2].starts_with("krudrv_write_allData("));
        ASSERT_TRUE(otherLoad.back().starts_with("krudrv_write_dataKF("));
        ASSERT_EQ(ownLoad.back(),
                  "krudrv_write_dataKF(" + handleText() + ", 230, 0, <buf>, <buf>)");
        std::copy_n(dirData[0].data, DATA_WORDS, sim::registrationRam(DEFAULT_MODULE).begin());
        std::copy_n(dirData[1].data, DATA_WORDS, sim::formingData(DEFAULT_MODULE).begin());
        std::copy_n(formMask, DATA_WORDS, sim::formingMask(DEFAULT_MODULE).begin());
        registrationPeriods = std::max<std::uint32_t>(271, 2 * other.registrationPeriods);
        formingPeriods = std::max<std::uint32_t>(230, other.formingPeriods);
        clearJournal();
        clearPopups();
    }

    // The calls of the other file's load refused at stage: its own calls up to the RAMs sent,
    // then the program's configuration, and each RAM sent given the image's words back over
    // every period either load reaches.
    std::vector<std::string> expectedCalls(const ReadStage &stage) const
    {
        if (stage.ramsSent < 0)
            return {};
        const std::string h = handleText();
        std::vector<std::string> calls(otherLoad.begin(), otherLoad.end() - 2);
        for (int k = 0; k < stage.ramsSent; ++k)
            calls.push_back(otherLoad[otherLoad.size() - 2 + k]);
        calls.insert(calls.end(), ownLoad.begin(), ownLoad.end() - 2);
        if (stage.ramsSent > 0)
            calls.push_back("krudrv_write_allData(" + h + ", 1, " +
                            std::to_string(registrationPeriods) + ", 0, <buf>)");
        if (stage.ramsSent > 1)
            calls.push_back("krudrv_write_dataKF(" + h + ", " + std::to_string(formingPeriods) +
                            ", 0, <buf>, <buf>)");
        return calls;
    }

    std::string other_;
    std::vector<std::string> otherLoad, ownLoad;
    std::uint32_t registrationPeriods = 0, formingPeriods = 0;
};

// A file refused at any stage of its read, before anything was sent or after the settings and
// one or both RAMs went to the module: the program's image, counts, panels and messages are
// as they were, and so are the module's settings, handler and both RAMs. An open data window
// stays open.
class RefusedLoadStages : public RefusedLoad, public ::testing::WithParamInterface<OtherFile> {};

TEST_P(RefusedLoadStages, ARefusalAtEachStageLeavesTheProgramAndTheModuleAsTheyWere)
{
    prepare(GetParam());
    {
        ui::testing::press(panelOSN[DIR_FORMING], OSN_COMMANDBUTTON); // "Данные"
        ASSERT_TRUE(ui::isPanelVisible(panelDAN[DIR_FORMING]));
        for (const ReadStage &stage : READ_STAGES) {
            SCOPED_TRACE(stage.name);
            const Snapshot before = snapshot();
            clearJournal();
            clearPopups();
            {
                const FailingReads failing(other_, stage.offset, 4);
                load(other_, 1);
            }
            EXPECT_THAT(popupSummaries(), ElementsAre("Читать из файла | ", READ_ERROR));
            EXPECT_THAT(journalOf("krudrv_"), ElementsAreArray(expectedCalls(stage)));
            expectUnchanged(before);
            EXPECT_TRUE(ui::isPanelVisible(panelDAN[DIR_FORMING]));
            EXPECT_FALSE(ui::isPanelVisible(panelFF));
            EXPECT_FALSE(ui::waitCursor());
        }
        // The same file read whole is taken.
        clearPopups();
        load(other_);
        EXPECT_THAT(popupSummaries(), ElementsAre("Читать из файла | "));
        EXPECT_EQ(dirData[0].channelName[0], std::string("Другой 1"));
        EXPECT_EQ(sim::formingData(DEFAULT_MODULE)[0], ~dataWord(1, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedLoadStages, ::testing::ValuesIn(OTHER_FILES),
                         [](const ::testing::TestParamInfo<OtherFile> &info) {
                             return info.index == 0 ? "MorePeriods" : "FewerPeriods";
                         });

// The parts of a refused load's calls: its own, and those that put the module back.
enum class RefusalPart { OwnCalls, PuttingBack };

class RefusedLoadFailures : public RefusedLoad,
                            public ::testing::WithParamInterface<RefusalPart> {};
void PrintTo(RefusalPart part, std::ostream *os)
{
    *os << (part == RefusalPart::OwnCalls ? "its own calls" : "putting the module back");
}

// Each call of a load refused at its last bytes fails in turn: the failure is reported with
// the driver's text, the rest of its step is skipped and the next step follows, the refusal
// is told last, and the image is as it was. A call of the load's own that failed still leaves
// the module as it was: the calls that put it back all went through. After a call putting it
// back failed, the next refused load puts it back whole.
TEST_P(RefusedLoadFailures, EachCallFailingIsReportedAndTheNextStepFollows)
{
    prepare(OTHER_FILES[0]);
    const ReadStage &stage = READ_STAGES[std::size(READ_STAGES) - 1];
    const std::vector<std::string> reference = expectedCalls(stage);
    const std::size_t puttingBack = otherLoad.size();
    const bool own = GetParam() == RefusalPart::OwnCalls;
    const std::size_t from = own ? 0 : puttingBack, to = own ? puttingBack : reference.size();
    const Snapshot before = snapshot();
    forEachCallFailing(reference, from, to, [&](std::size_t i, std::size_t last) {
        {
            const FailingReads failing(other_, stage.offset, 4);
            load(other_, 2); // the driver's text, the refusal
        }
        sim::clearFaults();

        EXPECT_THAT(functionsOf(sim::journal()),
                    ElementsAreArray(callsAfterFailure(reference, i, last)));
        ASSERT_EQ(popups().size(), 3u);
        EXPECT_EQ(popups()[1].title, "Предупреждение");
        EXPECT_EQ(popups()[1].text, sim::findStatus(FAILURE)->text);
        EXPECT_EQ(popupSummaries()[2], READ_ERROR);
        expectUnchanged(before, own);
        EXPECT_FALSE(ui::isPanelVisible(panelFF));
        EXPECT_FALSE(ui::waitCursor());
        if (!own) { // the next refused load finds the module as it was again
            clearPopups();
            const FailingReads failing(other_, stage.offset, 4);
            load(other_, 1);
            expectUnchanged(before);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Parts, RefusedLoadFailures,
                         ::testing::Values(RefusalPart::OwnCalls, RefusalPart::PuttingBack),
                         [](const ::testing::TestParamInfo<RefusalPart> &info) {
                             return info.param == RefusalPart::OwnCalls ? "OwnCalls"
                                                                        : "PuttingBack";
                         });

// A bus error while the module is put back ends it: nothing more is sent, the image is as
// it was, and the refusal is told after the bus error.
TEST_F(RefusedLoad, ABusErrorWhileTheModuleIsPutBackStopsIt)
{
    prepare(OTHER_FILES[0]);
    const Snapshot before = snapshot();
    // Two uses in the other file's own calls; the third is the first of putting back.
    sim::injectFault("krudrv_set_mode", KRUDRV_ERROR_BUS, 3);
    {
        const FailingReads failing(other_, RECORD + LAST_CYCLE, 4);
        load(other_, 2);
    }
    EXPECT_TRUE(demoMode);
    const auto calls = functionsOf(sim::journal());
    const auto own = static_cast<std::ptrdiff_t>(otherLoad.size());
    ASSERT_GT(calls.size(), otherLoad.size());
    const auto failed = std::find(calls.begin() + own, calls.end(), "krudrv_set_mode");
    ASSERT_NE(failed, calls.end());
    EXPECT_THAT(std::vector<std::string>(failed + 1, calls.end()),
                ElementsAre("krudrv_reset", "krudrv_close"));
    EXPECT_EQ(popups()[1].text,
              "Ошибка шины данных.\nУправляющая панель далее будет работать в демо-режиме");
    EXPECT_EQ(popupSummaries().back(), READ_ERROR);
    EXPECT_EQ(imageHash(), before.image);
}

} // namespace
} // namespace kru::testing

namespace kru::testing {
namespace {

// Without a module the views still hear of the loaded words and channels, once each.
TEST_F(Configuration, WithNoModuleTheViewsHearOfTheLoad)
{
    ASSERT_EQ(start("instrument VXI0::0::INSTR slot=0 model=0x0FF\n"
                    "instrument VXI0::24::INSTR slot=4\n"
                    "instrument VXI0::40::INSTR slot=6\n"),
              0);
    ASSERT_EQ(instrumentHandle, 0);
    // No mode is built yet: the display order is the one a built mode starts with.
    SetSlotOrder(DIR_REGISTRATION, SlotOrder::Descending);
    SetSlotOrder(DIR_FORMING, SlotOrder::Descending);
    saveConfigured();
    std::vector<std::string> heard;
    const ImageSubscription view([&heard](const ImageNotice &n) {
        heard.push_back((n.change == ImageChange::Periods      ? "periods "
                         : n.change == ImageChange::ChannelSet ? "set "
                                                               : "order ") +
                        std::to_string(n.direction) + (n.allPeriods() ? " all" : ""));
    });
    load(path);
    EXPECT_THAT(journalOf("krudrv_"), IsEmpty());
    EXPECT_THAT(heard,
                ::testing::IsSupersetOf({"periods 0 all", "periods 1 all", "set 0", "set 1"}));
}

} // namespace
} // namespace kru::testing

// Data text files and the raw RAM file from the menus: the dialogs, messages, progress and
// what reaches the image and the module.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "core/app_state.h"
#include "data/data_files.h"
#include "data/progress.h"
#include "datafiles/line_words.h"
#include "platform/files.h"
#include "tests/data/data_panel_fixture.h"

namespace data_test {
namespace {

namespace fs = std::filesystem;

// Tests here queue the answers to the dialogs first and then choose the menu item, because the
// handler opens its dialogs and takes the answers while the menu call runs. The checks that follow
// look at the popups, the image arrays, the panels and the simulated module.
class DataFiles : public DataPanelFolderTest {
protected:
    DataFiles() : DataPanelFolderTest("kru_files_") {}
};

// The image is saved, overwritten with other values and loaded again, so equality at the end can
// only come from the file.
TEST_F(DataFiles, SaveClearAndLoadGiveTheSameFormingImage)
{
    formNoMask = 0;
    enableAll(DIR_FORMING);
    setPackets(DIR_FORMING, {{300, 1}});
    // Each data word is ANDed with its mask word, so no data bit is set where the mask bit is
    // clear. For i = 1 the mask is 0xFFFF61C8 and the data 0x9E3779B1 & 0xFFFF61C8 = 0x9E376180.
    // The products are unsigned, so overflow simply wraps.
    for (int i = 0; i < 600; ++i) {
        formMask[i] = ~static_cast<std::uint32_t>(i * 40503u);
        dirData[1].data[i] = static_cast<std::uint32_t>(i * 2654435761u) & formMask[i];
    }
    // The copies must be taken before the load, which writes into the same global arrays.
    const std::vector<std::uint32_t> data(dirData[1].data, dirData[1].data + 600);
    const std::vector<std::uint32_t> mask(formMask, formMask + 600);
    openDataPanel(DIR_FORMING);
    answerPath(file("forming.txt"));
    menu(DIR_FORMING, MENU2_FILE_SAVE);
    EXPECT_TRUE(popupSummaries().size() == 1) << "only the file dialog";
    EXPECT_EQ(popups()[0].title, "Записать в файл");
    EXPECT_EQ(popups()[0].pattern, "*.txt");
    EXPECT_FALSE(ui::isPanelVisible(panelDanFF[1]));
    EXPECT_FALSE(ui::waitCursor());

    std::fill(dirData[1].data, dirData[1].data + 600, 0u);
    std::fill(formMask, formMask + 600, 0xFFFFFFFFu);
    answerPath(file("forming.txt"));
    menu(DIR_FORMING, MENU2_FILE_OPEN);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), dirData[1].data));
    EXPECT_TRUE(std::equal(mask.begin(), mask.end(), formMask));
    // With formNoMask at 0 the packet of 300 counts as 600 lines. The scroll bar below counts from
    // 0, so its last position is 599.
    EXPECT_EQ(fileLines[1], 600);
    EXPECT_EQ(hex(1, 0, 3), hexValues(DIR_FORMING, dirData[1].data)[3]);
    EXPECT_EQ(ui::scrollMaximum(panelDAN[1], vScrollBar[1]), 599);
    EXPECT_FALSE(ui::isPanelVisible(panelDanFF[1]));
}

TEST_F(DataFiles, AFullFormingImageMakesTheRoundTripThroughTheMenus)
{
    formNoMask = 0;
    enableAll(DIR_FORMING);
    setPackets(DIR_FORMING, {{MAX_PERIODS, 1}});
    openDataPanel(DIR_FORMING);
    // This item fills data and mask with the alternating pattern that the end of the test looks
    // for.
    menu(DIR_FORMING, MENU2_DAN_DAN_01);
    answerPath(file("full.txt"));
    menu(DIR_FORMING, MENU2_FILE_SAVE);
    menu(DIR_FORMING, MENU2_DAN_DAN_0);
    // The last mask word must really be zero before the load. Otherwise the pattern left from the
    // first fill could pass for loaded data, so the test stops here if clearing did not work.
    ASSERT_EQ(formMask[DATA_WORDS - 1], 0u);
    answerPath(file("full.txt"));
    menu(DIR_FORMING, MENU2_FILE_OPEN);
    // 0x55555555 has bits 0, 2, 4 and so on set. Both arrays are checked over their whole length,
    // so a load that stops early is noticed in the last words.
    auto pattern = [](std::uint32_t w) { return w == 0x55555555u; };
    EXPECT_TRUE(std::all_of(std::begin(formMask), std::end(formMask), pattern));
    EXPECT_TRUE(std::all_of(std::begin(dirData[1].data), std::end(dirData[1].data), pattern));
    EXPECT_EQ(fileLines[1], 2 * MAX_PERIODS);
    EXPECT_EQ(popups().size(), 2u); // the two file dialogs, no message
}

TEST_F(DataFiles, LoadingSetsTheNamesOfTheStrips)
{
    // Channels 1 and 64 are the two ends of the strip list. The file has only two columns, and
    // they go to the enabled channels in order, not to channels 1 and 2.
    enableChannels(DIR_REGISTRATION, {1, 64});
    setPackets(DIR_REGISTRATION, {{2, 1}});
    write("names.txt", "Такт,Сброс\nH,L\nL,H\n");
    // The order of the answers matters: loading in registration mode first asks for confirmation
    // and only then opens the file dialog.
    answer(POPUP_YES);
    answerPath(file("names.txt"));
    menu(DIR_REGISTRATION, MENU2_FILE_OPEN);
    EXPECT_STREQ(dirData[0].channelName[0], "Такт");
    EXPECT_EQ(ui::getText(dirData[0].chanPanel[0], CH_STRING), "Такт");
    EXPECT_EQ(ui::getText(dirData[0].chanPanel[63], CH_STRING), "Сброс");
    EXPECT_EQ(dirData[0].data[0], 1u);
    EXPECT_EQ(dirData[0].data[3], 0x80000000u);
    EXPECT_EQ(popups()[0].text, "Вы действительно хотите читать файл в режиме регистрации?");
    EXPECT_EQ(fileLines[0], 0);
}

// No path is queued, and the single popup is the question itself; a file dialog after the refusal
// would make the count 2.
TEST_F(DataFiles, DecliningTheRegistrationLoadAsksForNoFile)
{
    answer(POPUP_NO);
    menu(DIR_REGISTRATION, MENU2_FILE_OPEN);
    EXPECT_EQ(popups().size(), 1u);
}

// One case for the loader: the file's contents, the messages expected after the file dialog as
// "title | text", and how many lines must be in the image afterwards.
struct BadFile {
    const char *name;
    // A std::string rather than a C string, because the binary case holds zero bytes that would
    // end a C string early.
    std::string text;
    std::vector<std::string> messages;
    int linesLoaded;
};
// GoogleTest finds this function through the namespace of BadFile, so it has to stay beside the
// type. It makes reports show the case name instead of raw bytes.
void PrintTo(const BadFile &c, std::ostream *os)
{
    *os << c.name;
}

class BadFiles : public DataFiles, public ::testing::WithParamInterface<BadFile> {};

// Loading stops at the first bad character but keeps the lines before it, so each case checks both
// the message and how far the image was filled.
TEST_P(BadFiles, AreRefusedWithTheirMessage)
{
    const BadFile &c = GetParam();
    formNoMask = 1;
    enableChannels(DIR_FORMING, {1, 2});
    setPackets(DIR_FORMING, {{8, 1}});
    // Sixteen words are the 8 periods at two words each. Starting from zero, a mask bit found set
    // later must have come from the load.
    std::fill(dirData[1].data, dirData[1].data + 16, 0u);
    std::fill(formMask, formMask + 16, 0u);
    std::snprintf(dirData[1].channelName[0], CHANNEL_NAME_SIZE, "Старое");
    write("bad.txt", c.text);
    answerPath(file("bad.txt"));
    // One answer is queued for each message box the case expects.
    for (std::size_t i = 0; i < c.messages.size(); ++i)
        answer(1);
    menu(DIR_FORMING, MENU2_FILE_OPEN);
    std::vector<std::string> shown = popupSummaries();
    shown.erase(shown.begin()); // the file dialog
    EXPECT_EQ(shown, c.messages);
    EXPECT_EQ(fileLines[1], c.linesLoaded);
    // Bit 0 of word 2 * e is channel 1 of period e + 1. With linesLoaded at 1, only word 0 may
    // have it set, and words 2 to 14 must still have it clear.
    for (int e = 0; e < 8; ++e)
        EXPECT_EQ(formMask[2 * e] & 1, e < c.linesLoaded ? 1u : 0u) << e;
    EXPECT_FALSE(ui::isPanelVisible(panelDanFF[1]));
    EXPECT_FALSE(ui::waitCursor());
}

// The first line is always taken as names, so "NoHeader" has three lines but loads two. In
// "NoDataCharacter" Z is accepted and Q is not, which gives period 2, channel 2 and one loaded
// line. A missing column or a missing final line break is no error. In "Binary" the bytes before
// the first line break pass as names and the next line fails at its first character; the explicit
// length 16 keeps the zero bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadFiles,
    ::testing::Values(BadFile{"NoDataCharacter",
                              "A,B\n1,0\nZ,Q\n",
                              {"КРЮ | Не корректные данные: период 2, канал 2"},
                              1},
                      BadFile{"ShortLine", "A,B\n1\n0,1\n", {}, 2},
                      BadFile{"Empty", "", {"ОШИБКА | Ошибка чтения из файла!"}, 0},
                      BadFile{"NoLineBreakAtTheEnd", "A,B\n1,1\n0,0", {}, 2},
                      BadFile{"NoHeader", "1,1\n0,0\n1,1\n", {}, 2},
                      BadFile{"Binary",
                              std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
                              {"КРЮ | Не корректные данные: период 1, канал 1"},
                              0}));

// The read error has to be found before the names are replaced, or the old name would be lost.
TEST_F(DataFiles, AnEmptyFileChangesNoName)
{
    enableChannels(DIR_FORMING, {1});
    std::snprintf(dirData[1].channelName[0], CHANNEL_NAME_SIZE, "Старое");
    write("empty.txt", "");
    answerPath(file("empty.txt"));
    answer(1);
    menu(DIR_FORMING, MENU2_FILE_OPEN);
    EXPECT_STREQ(dirData[1].channelName[0], "Старое");
}

// Four attempts give three messages: a missing file, a cancelled save and a save into a folder
// that does not exist. Cancelling a load stays silent, while cancelling a save is reported.
TEST_F(DataFiles, MissingFilesAndNoChoiceAreTold)
{
    answerPath(file("missing.txt"));
    answer(1);
    menu(DIR_FORMING, MENU2_FILE_OPEN);
    answerPath("");
    menu(DIR_FORMING, MENU2_FILE_OPEN); // cancelled: silent
    answerPath("");
    answer(1);
    menu(DIR_FORMING, MENU2_FILE_SAVE);
    answerPath(file("no/such/folder/x.txt"));
    answer(1);
    menu(DIR_FORMING, MENU2_FILE_SAVE);
    // The popup list also holds the file dialogs, so only entries of the message kind are
    // collected.
    std::vector<std::string> messages;
    for (const auto &p : popups())
        if (p.kind == ui::testing::PopupKind::Message)
            messages.push_back(p.title + " | " + p.text);
    EXPECT_EQ(messages,
              (std::vector<std::string>{"ОШИБКА | Ошибка при открытии файла!", "ОШИБКА | Ошибка!",
                                        "ОШИБКА | Ошибка при открытии файла!"}));
}

// The panels' saves onto what may not be replaced: a named pipe, a device node, a folder and a
// link to a pipe are refused with the open message before anything is written, and stay.
TEST_F(DataFiles, SavesRefuseWhatIsNotARegularFileWithTheOpenMessage)
{
    // The lambdas capture nothing, so they convert to plain function pointers. The popup text is
    // kept per save because the configuration save uses a different title from the other two.
    struct Save {
        const char *name;
        std::string popup;
        void (*save)();
    };
    const Save saves[] = {
        {"data text", "ОШИБКА | Ошибка при открытии файла!",
         [] { menu(DIR_FORMING, MENU2_FILE_SAVE); }},
        {"VCD export", "ОШИБКА | Ошибка при открытии файла!",
         [] { menu(DIR_FORMING, MENU2_FILE_VCD_EXPORT); }},
        {"configuration", "КРЮ | Ошибка при открытии файла!",
         [] { ui::testing::chooseMenuItem(ui::menuBarOfPanel(panelMP), MENU_FILE_SAVE); }},
    };
    ASSERT_EQ(::mkfifo(native("pipe").c_str(), 0600), 0);
    // Major 1, minor 3 is the null device on Linux. Creating a device node normally needs
    // privileges, and without them the test ends at this assertion.
    ASSERT_EQ(::mknod(native("device").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
    fs::create_directory(native("folder"));
    // The target is relative, so it is resolved from the folder that holds the link and leads to
    // the pipe made above.
    fs::create_symlink("pipe", native("link"));
    enableChannels(DIR_FORMING, {1, 2});
    openDataPanel(DIR_FORMING);
    for (const Save &save : saves)
        for (const char *target : {"pipe", "device", "folder", "link"}) {
            SCOPED_TRACE(std::string(save.name) + " onto " + target);
            // Popups accumulate, so they are cleared for each pair of save and target; otherwise
            // messages of earlier passes would be compared too.
            clearPopups();
            answerPath(file(target));
            answer(1);
            save.save();
            processEvents();
            std::vector<std::string> messages;
            for (const auto &p : popups())
                if (p.kind == ui::testing::PopupKind::Message)
                    messages.push_back(p.title + " | " + p.text);
            EXPECT_EQ(messages, std::vector<std::string>{save.popup});
            // symlink_status does not follow links, so these checks see the entries themselves. A
            // save that replaced an entry with a regular file would show up here.
            EXPECT_TRUE(fs::is_fifo(fs::symlink_status(native("pipe"))));
            EXPECT_TRUE(fs::is_character_file(fs::symlink_status(native("device"))));
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(native("folder"))));
            EXPECT_TRUE(fs::is_empty(native("folder")));
            EXPECT_EQ(fs::read_symlink(native("link")), "pipe");
        }
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before they are compared
    // with the full list.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"device", "folder", "link", "pipe"}))
        << "no temporary file left";
}

// Every reader of an operator's file takes only a regular file: a named pipe with no writer,
// a device that never ends and a folder are refused at once with the open message, and the
// image and the module stay as they were.
TEST_F(DataFiles, ReadersRefuseAnythingButARegularFile)
{
    // Nobody opens the pipe for writing, so a reader that opened it in the ordinary blocking way
    // would hang the test instead of failing it. Reading the zero device to its end would not
    // finish either.
    ASSERT_EQ(::mkfifo(native("pipe.txt").c_str(), 0600), 0);
    fs::create_directory(native("folder.txt"));
    const std::string paths[] = {file("pipe.txt"), files::operatorPath("/dev/zero"),
                                 file("folder.txt")};
    struct Reader {
        const char *name;
        void (*read)();
    };
    const Reader readers[] = {
        {"data text", [] { menu(DIR_FORMING, MENU2_FILE_OPEN); }},
        {"VCD import", [] { menu(DIR_FORMING, MENU2_FILE_VCD_IMPORT); }},
        {"raw RAM file",
         [] { ui::testing::chooseMenuItem(ui::menuBarOfPanel(panelMP), MENU_FILE_SAVE_OZU); }},
    };
    enableChannels(DIR_FORMING, {1, 2});
    std::snprintf(dirData[1].channelName[0], CHANNEL_NAME_SIZE, "Старое");
    // A known value marks the image, and word 99, the last one filled, is checked after each
    // attempt.
    std::fill(dirData[1].data, dirData[1].data + 100, 0x12345678u);
    openDataPanel(DIR_FORMING);
    for (const Reader &reader : readers)
        for (const std::string &path : paths) {
            SCOPED_TRACE(std::string(reader.name) + " of " + path);
            clearPopups();
            // The journal is emptied for each pass, so the check at the end sees only driver calls
            // made by this reader.
            clearJournal();
            answerPath(path);
            answer(1);
            reader.read();
            std::vector<std::string> messages;
            for (const auto &p : popups())
                if (p.kind == ui::testing::PopupKind::Message)
                    messages.push_back(p.title + " | " + p.text);
            EXPECT_EQ(messages, std::vector<std::string>{"ОШИБКА | Ошибка при открытии файла!"});
            EXPECT_STREQ(dirData[1].channelName[0], "Старое");
            EXPECT_EQ(dirData[1].data[99], 0x12345678u);
            EXPECT_TRUE(journalOf("krudrv_write_DataOZU").empty());
        }
}

// The refusal comes without touching the contents of an existing file, yet a name that did not
// exist is left behind as an empty file.
TEST_F(DataFiles, SavingWithNoChannelKeepsAnOldFileAndLeavesANewOneEmpty)
{
    enableChannels(DIR_REGISTRATION, {});
    write("old.txt", "A\nH\n");
    answerPath(file("old.txt"));
    answer(1);
    menu(DIR_REGISTRATION, MENU2_FILE_SAVE);
    EXPECT_EQ(popups().back().text, "Не выбран ни один канал");
    EXPECT_EQ(read("old.txt"), "A\nH\n");
    answerPath(file("new.txt"));
    answer(1);
    menu(DIR_REGISTRATION, MENU2_FILE_SAVE);
    EXPECT_TRUE(fs::exists(native("new.txt")));
    EXPECT_EQ(read("new.txt"), "");
    EXPECT_FALSE(ui::isPanelVisible(panelDanFF[0]));
}

// Only enabled channels get a column, so channel 2 is absent and channel 3 comes second. Words 0
// and 2 are the first words of periods 1 and 2: bit 0 gives "H,L" and bit 2 gives "L,H".
TEST_F(DataFiles, RegistrationSavesHAndL)
{
    formNoMask = 1;
    enableChannels(DIR_REGISTRATION, {1, 3});
    setPackets(DIR_REGISTRATION, {{2, 1}});
    std::snprintf(dirData[0].channelName[0], CHANNEL_NAME_SIZE, "A");
    std::snprintf(dirData[0].channelName[2], CHANNEL_NAME_SIZE, "B");
    dirData[0].data[0] = 0b001;
    dirData[0].data[2] = 0b100;
    answerPath(file("r.txt"));
    menu(DIR_REGISTRATION, MENU2_FILE_SAVE);
    EXPECT_EQ(read("r.txt"), "A,B\nH,L\nL,H\n");
}

// The file's bytes are taken as little-endian words, two for data and then two for the mask. Bytes
// 1 to 4 give data word 0 and bytes 5 to 8 data word 1. The remaining 09 0A become mask word 0 as
// 0x00000A09, and zeros follow from there.
TEST_F(DataFiles, ARawFileGoesToTheFormingRamZeroPadded)
{
    write("raw.txt", std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A", 10));
    auto ramData = sim::formingData(kru::testing::DEFAULT_MODULE);
    auto ramMask = sim::formingMask(kru::testing::DEFAULT_MODULE);
    // The RAM starts with 7 in both parts, so the zeros expected below prove that padding was
    // written over the old contents. ramData and ramMask have to be views of the simulated RAM,
    // since they are taken before the write and read after it.
    std::fill(ramData.begin(), ramData.begin() + 100, 7u);
    std::fill(ramMask.begin(), ramMask.begin() + 100, 7u);
    answerPath(file("raw.txt"));
    ASSERT_EQ(ui::testing::chooseMenuItem(ui::menuBarOfPanel(panelMP), MENU_FILE_SAVE_OZU), 0);
    // The whole list is compared, so the transfer must be a single driver call.
    EXPECT_EQ(journalOf("krudrv_write_DataOZU"),
              (std::vector<std::string>{"krudrv_write_DataOZU(" + std::to_string(instrumentHandle) +
                                        ", 2, 20000, 0, <buf>)"}));
    EXPECT_EQ(ramData[0], 0x04030201u);
    EXPECT_EQ(ramData[1], 0x08070605u);
    EXPECT_EQ(ramMask[0], 0x00000A09u);
    EXPECT_EQ(ramMask[1], 0u);
    EXPECT_EQ(ramData[2], 0u);
}

TEST_F(DataFiles, ARawFileWriteThatFailsIsReported)
{
    write("raw.txt", "x");
    // The injected status must appear twice: in the journal as the result of the call, and to the
    // operator as a message.
    sim::injectFault("krudrv_write_DataOZU", -1073807343);
    answerPath(file("raw.txt"));
    answer(1);
    ui::testing::chooseMenuItem(ui::menuBarOfPanel(panelMP), MENU_FILE_SAVE_OZU);
    // The second popup is read next, so the count is asserted and not merely expected. The journal
    // is guarded in the same way before its first entry is used.
    ASSERT_EQ(popups().size(), 2u);
    EXPECT_EQ(popups()[1].kind, ui::testing::PopupKind::Message);
    EXPECT_EQ(popups()[1].title, "Предупреждение"); // the driver's text of the status
    ASSERT_FALSE(sim::journal().empty());
    EXPECT_EQ(sim::journal()[0].function, "krudrv_write_DataOZU");
    EXPECT_EQ(sim::journal()[0].status, -1073807343);
}

// The journal is not cleared between the two halves, so the last check covers both the empty file
// and the demo mode.
TEST_F(DataFiles, ARawFileInDemoModeSendsNothingAndAnEmptyOneIsTold)
{
    write("empty.txt", "");
    answerPath(file("empty.txt"));
    answer(1);
    ui::testing::chooseMenuItem(ui::menuBarOfPanel(panelMP), MENU_FILE_SAVE_OZU);
    EXPECT_EQ(popups().back().text, "Ошибка чтения из файла!");
    demoMode = 1;
    write("raw.txt", "abcd");
    answerPath(file("raw.txt"));
    ui::testing::chooseMenuItem(ui::menuBarOfPanel(panelMP), MENU_FILE_SAVE_OZU);
    EXPECT_TRUE(journalOf("krudrv_write_DataOZU").empty());
}

// Values close to an end snap to it: 0.005 shows as 0.0 and 0.995 as 1.0, while 0.1 is shown as
// given. The start at 0.5 makes the drop to zero visible.
TEST_F(DataFiles, ProgressSteps)
{
    const int panel = panelDanFF[0];
    ui::setDouble(panel, FF_NUM, 0.5);
    ust_max2_vr(panel, FF_NUM, 0.005);
    EXPECT_DOUBLE_EQ(ui::getDouble(panel, FF_NUM), 0.0);
    ust_max2_vr(panel, FF_NUM, 0.1);
    EXPECT_DOUBLE_EQ(ui::getDouble(panel, FF_NUM), 0.1);
    ust_max2_vr(panel, FF_NUM, 0.995);
    EXPECT_DOUBLE_EQ(ui::getDouble(panel, FF_NUM), 1.0);
    // The indicator goes back to zero so that 0.25 can only come from the next call, which finds
    // the panel from the direction instead of taking it as an argument.
    ui::setDouble(panel, FF_NUM, 0.0);
    ust_max(DIR_REGISTRATION, 0.25);
    EXPECT_DOUBLE_EQ(ui::getDouble(panel, FF_NUM), 0.25);
    ui::setDouble(panelFF, FF_NUM, 0.0);
    // This variant takes neither panel nor direction and writes to the indicator on panelFF.
    ust_max2(0.5);
    EXPECT_DOUBLE_EQ(ui::getDouble(panelFF, FF_NUM), 0.5);
}

} // namespace
} // namespace data_test

// "Экспорт в VCD..." and "Импорт из VCD..." from the data panels' menus: the items, the
// dialogs, the messages, progress and cursor, and what reaches the image and the views.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "data/vcd_commands.h"
#include "datafiles/line_words.h"
#include "tests/data/data_panel_fixture.h"
#include "tests/datafiles/vcd_sigrok.h"
#include "tests/datafiles/vcd_test_support.h"

namespace data_test {
namespace {

namespace fs = std::filesystem;

// Works the VCD export and import through the data panels' menus, with the answers to dialogs
// queued before the command that asks for them. Popups are recorded as they appear and checked
// afterwards, in order. Results are then read from three places: the written files, decoded by
// sigrok-cli or parsed as text, the shared image and mask, and the line count and scroll range of
// the view. The channel choice, clock source, period and mask mode are shared globals that a test
// sets before it calls a command.
class VcdCommands : public DataPanelFolderTest {
protected:
    VcdCommands() : DataPanelFolderTest("kru_vcd_panel_") {}

    // File dialogs are left out, so a test can compare the list with exactly the messages the
    // operator read. Each entry is "title | text" in order of appearance.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto &p : popups())
            if (p.kind == ui::testing::PopupKind::Message)
                texts.push_back(p.title + " | " + p.text);
        return texts;
    }
    // The import of a file of the test folder; told: a message popup is to follow.
    void importFile(const std::string &name, bool told = false)
    {
        // The path is queued before the message's answer, in the order in which the two popups
        // come up.
        answerPath(file(name));
        if (told)
            answer(1);
        menu(DIR_FORMING, MENU2_FILE_VCD_IMPORT);
    }
};

const std::string ONE_WIRE = "$timescale 1 us $end\n$var wire 1 ! a $end\n$enddefinitions $end\n";

TEST_F(VcdCommands, BothPanelsExportAndOnlyFormingImports)
{
    const int registration = ui::menuBarOfPanel(panelDAN[0]);
    const int forming = ui::menuBarOfPanel(panelDAN[1]);
    EXPECT_EQ(ui::menuLabel(forming, MENU2_FILE_VCD_EXPORT), "Экспорт в VCD...");
    EXPECT_EQ(ui::menuLabel(forming, MENU2_FILE_VCD_IMPORT), "Импорт из VCD...");
    EXPECT_EQ(ui::menuLabel(registration, MENU2_FILE_VCD_EXPORT), "Экспорт в VCD...");
    const std::vector<int> items = ui::menuItems(registration, MENU2_FILE);
    EXPECT_EQ(std::count(items.begin(), items.end(), MENU2_FILE_VCD_IMPORT), 0);
    // The file commands keep their order, the new ones after "Сохранить".
    EXPECT_EQ(ui::menuItems(forming, MENU2_FILE),
              (std::vector<int>{MENU2_FILE_OPEN, MENU2_FILE_SAVE, MENU2_FILE_VCD_EXPORT,
                                MENU2_FILE_VCD_IMPORT, MENU2_FILE_EXIT}));
    // Called for the registration panel all the same, the import changes nothing.
    const std::uint32_t before = dirData[0].data[0];
    // The registration menu has no import item, so the callback is called directly. No popup at
    // all may appear, not even the file dialog.
    D_ImportVcd(registration, MENU2_FILE_VCD_IMPORT, nullptr, panelDAN[0]);
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(dirData[0].data[0], before);
}

TEST_F(VcdCommands, RegistrationCaptureOpensInSigrokWithTheSameBits)
{
    // The channels include both sides of the word boundary, 32 and 33, and the last bit, 64, with
    // gaps between them that must not turn into wires.
    enableChannels(DIR_REGISTRATION, {1, 2, 17, 32, 33, 64});
    dirData[0].clockSource = 0;
    dirData[0].period = 1e-6;
    // 40 periods played twice and 30 played once make 110, the number of samples expected from the
    // file.
    setPackets(DIR_REGISTRATION, {{40, 2}, {30, 1}});
    randomImage(DIR_REGISTRATION, 110, 5);
    openDataPanel(DIR_REGISTRATION);
    answerPath(file("capture.vcd"));
    menu(DIR_REGISTRATION, MENU2_FILE_VCD_EXPORT);
    ASSERT_EQ(popupSummaries().size(), 1u) << "only the file dialog";
    EXPECT_EQ(popups()[0].title, "Экспорт в VCD");
    EXPECT_EQ(popups()[0].pattern, "*.vcd");
    EXPECT_EQ(popups()[0].mode, FileDialogMode::Save);
    EXPECT_FALSE(ui::isPanelVisible(panelDanFF[0]));
    EXPECT_FALSE(ui::waitCursor());
    EXPECT_TRUE(journal().empty()) << "an export sends nothing to the module";

    std::string log;
    const std::vector<std::string> samples =
        sigrokSamples(native("capture.vcd"), dir.string(), log);
    ASSERT_EQ(samples.size(), 110u) << log;
    // The wires stand in the display order "64 - 1".
    const int order[] = {64, 33, 32, 17, 2, 1};
    for (int e = 0; e < 110; ++e) {
        std::string expected;
        // Each period starts at word 2 * e, and the characters are added in wire order to match
        // the decoded string.
        for (const int channel : order)
            expected += channelBit(dirData[0].data + 2 * e, channel) ? '1' : '0';
        ASSERT_EQ(samples[e], expected) << "period " << e;
    }
}

TEST_F(VcdCommands, ImportFillsTheFormingImageAndTheViews)
{
    // With the mask shown, each period takes two lines in the view, so the 300 imported periods
    // become 600 lines.
    formNoMask = 0;
    enableChannels(DIR_FORMING, {1, 2});
    dirData[1].clockSource = 0;
    dirData[1].period = 1e-6;
    // The table covers only 5 periods before the import. The 300 periods expected below come from
    // the file's closing time #300, at one 1 µs time unit per period.
    setPackets(DIR_FORMING, {{5, 1}});
    openDataPanel(DIR_FORMING);
    // Display order "64 - 1": the first wire goes to channel 2, the second to channel 1.
    write("in.vcd", "$timescale 1 us $end\n$var wire 1 ! a $end\n$var wire 1 \" b $end\n"
                    "$enddefinitions $end\n#0 1! z\" #3 0! 1\" #300\n");
    importFile("in.vcd");
    ASSERT_EQ(popupSummaries().size(), 1u) << popupSummaries().back();
    EXPECT_EQ(popups()[0].title, "Импорт из VCD");
    EXPECT_EQ(popups()[0].pattern, "*.vcd");
    EXPECT_EQ(popups()[0].mode, FileDialogMode::Load);
    EXPECT_TRUE(channelBit(dirData[1].data, 2));
    // The second wire starts as z, which the import turns into a cleared mask bit for channel 1.
    // At #3 it becomes 1, so from period 3 on the channel is driven and high.
    EXPECT_FALSE(channelBit(formMask, 1));
    EXPECT_FALSE(channelBit(dirData[1].data + 2 * 3, 2));
    EXPECT_TRUE(channelBit(dirData[1].data + 2 * 3, 1));
    // Period 299 is the last one: a level has to be carried on from its last change to the end of
    // the file.
    EXPECT_TRUE(channelBit(formMask + 2 * 299, 1));
    EXPECT_EQ(fileLines[1], 600);
    // Lines count from 0, so the last of 600 is 599.
    EXPECT_EQ(ui::scrollMaximum(panelDAN[1], vScrollBar[1]), 599);
    EXPECT_EQ(hex(1, 0, 3), hexValues(DIR_FORMING, dirData[1].data)[3]);
    EXPECT_FALSE(ui::isPanelVisible(panelDanFF[1]));
    EXPECT_FALSE(ui::waitCursor());
    EXPECT_TRUE(journal().empty()) << "an import sends nothing to the module";
}

TEST_F(VcdCommands, SigrokDemoCaptureGoesInAndOutOfTheFormingPanelUnchanged)
{
    std::string log;
    // A sample rate of 1 MHz gives one sample per microsecond, the same as the forming period set
    // below, so no sample is merged or repeated.
    ASSERT_EQ(runSigrok("-d demo --config samplerate=1000000 --samples 300 "
                        "--channels D0,D1,D2,D3,D4,D5,D6,D7 -O vcd -o " +
                            native("demo.vcd"),
                        native("sigrok.log"), log),
              0)
        << log;
    enableChannels(DIR_FORMING, {1, 2, 3, 4, 5, 6, 7, 8});
    // The channels get the names of the demo's wires, because changes are compared by time, wire
    // name and value.
    for (int n = 0; n < 8; ++n)
        std::snprintf(dirData[1].channelName[n], CHANNEL_NAME_SIZE, "D%d", n);
    formNoMask = 0;
    dirData[1].clockSource = 0;
    dirData[1].period = 1e-6;
    setPackets(DIR_FORMING, {{300, 1}});
    openDataPanel(DIR_FORMING);
    importFile("demo.vcd");
    ASSERT_EQ(popupSummaries().size(), 1u) << popupSummaries().back();
    EXPECT_EQ(fileLines[1], 600);
    answerPath(file("back.vcd"));
    menu(DIR_FORMING, MENU2_FILE_VCD_EXPORT);
    const Changes original = changesOf(read("demo.vcd")), back = changesOf(read("back.vcd"));
    // Without a lower bound on the number of changes, two empty sets would compare equal and the
    // test would prove nothing.
    ASSERT_GT(original.changes.size(), 100u);
    EXPECT_EQ(back.end, original.end);
    EXPECT_EQ(back.changes, original.changes);
}

TEST_F(VcdCommands, TheVcdAndTheDataTextFileTellTheSameChannelsAsNotDriven)
{
    const std::initializer_list<int> channels = {1, 2, 3, 4, 5, 6, 7, 8};
    enableChannels(DIR_FORMING, channels);
    for (const int n : channels)
        std::snprintf(dirData[1].channelName[n - 1], CHANNEL_NAME_SIZE, "c%d", n);
    dirData[1].clockSource = 0;
    dirData[1].period = 1e-6;
    setPackets(DIR_FORMING, {{3, 1}});
    // Both mask modes are exported, each to files with its own tag, and each mode must agree
    // between the two formats.
    for (const int noMask : {1, 0}) {
        SCOPED_TRACE(noMask ? "без маски" : "с маской");
        formNoMask = noMask;
        openDataPanel(DIR_FORMING);
        menu(DIR_FORMING, MENU2_DAN_DAN_01);
        const std::string tag = std::to_string(noMask);
        answerPath(file("fill" + tag + ".txt"));
        menu(DIR_FORMING, MENU2_FILE_SAVE);
        answerPath(file("fill" + tag + ".vcd"));
        menu(DIR_FORMING, MENU2_FILE_VCD_EXPORT);
        // The first period of the text file, channel by channel, as the VCD has it at #0.
        std::istringstream text(read("fill" + tag + ".txt"));
        std::string names, first;
        std::getline(text, names);
        std::getline(text, first);
        // Without its commas the first data line has one character per channel, at the same index
        // as the name in the header line.
        std::erase(first, ',');
        std::vector<std::string> columns;
        std::istringstream header(names);
        for (std::string name; std::getline(header, name, ',');)
            columns.push_back(name);
        ASSERT_EQ(first.size(), channels.size());
        ASSERT_EQ(columns.size(), channels.size()) << names;
        // If no channel were undriven in the first period, the comparison below would never reach
        // the Z case.
        EXPECT_NE(first.find('Z'), std::string::npos) << first;
        const Changes vcd = changesOf(read("fill" + tag + ".vcd"));
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const char inText = first[i];
            // The text file writes an undriven channel as a capital Z, the VCD file as a small z.
            const char inVcd = inText == 'Z' ? 'z' : inText;
            // Every column needs its value at time 0, so a channel left out of the VCD's initial
            // values fails here.
            EXPECT_EQ(vcd.changes.count({0, columns[i], inVcd}), 1u)
                << columns[i] << " is " << inText << " in the text file";
        }
    }
}

TEST_F(VcdCommands, LostChangesAreToldAfterTheImport)
{
    enableChannels(DIR_FORMING, {1});
    formNoMask = 1;
    dirData[1].clockSource = 0;
    dirData[1].period = 1e-5; // ten time units of the file per period
    openDataPanel(DIR_FORMING);
    // The pulse rises at 4 and falls at 6, both inside period 0, which spans times 0 to 10. Its
    // two changes are told as one loss, and the end at 20 makes two periods.
    write("glitch.vcd", ONE_WIRE + "#0 0! #4 1! #6 0! #20\n");
    importFile("glitch.vcd", true);
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "КРЮ | Изменения сигналов между отсчётами периода потеряны: 1"}));
    EXPECT_EQ(fileLines[1], 2) << "periods 0 and 1, one line each without the mask";
}

TEST_F(VcdCommands, BadFilesAreRefusedAndTheImageStays)
{
    enableChannels(DIR_FORMING, {1, 2, 3});
    dirData[1].clockSource = 0;
    dirData[1].period = 1e-6;
    // The fill values act as markers over the first 50 periods: a refused file that had written
    // even part of its data would disturb them.
    std::fill(dirData[1].data, dirData[1].data + 100, 0x12345678u);
    std::fill(formMask, formMask + 100, 0x0F0F0F0Fu);
    fileLines[1] = 0;
    openDataPanel(DIR_FORMING);
    write("backwards.vcd", ONE_WIRE + "#5 1!\n#4 0!\n");
    write("nodefs.vcd", "$var wire 1 ! a $end\n");
    write("big.vcd", ONE_WIRE + "#0 1! #3000000\n");
    // No file called missing.vcd is written, so the last name tests the failure to open.
    for (const char *name : {"backwards.vcd", "nodefs.vcd", "big.vcd", "missing.vcd"})
        importFile(name, true);
    answerPath("");
    menu(DIR_FORMING, MENU2_FILE_VCD_IMPORT); // cancelled: silent
    EXPECT_EQ(messages(),
              (std::vector<std::string>{
                  "КРЮ | Строка 5: время идёт назад («#4»)",
                  "КРЮ | Строка 1: файл VCD кончился без $enddefinitions",
                  "КРЮ | В файле VCD 3000000 периодов, ОЗУ формирователя вмещает 2097152",
                  "ОШИБКА | Ошибка при открытии файла!"}));
    EXPECT_TRUE(std::all_of(dirData[1].data, dirData[1].data + 100,
                            [](std::uint32_t w) { return w == 0x12345678u; }));
    EXPECT_TRUE(
        std::all_of(formMask, formMask + 100, [](std::uint32_t w) { return w == 0x0F0F0F0Fu; }));
    EXPECT_EQ(fileLines[1], 0);
    EXPECT_FALSE(ui::isPanelVisible(panelDanFF[1]));
    EXPECT_FALSE(ui::waitCursor());
}

TEST_F(VcdCommands, NoChannelNoFileAndNoFolderAreTold)
{
    enableChannels(DIR_FORMING, {});
    // Only a message answer is queued, no path: the missing channel has to be noticed before a
    // file dialog is shown.
    answer(1);
    menu(DIR_FORMING, MENU2_FILE_VCD_EXPORT);
    answer(1);
    menu(DIR_FORMING, MENU2_FILE_VCD_IMPORT);
    enableChannels(DIR_FORMING, {4});
    // An empty path stands for a cancelled dialog. The export answers it with an error message,
    // whereas a cancelled import stays silent.
    answerPath("");
    answer(1);
    menu(DIR_FORMING, MENU2_FILE_VCD_EXPORT);
    answerPath(file("no/such/folder/x.vcd"));
    answer(1);
    menu(DIR_FORMING, MENU2_FILE_VCD_EXPORT);
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "КРЮ | Не выбран ни один канал", "КРЮ | Не выбран ни один канал",
                              "ОШИБКА | Ошибка!", "ОШИБКА | Ошибка при открытии файла!"}));
    // The export must not create the folders missing from the path.
    EXPECT_FALSE(fs::exists(native("no")));
}

TEST_F(VcdCommands, ExportReplacesAnOldFileOnlyWhenComplete)
{
    enableChannels(DIR_FORMING, {1});
    formNoMask = 0;
    dirData[1].clockSource = 1; // external clock
    setPackets(DIR_FORMING, {{3, 1}});
    // Word 4 is the first word of period 2, so channel 1 is undriven there while its data bit
    // stays 0.
    formMask[4] = 0; // period 2 not driven
    dirData[1].data[0] = 1;
    write("old.vcd", "old");
    answerPath(file("old.vcd"));
    menu(DIR_FORMING, MENU2_FILE_VCD_EXPORT);
    const std::string text = read("old.vcd");
    EXPECT_NE(text.find("$comment external clock: one time unit per period $end"),
              std::string::npos);
    // The channel is high in period 0, low in period 1 and undriven in period 2; the closing #3
    // gives the last period its length.
    EXPECT_NE(text.find("#1\n0!\n#2\nz!\n#3\n"), std::string::npos) << text;
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator(dir))
        ++entries;
    // The one entry allowed is the finished old.vcd itself.
    EXPECT_EQ(entries, 1u) << "no temporary file is left";
}

} // namespace
} // namespace data_test

// Jobs of the data panels that end without a popup say so in MP's message list: a write to
// module RAM and a saved data text file; a failed one leaves no such line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "platform/sim/sim_testing.h"
#include "tests/data/data_panel_fixture.h"

namespace data_test {
namespace {

// Adds to the data panel fixture the two steps these tests share: reading MP_LIST back as strings
// and pressing the write button of one direction. The tests clear the list once the data panels
// are open, so that what they compare holds only the lines of the jobs that follow.
class JobMessages : public DataPanelFolderTest {
protected:
    JobMessages() : DataPanelFolderTest("kru_jobs_") {}

    // The message list of MP, as the operator reads it.
    static std::vector<std::string> messageLines()
    {
        std::vector<std::string> lines;
        for (int i = 0; i < ui::itemCount(panelMP, MP_LIST); ++i)
            lines.push_back(ui::itemLabel(panelMP, MP_LIST, i));
        return lines;
    }
    static void writeToRam(int d)
    {
        // Only the registration write asks for confirmation, so only there is a Yes queued, and it
        // must be queued before the press.
        if (d == DIR_REGISTRATION)
            answer(POPUP_YES);
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_EQ(ui::testing::toolbarPress(toolbarDAN[d], "Запись в ОЗУ"), 0);
        processEvents();
    }
};

// One write followed by one save: the direction, the mask mode, the packet table and the exact
// lines both must leave.
struct Job {
    int d;
    int noMask;
    std::vector<Packet> packets;
    const char *ramLine;
    const char *fileLine;
};

TEST_F(JobMessages, AWriteToModuleRamAndASavedFileAreToldWithTheirPeriods)
{
    enableAll(DIR_REGISTRATION);
    enableAll(DIR_FORMING);
    // The counts walk through the Russian plural forms: 1 takes "период", 22 (20 + 2 from two
    // packets) takes "периода", while 12 and 111 take "периодов" although they end in 2 and 1.
    const Job jobs[] = {
        {DIR_REGISTRATION,
         0,
         {{12, 1}},
         "       Записано в ОЗУ регистрации: 12 периодов",
         "       Сохранено в файл saved.txt: 12 периодов"},
        {DIR_FORMING,
         1,
         {{1, 1}},
         "       Записано в ОЗУ формирования: 1 период",
         "       Сохранено в файл saved.txt: 1 период"},
        {DIR_FORMING,
         0,
         {{20, 1}, {2, 1}},
         "       Записано в ОЗУ формирования: 22 периода",
         "       Сохранено в файл saved.txt: 22 периода"},
        {DIR_REGISTRATION,
         0,
         {{111, 1}},
         "       Записано в ОЗУ регистрации: 111 периодов",
         "       Сохранено в файл saved.txt: 111 периодов"},
    };
    for (const Job &job : jobs) {
        SCOPED_TRACE(job.ramLine);
        // Set before the packets and the panel, because forming data takes two lines per period
        // with the mask and one without.
        formNoMask = job.noMask;
        setPackets(job.d, job.packets);
        openDataPanel(job.d);
        ui::clearItems(panelMP, MP_LIST);
        writeToRam(job.d);
        // Every job saves under the same name, so the previous job's file is removed first; a
        // missing file is no error here.
        std::filesystem::remove(native("saved.txt"));
        answerPath(file("saved.txt"));
        menu(job.d, MENU2_FILE_SAVE);
        // Comparing the whole list also checks the order and that neither job adds a second line.
        EXPECT_EQ(messageLines(), (std::vector<std::string>{job.ramLine, job.fileLine}));
    }
}

TEST_F(JobMessages, AFailedWriteOrSaveLeavesNoLine)
{
    enableAll(DIR_FORMING);
    setPackets(DIR_FORMING, {{5, 1}});
    openDataPanel(DIR_FORMING);
    ui::clearItems(panelMP, MP_LIST);
    sim::injectFault("krudrv_write_dataKF", -5, 1);
    answer(1); // the driver's failure popup
    writeToRam(DIR_FORMING);
    EXPECT_EQ(popups().back().kind, ui::testing::PopupKind::Message);
    // The folder does not exist, so the file cannot be opened for writing.
    answerPath(file("no_such_folder/saved.txt"));
    answer(1);
    menu(DIR_FORMING, MENU2_FILE_SAVE);
    EXPECT_EQ(popups().back().text, "Ошибка при открытии файла!");
    // Checked once at the end, this covers both the failed write and the failed save.
    EXPECT_TRUE(messageLines().empty());
}

TEST_F(JobMessages, InDemoModeAWriteSaysNothingWasWritten)
{
    enableAll(DIR_FORMING);
    setPackets(DIR_FORMING, {{5, 1}});
    openDataPanel(DIR_FORMING);
    // Switched on after the panel is open, so the write is the step that runs in demo mode.
    demoMode = 1;
    ui::clearItems(panelMP, MP_LIST);
    writeToRam(DIR_FORMING);
    EXPECT_TRUE(sim::journal().empty());
    EXPECT_TRUE(messageLines().empty());
}

} // namespace
} // namespace data_test

namespace data_test {
namespace {

// A read from module RAM and a VCD export and import are told as the write is; a read whose
// driver call fails is reported and leaves no line.
TEST_F(JobMessages, AReadAndTheVcdFilesAreToldAndAFailedReadIsNot)
{
    enableAll(DIR_REGISTRATION);
    enableAll(DIR_FORMING);
    formNoMask = 1;
    // Different counts per direction, so a line that took the other direction's count would not
    // match.
    setPackets(DIR_REGISTRATION, {{12, 1}});
    setPackets(DIR_FORMING, {{3, 1}});
    openDataPanel(DIR_REGISTRATION);
    openDataPanel(DIR_FORMING);
    ui::clearItems(panelMP, MP_LIST);
    ASSERT_EQ(ui::testing::toolbarPress(toolbarDAN[0], "Чтение из ОЗУ"), 0);
    ASSERT_EQ(ui::testing::toolbarPress(toolbarDAN[1], "Чтение из ОЗУ"), 0);
    // The export must come first: it creates the file that the import then reads.
    answerPath(file("run.vcd"));
    menu(DIR_FORMING, MENU2_FILE_VCD_EXPORT);
    answerPath(file("run.vcd"));
    menu(DIR_FORMING, MENU2_FILE_VCD_IMPORT);
    EXPECT_EQ(messageLines(), (std::vector<std::string>{
                                  "       Прочитано из ОЗУ регистрации: 12 периодов",
                                  "       Прочитано из ОЗУ формирования: 3 периода",
                                  "       Экспортировано в VCD-файл run.vcd: 3 периода",
                                  "       Импортировано из VCD-файла run.vcd: 3 периода",
                              }));

    ui::clearItems(panelMP, MP_LIST);
    for (const char *call : {"krudrv_read_allData", "krudrv_read_dataKF"}) {
        SCOPED_TRACE(call);
        sim::injectFault(call, -5, 1);
        answer(1); // the driver's failure popup
        // The name ending in "KF" selects the forming toolbar, the other call the registration
        // one. The press returns 0 even when the transfer behind it fails, so the failure shows
        // only in the popup and the empty list.
        ASSERT_EQ(ui::testing::toolbarPress(toolbarDAN[std::string(call).ends_with("KF") ? 1 : 0],
                                            "Чтение из ОЗУ"),
                  0);
        EXPECT_TRUE(messageLines().empty());
    }
}

// A data window that a change closes says so; a window that was not open says nothing.
TEST_F(JobMessages, AClosedDataWindowIsToldWithTheReason)
{
    enableAll(DIR_FORMING);
    setPackets(DIR_FORMING, {{5, 1}});
    openDataPanel(DIR_FORMING);
    ui::clearItems(panelMP, MP_LIST);
    // One minus the current value flips the switch whichever mode the test starts in.
    ui::testing::operate(panelOSN[1], OSN_BINARYSWITCH, 1 - formNoMask);
    EXPECT_FALSE(ui::isPanelVisible(panelDAN[1]));
    // The window is already closed here, so this press must add no second line.
    ASSERT_EQ(ui::testing::press(panelOSN[1], OSN_COMMANDBUTTON_6), 0); // "Задать" periods
    EXPECT_EQ(messageLines(),
              (std::vector<std::string>{
                  "       Окно данных ФОРМИРОВАНИЯ закрыто: изменён режим маски формирования"}));
    // With the window open again, the same button now has something to close and gives its own
    // reason.
    openDataPanel(DIR_FORMING);
    ASSERT_EQ(ui::testing::press(panelOSN[1], OSN_COMMANDBUTTON_6), 0);
    EXPECT_EQ(messageLines().back(),
              "       Окно данных ФОРМИРОВАНИЯ закрыто: изменена таблица пакетов");
}

} // namespace
} // namespace data_test

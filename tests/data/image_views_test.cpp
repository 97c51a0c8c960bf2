// A view over the image that only subscribes to its notices, as every later view does: each
// way the operator changes the image reaches it as one notice of the right kind, the grid
// redraws from the same notice, a configuration load folds its changes into one notice per
// kind and direction at its end (also when a driver call of the load fails), and a failed
// RAM read announces nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/data_popups.h"
#include "data/timing_diagram.h"
#include "datafiles/image_notices.h"
#include "datafiles/line_words.h"
#include "platform/driver.h"
#include "tests/data/data_panel_fixture.h"
#include "tests/datafiles/image_notice_text.h"
#include "universal/channels.h"

namespace data_test {
namespace {

class ImageViews : public DataPanelFolderTest {
protected:
    ImageViews() : DataPanelFolderTest("kru_views_") {}
    void SetUp() override
    {
        DataPanelFolderTest::SetUp();
        formNoMask = 1;
        for (int d = 0; d < 2; ++d) {
            setPackets(d, {{20, 1}});
            enableAll(d);
            std::fill(dirData[d].data, dirData[d].data + 40, 0u);
        }
        std::fill(formMask, formMask + 40, 0xFFFFFFFFu);
        openDataPanel(DIR_REGISTRATION);
        openDataPanel(DIR_FORMING);
        heard.clear();
    }
    std::vector<std::string> heard;
    // The view under test, subscribed from outside the data panel.
    ImageSubscription view{[this](const ImageNotice &n) { heard.push_back(noticeText(n)); }};
};

struct Action {
    const char *name;
    std::function<void(ImageViews &)> act;
    std::vector<std::string> heard;
};

TEST_F(ImageViews, EachChangeOfTheImageReachesASubscribedView)
{
    const std::vector<Action> actions = {
        {"RAM read",
         [](ImageViews &) {
             ASSERT_EQ(ui::testing::toolbarPress(toolbarDAN[0], "Чтение из ОЗУ"), 0);
         },
         {"periods 0 all"}},
        {"grid click", [](ImageViews &) { clickGrid(DIR_REGISTRATION, 2, 63); }, {"periods 0 2+1"}},
        {"hex value",
         [](ImageViews &) { ui::testing::editCell(panelWWW[0], WWW_TABLE_2, 1, 4, "F000"); },
         {"periods 0 3+1"}},
        {"pattern", [](ImageViews &) { menu(DIR_FORMING, MENU2_DAN_DAN_1); }, {"periods 1 all"}},
        {"range edit",
         [](ImageViews &) { ui::testing::press(panelRED[0], RED_COMMANDBUTTON); },
         {"periods 0 all"}},
        {"slot order",
         [](ImageViews &) { menu(DIR_REGISTRATION, MENU2_KANAL_KANAL1_64); },
         {"order 0"}},
        {"channel switch",
         [](ImageViews &) { ui::testing::operate(panelOSN[1], KANAL[5], 0); },
         {"set 1"}},
        {"four-channel popup",
         [](ImageViews &) {
             clickGrid(DIR_FORMING, 1, 62, true);
             ui::testing::click(panelDM2, DM2_CANVAS, 20, 3 * 13 + 5); // a mask bit
         },
         {"periods 1 1+1"}},
        {"sixteen-channel popup",
         [](ImageViews &) {
             ui::testing::click(panelWWW[1], WWW_TABLE_2, 16 * 3 + 5, 3 * 36 + 5, true);
             ui::testing::editCell(panelDM16, DM16_TABLE, 1, 2, "00FF");
         },
         {"periods 1 3+1"}},
    };
    for (const Action &a : actions) {
        SCOPED_TRACE(a.name);
        heard.clear();
        a.act(*this);
        processEvents();
        EXPECT_EQ(heard, a.heard);
    }
}

TEST_F(ImageViews, TheGridAndTheTimingDiagramRedrawFromTheNotice)
{
    // Words written behind the views' back show only once a notice tells them.
    dirData[0].data[2 * 5 + 1] = 0x80000000u; // period 6, channel 64: slot 0
    EXPECT_EQ(hex(0, 5, 0), 0);
    AnnouncePeriods(DIR_REGISTRATION, 5, 1);
    EXPECT_EQ(hex(0, 5, 0), 0x8000);
    dirData[0].data[0] = 1u;
    AnnounceAllPeriods(DIR_REGISTRATION);
    EXPECT_EQ(hex(0, 0, 3), 0x0001);
    dirData[0].channelOn[0] = 0; // slot 63
    AnnounceChannelSet(DIR_REGISTRATION);
    EXPECT_EQ(gridColour(0, 0, 63), DISABLED_COLOUR);
}

// The grid shows a click itself and is not told again; the diagram hears of it.
TEST_F(ImageViews, AGridClickRedrawsTheOpenTimingDiagram)
{
    enableChannels(DIR_REGISTRATION, {1}); // slot 63, the diagram's only row
    menu(DIR_REGISTRATION, MENU2_DAN_TIMING);
    const int y = timingRowTop(0, 0) + 1, x = timingColumnOf(0, 2.5);
    EXPECT_EQ(ui::testing::pixelAt(panelTD[0], TD_CANVAS, y, x), TIMING_BACKGROUND);
    clickGrid(DIR_REGISTRATION, 2, 63);
    EXPECT_EQ(dirData[0].data[4], 1u);
    EXPECT_EQ(heard, std::vector<std::string>{"periods 0 2+1"});
    EXPECT_EQ(ui::testing::pixelAt(panelTD[0], TD_CANVAS, y, x), GROUP_COLOURS[3]);
}

TEST_F(ImageViews, AFailedRamReadAnnouncesNothing)
{
    for (const char *call : {"krudrv_read_allData", "krudrv_read_dataKF"}) {
        SCOPED_TRACE(call);
        const int d = std::string(call) == "krudrv_read_allData" ? 0 : 1;
        sim::injectFault(call, KRUDRV_ERROR_RAM_RANGE);
        heard.clear();
        answer(1); // the driver's text
        ui::testing::toolbarPress(toolbarDAN[d], "Чтение из ОЗУ");
        processEvents();
        sim::clearFaults();
        EXPECT_TRUE(heard.empty());
        EXPECT_EQ(journalOf(call).size(), 1u);
    }
}

TEST_F(ImageViews, AConfigurationLoadIsOneNoticePerKindAndDirectionWhereverItStops)
{
    answerPath(file("stand.kru"));
    ui::testing::chooseMenuItem(ui::menuBarOfPanel(panelMP), MENU_FILE_SAVE);
    processEvents();
    const std::vector<std::string> once = {"periods 0 all", "periods 1 all", "set 0", "set 1"};

    // The loaded words show on the open data panel.
    dirData[0].data[0] = 0xFFFFFFFFu;
    AnnounceAllPeriods(DIR_REGISTRATION);
    ASSERT_EQ(hex(0, 0, 3), 0xFFFF);
    heard.clear();
    clearJournal();
    answerPath(file("stand.kru"));
    ui::testing::chooseMenuItem(ui::menuBarOfPanel(panelMP), MENU_FILE_OPEN);
    processEvents();
    EXPECT_EQ(heard, once);
    EXPECT_EQ(hex(0, 0, 3), 0);

    // Each call of the load failing in turn: the notices still come, once each, at its end.
    std::vector<std::string> calls;
    for (const sim::JournalEntry &entry : sim::journal())
        if (entry.function != "krudrv_error_message" &&
            std::find(calls.begin(), calls.end(), entry.function) == calls.end())
            calls.push_back(entry.function);
    ASSERT_GT(calls.size(), 10u);
    for (const std::string &call : calls) {
        SCOPED_TRACE(call);
        heard.clear();
        sim::injectFault(call, KRUDRV_ERROR_RAM_RANGE, 1);
        answerPath(file("stand.kru"));
        answer(1); // the driver's text
        ui::testing::chooseMenuItem(ui::menuBarOfPanel(panelMP), MENU_FILE_OPEN);
        processEvents();
        sim::clearFaults();
        EXPECT_EQ(heard, once);
    }
}

TEST_F(ImageViews, AChangedImageStartsTheNextDifferenceFromTheTop)
{
    for (int d = 0; d < 2; ++d) {
        setPackets(d, {{100, 1}});
        std::fill(dirData[d].data, dirData[d].data + 200, 0u);
    }
    std::fill(formMask, formMask + 200, 0xFFFFFFFFu);
    enableChannels(DIR_FORMING, {1});
    enableChannels(DIR_REGISTRATION, {1});
    dirData[0].data[2 * 3] = 1u;
    dirData[0].data[2 * 60] = 1u;
    openDataPanel(DIR_REGISTRATION);
    ui::testing::operate(panelSRAVN[0], SRAVN_KAN1, 1);
    for (const int row : {3, 60}) {
        ASSERT_EQ(ui::testing::press(panelSRAVN[0], SRAVN_NEXT_DIFF), 0);
        ASSERT_EQ(topLine[0], row);
    }
    // A read from the module: the walk starts again at the top of the new image (without
    // the notice the next press says there is no difference left).
    ASSERT_EQ(ui::testing::toolbarPress(toolbarDAN[0], "Чтение из ОЗУ"), 0);
    dirData[0].data[2 * 3] = 1u;
    dirData[0].data[2 * 60] = 1u;
    ASSERT_EQ(ui::testing::press(panelSRAVN[0], SRAVN_NEXT_DIFF), 0);
    EXPECT_EQ(topLine[0], 3);
}

} // namespace
} // namespace data_test

// Channel enables: the channel, group and "все" buttons, the end state ring and the channel
// strips' buttons, with the mask the module receives.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

#include "core/kru_uir.h"
#include "core/panels.h"
#include "platform/ui.h"
#include "tests/universal/universal_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace kru::testing {
namespace {

// Builds the journal text expected for one channel call. The caller passes the enable words
// already formatted, lower word first, so channels 1 to 32 stand in the first word and 33 to 64 in
// the second. The all-ones pair after them is the same in each expected call.
std::string channelCall(const std::string &handle, int direction, const char *words, int endState)
{
    return "krudrv_config_channel(" + handle + ", " + std::to_string(direction) + ", " + words +
           ", {0xFFFFFFFF, 0xFFFFFFFF}, " + std::to_string(endState) + ")";
}

// Takes the 1-based number printed on the button and relies on consecutive control ids. The
// numbers run on past the channels: 65 to 68 are the group buttons and 69 is "все", so a loop to
// 69 covers the whole block.
int channelButton(int n)
{
    return OSN_KANAL_1 + n - 1;
}

// WCAG's relative luminance of a colour 0xRRGGBB.
double luminance(int rgb)
{
    // Undoes the sRGB curve for one component: linear near black, a power law above it. The
    // weighted sum below needs linear values.
    const auto channel = [](int c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) +
           0.0722 * channel(rgb & 0xFF);
}

// The lighter colour goes on top, so the order of the arguments does not matter and the result is
// at least 1. The 0.05 keeps black from dividing by zero: white on black gives 1.05 / 0.05 = 21.
double contrast(int a, int b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(UniversalTest, AChannelThatIsOnIsToldFromOneThatIsOffAtAGlance)
{
    startUniversal();
    const int osn = panelOSN[0];
    ui::displayPanel(panelMP);
    ASSERT_EQ(ui::testing::toggle(osn, OSN_KANAL_1 + 4), 0); // channel 5 on
    ASSERT_EQ(ui::getInt(osn, OSN_KANAL_1 + 5), 0);          // channel 6 off
    // The pixels are read only after the events are processed, so that they show the toggled
    // state.
    processEvents();
    const int height = ui::getAttrInt(osn, OSN_KANAL_1, ui::Attr::Height);
    // The faces away from the number, as drawn.
    const int on = ui::testing::pixelAt(osn, OSN_KANAL_1 + 4, 4, 4);
    const int off = ui::testing::pixelAt(osn, OSN_KANAL_1 + 5, 4, 4);
    EXPECT_GE(contrast(on, off), 3.0) << std::hex << on << " against " << off;
    // Pressed in: its upper edge is darker than its lower edge.
    const int top = ui::testing::pixelAt(osn, OSN_KANAL_1 + 4, 0, 10);
    // The third argument is the row within the control, as height - 1 for the lower edge shows,
    // and the fourth is the column.
    const int bottom = ui::testing::pixelAt(osn, OSN_KANAL_1 + 4, height - 1, 10);
    EXPECT_LT(luminance(top), luminance(bottom));
    // Turned off again, it looks as the others.
    ASSERT_EQ(ui::testing::toggle(osn, OSN_KANAL_1 + 4), 0);
    processEvents();
    EXPECT_EQ(ui::testing::pixelAt(osn, OSN_KANAL_1 + 4, 4, 4), off);
}

TEST_F(UniversalTest, EveryRingOfTheWorkPanelsShowsItsChoiceWhole)
{
    startUniversal();
    ui::displayPanel(panelMP);
    for (const int osn : {panelOSN[0], panelOSN[1]})
        for (const int control : ui::testing::controlIds(osn)) {
            // Hidden rings are left out along with the controls that are no rings.
            if (ui::controlKind(osn, control) != CtrlKind::Ring || !ui::isVisible(osn, control))
                continue;
            for (int i = 0; i < ui::itemCount(osn, control); ++i) {
                ui::setCurrentIndex(osn, control, i);
                EXPECT_TRUE(ui::testing::ringTextFits(osn, control))
                    << ui::label(osn, control) << ": " << ui::itemLabel(osn, control, i);
            }
        }
}

TEST_F(UniversalTest, SixteenthChannelCompletesItsGroupAndAnyOneBreaksIt)
{
    startUniversal();
    for (int n = 1; n <= 16; ++n) {
        // Checked before each toggle, so the sixteenth pass still expects the group button off
        // with fifteen channels on.
        EXPECT_EQ(ui::getInt(reg(), OSN_KANAL_65), 0) << n;
        ASSERT_EQ(ui::testing::toggle(reg(), channelButton(n)), 0);
    }
    EXPECT_EQ(ui::getInt(reg(), OSN_KANAL_65), 1);
    EXPECT_EQ(ui::getInt(reg(), OSN_KANAL_69), 0);
    EXPECT_EQ(callsOf("krudrv_config_channel").back(),
              channelCall(h(), 1, "{0x0000FFFF, 0x00000000}", 0));
    // Channel 7 is bit 6, so the mask loses 0x40: 0xFFFF becomes 0xFFBF.
    ASSERT_EQ(ui::testing::toggle(reg(), channelButton(7)), 0);
    EXPECT_EQ(ui::getInt(reg(), OSN_KANAL_65), 0);
    EXPECT_EQ(dirData[0].channelOn[6], 0);
    EXPECT_EQ(callsOf("krudrv_config_channel").back(),
              channelCall(h(), 1, "{0x0000FFBF, 0x00000000}", 0));
    // Sixteen toggles on and one off, each with a single call: the group button that follows its
    // channels sends nothing itself.
    EXPECT_EQ(callsOf("krudrv_config_channel").size(), 17u);
    // The forming direction is untouched.
    EXPECT_EQ(ui::getInt(form(), channelButton(1)), 0);
    EXPECT_EQ(dirData[1].channelOn[0], 0);
}

TEST_F(UniversalTest, AllButtonEnablesEveryChannelAndEveryGroup)
{
    startUniversal();
    // One press gives one call with both words full, not a call for each channel or group.
    ASSERT_EQ(ui::testing::toggle(form(), OSN_KANAL_69), 0);
    EXPECT_THAT(callsOf("krudrv_config_channel"),
                ElementsAre(channelCall(h(), 2, "{0xFFFFFFFF, 0xFFFFFFFF}", 0)));
    for (int n = 1; n <= 69; ++n)
        EXPECT_EQ(ui::getInt(form(), channelButton(n)), 1) << n;
    EXPECT_EQ(moduleState().direction[1].channels[1], 0xFFFFFFFFu);

    // A group turned off while all are on: its channels go, and so does "все".
    ASSERT_EQ(ui::testing::toggle(form(), OSN_KANAL_67), 0);
    // The third group is channels 33 to 48, the lower half of the second word, so 0xFFFFFFFF
    // becomes 0xFFFF0000. The checks below take both ends of the group and channel 49, the first
    // of the next one, which must stay on.
    EXPECT_EQ(callsOf("krudrv_config_channel").back(),
              channelCall(h(), 2, "{0xFFFFFFFF, 0xFFFF0000}", 0));
    EXPECT_EQ(ui::getInt(form(), OSN_KANAL_69), 0);
    EXPECT_EQ(ui::getInt(form(), OSN_KANAL_67), 0);
    EXPECT_EQ(ui::getInt(form(), OSN_KANAL_68), 1);
    EXPECT_EQ(ui::getInt(form(), channelButton(33)), 0);
    EXPECT_EQ(ui::getInt(form(), channelButton(48)), 0);
    EXPECT_EQ(ui::getInt(form(), channelButton(49)), 1);
}

TEST_F(UniversalTest, ChannelThirtyThreeIsBitZeroOfWordOne)
{
    startUniversal();
    ASSERT_EQ(ui::testing::toggle(reg(), channelButton(33)), 0);
    EXPECT_THAT(callsOf("krudrv_config_channel"),
                ElementsAre(channelCall(h(), 1, "{0x00000000, 0x00000001}", 0)));
}

TEST_F(UniversalTest, EndStateGoesWithTheMaskOfThatPanelsDirectionOnly)
{
    startUniversal();
    ASSERT_EQ(ui::testing::toggle(reg(), channelButton(2)), 0);
    // Drops the call made by the channel button, so that the ring's call has to be the only one in
    // the journal.
    clearJournal();
    ASSERT_EQ(ui::testing::operate(reg(), OSN_KK, 1), 0);
    EXPECT_THAT(driverCalls(), ElementsAre(channelCall(h(), 1, "{0x00000002, 0x00000000}", 1)));
    EXPECT_EQ(universalSettings.channelEndState, 1);
    // The end state is one value for the whole module, yet operating one panel's ring leaves the
    // other panel's ring where it was.
    EXPECT_EQ(ui::getInt(form(), OSN_KK), 0);
    EXPECT_EQ(moduleState().module.channelEndState, 1);
}

TEST_F(UniversalTest, StripButtonChangesItsOwnDirectionAndGivesTheFocusBack)
{
    startUniversal();
    // The strip arrays count channels from 0 and the buttons from 1, so index 4 here and
    // channelButton(5) below are the same channel, bit 4 or 0x10 in the mask.
    const int strip = dirData[1].chanPanel[4]; // channel 5 of forming
    ASSERT_EQ(ui::testing::toggle(strip, CH_RADIOBUTTON), 0);
    EXPECT_EQ(dirData[1].channelOn[4], 1);
    EXPECT_EQ(dirData[0].channelOn[4], 0);
    EXPECT_EQ(ui::getInt(form(), channelButton(5)), 1);
    EXPECT_EQ(ui::getInt(reg(), channelButton(5)), 0);
    EXPECT_THAT(driverCalls(), ElementsAre(channelCall(h(), 2, "{0x00000010, 0x00000000}", 0)));
    // The forming data views have the focus again.
    EXPECT_EQ(ui::activePanel(), panelWWW[1]);
    // The strip's button is an input only: enabling the channel elsewhere leaves it.
    ASSERT_EQ(ui::testing::toggle(form(), channelButton(6)), 0);
    EXPECT_EQ(ui::getInt(dirData[1].chanPanel[5], CH_RADIOBUTTON), 0);
}

TEST_F(UniversalTest, DemoModeChangesTheButtonsAndSendsNothing)
{
    // Queued before the start, because the message comes up while start is still running.
    answer(1); // "Инструмент не найден"
    ASSERT_EQ(start("instrument VXI0::0::INSTR slot=0 model=0x0FF\n"), 0);
    clearPopups();
    clearJournal();
    ASSERT_EQ(ui::testing::toggle(reg(), OSN_KANAL_66), 0);
    ASSERT_EQ(ui::testing::operate(reg(), OSN_KK, 1), 0);
    // The second group is channels 17 to 32, so index 20, channel 21, lies inside it and channel
    // 32 is its last.
    EXPECT_EQ(dirData[0].channelOn[20], 1);
    EXPECT_EQ(ui::getInt(reg(), channelButton(32)), 1);
    EXPECT_EQ(ui::getInt(reg(), OSN_KANAL_66), 1);
    EXPECT_THAT(journal(), IsEmpty());
    EXPECT_THAT(popups(), IsEmpty());
}

} // namespace
} // namespace kru::testing

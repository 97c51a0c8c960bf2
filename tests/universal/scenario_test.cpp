// An operator configures both directions on the embedded module: channels 1-16 and 33, a
// table of three packets, the start codes; the module is then reset and read back.
#include <gmock/gmock.h>

#include "core/kru_uir.h"
#include "platform/driver.h"
#include "platform/ui.h"
#include "tests/universal/universal_fixture.h"
#include "universal/readback.h"
#include "universal/sync_codes.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace kru::testing {
namespace {

TEST_F(UniversalTest, ConfigureBothDirectionsThenResetTheModule)
{
    startUniversal();
    const std::string H = h();
    // Packet mode comes first, since single mode holds one packet and the count of 3 set below
    // would not fit.
    for (int d = 0; d < 2; ++d)
        ASSERT_EQ(ui::testing::operate(panelOSN[d], OSN_RING, 2), 0); // "пакетный"

    for (int d = 0; d < 2; ++d) {
        // KANAL_65 stands for channels 1-16, the low 16 bits of the first word; KANAL_33 is
        // channel 33, bit 0 of the second word. Each click sends the whole set, not the change.
        ASSERT_EQ(ui::testing::toggle(panelOSN[d], OSN_KANAL_65), 0);
        ASSERT_EQ(ui::testing::toggle(panelOSN[d], OSN_KANAL_33), 0);
    }
    ASSERT_EQ(ui::testing::operate(reg(), OSN_KolPaket, 3), 0);
    // This step and the next two together lead to one krudrv_config_mode call, which puts 100
    // periods in packets 1 to 3.
    ASSERT_EQ(ui::testing::operate(reg(), OSN_PAKET2, 3), 0);
    ASSERT_EQ(ui::testing::operate(reg(), OSN_KolPeriod, 100), 0);
    ASSERT_EQ(ui::testing::press(reg(), OSN_COMMANDBUTTON_6), 0);
    // Column 3, row 2 is the cycle count of packet 2, so {1, 1, 1} becomes {1, 4, 1}.
    ASSERT_EQ(ui::testing::editCell(reg(), OSN_TABLE, 3, 2, "4"), 0);

    // Start by code in both directions; the registration code typed as a digit, the forming
    // code from a pattern button.
    ASSERT_EQ(ui::testing::operate(reg(), OSN_SoursTRIGGER, 1), 0); // "код ЗАПУСКА"
    ASSERT_EQ(ui::testing::press(reg(), OSN_KodZapuska), 0);
    ASSERT_TRUE(ui::isPanelVisible(panelEKR[0]));
    // Column 31 holds the lowest digit, so A lands in the first word as 0x0000000A.
    ASSERT_EQ(ui::testing::editCell(panelEKR[0], EKR_TABLE_2, 31, 1, "A"), 0);
    ASSERT_EQ(ui::testing::operate(form(), OSN_SoursTRIGGER, 1), 0);
    ASSERT_EQ(ui::testing::press(form(), OSN_KodZapuska), 0);
    ASSERT_TRUE(ui::isPanelVisible(panelEKR[2]));
    ASSERT_EQ(ui::testing::press(panelEKR[2], EKR_COMMANDBUTTON_4), 0);

    std::vector<std::string> sent;
    // driverCalls() still holds the queries; "_Q(" in the text marks them.
    for (const std::string &call : driverCalls())
        if (call.find("_Q(") == std::string::npos)
            sent.push_back(call);
    const std::vector<std::string> expected = {
        "krudrv_set_mode(" + H + ", 1, 2, 0, 0)",
        "krudrv_set_mode(" + H + ", 2, 2, 0, 0)",
        "krudrv_config_channel(" + H + ", 1, {0x0000FFFF, 0x00000000}, " + ONES + ", 0)",
        "krudrv_config_channel(" + H + ", 1, {0x0000FFFF, 0x00000001}, " + ONES + ", 0)",
        "krudrv_config_channel(" + H + ", 2, {0x0000FFFF, 0x00000000}, " + ONES + ", 0)",
        "krudrv_config_channel(" + H + ", 2, {0x0000FFFF, 0x00000001}, " + ONES + ", 0)",
        "krudrv_config_mode(" + H + ", 1, 3, {1, 1, 1}, {1, 1, 1})",
        "krudrv_config_mode(" + H + ", 1, 3, {100, 100, 100}, {1, 1, 1})",
        "krudrv_config_mode(" + H + ", 1, 3, {100, 100, 100}, {1, 4, 1})",
        "krudrv_synhro_trigger(" + H + ", 1, 1)",
        "krudrv_config_trigger(" + H + ", 1, {0x0000000A, 0x00000000}, " + ONES + ")",
        "krudrv_synhro_trigger(" + H + ", 2, 1)",
        "krudrv_config_trigger(" + H + ", 2, {0xAAAAAAAA, 0xAAAAAAAA}, " + ONES + ")",
    };
    // Whole lists are compared, so an extra, missing or reordered send fails the test.
    EXPECT_EQ(sent, expected);
    EXPECT_THAT(popups(), IsEmpty());

    // The module holds what the panel shows.
    const sim::UniversalState module = moduleState();
    for (int d = 0; d < 2; ++d) {
        EXPECT_EQ(module.direction[d].channels[0], 0x0000FFFFu);
        EXPECT_EQ(module.direction[d].channels[1], 0x00000001u);
        EXPECT_EQ(ui::getInt(panelOSN[d], OSN_KANAL_65), 1);
        EXPECT_EQ(ui::getInt(panelOSN[d], OSN_KANAL_33), 1);
        EXPECT_EQ(ui::getInt(panelOSN[d], OSN_KANAL_67), 0);
    }
    EXPECT_EQ(module.direction[0].packetCount, 3);
    EXPECT_EQ(module.direction[0].packetCycles[1], 4u);
    EXPECT_EQ(module.direction[0].startCode[0], 0x0000000Au);
    EXPECT_EQ(module.direction[1].startCode[1], 0xAAAAAAAAu);
    // Periods times cycles, summed over the packets: 100 x 1 + 100 x 4 + 100 x 1 = 600.
    EXPECT_EQ(periodTotal[0], 100 + 400 + 100);
    // Column 1 is the top digit, so this A comes from the upper word.
    EXPECT_EQ(ui::cellText(panelEKR[2], EKR_TABLE_2, 1, 1), "A");

    // After a reset the module knows nothing: the panel keeps what it shows.
    ui::setDouble(form(), OSN_PERIOD, 2.0E-6);
    dirData[1].period = 2.0E-6;
    ASSERT_EQ(krudrv_reset(instrumentHandle), 0);
    // Cleared after the reset so that the count below covers the button's calls alone.
    clearJournal();
    ASSERT_EQ(ui::testing::press(panelMP, MP_SOST), 0); // "Параметры модуля"
    // This fixes the number of calls at 20: a query added to or taken from the readback changes
    // it.
    EXPECT_EQ(driverCalls().size(), 8u + 9u + 3u);
    // Read after the count, because its own calls would add to it.
    ASSERT_EQ(ReadBackSyncCodes(SYNC_KIND_START), 0);
    EXPECT_THAT(popups(), IsEmpty());
    for (int d = 0; d < 2; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(ui::getInt(panelOSN[d], OSN_RING), 2);
        EXPECT_EQ(dirData[d].exchangeMode, 2);
        EXPECT_EQ(ui::getInt(panelOSN[d], OSN_KK), 0);
        EXPECT_EQ(universalSettings.channelEndState, 0);
        EXPECT_EQ(ui::getInt(panelOSN[d], OSN_DIAPAZON), 2);
        // Source 1 is kept, so the button for the start code has to stay visible too.
        EXPECT_EQ(ui::getInt(panelOSN[d], OSN_SoursTRIGGER), 1);
        EXPECT_TRUE(ui::isVisible(panelOSN[d], OSN_KodZapuska));
        // The module enables no channel after its reset, and says so.
        EXPECT_EQ(ui::getInt(panelOSN[d], OSN_KANAL_65), 0);
        EXPECT_EQ(dirData[d].channelOn[0], 0);
    }
    EXPECT_EQ(ui::getInt(reg(), OSN_KolPaket), 3);
    EXPECT_EQ(dirData[0].packetCount, 3);
    ASSERT_EQ(ui::tableRows(reg(), OSN_TABLE), 3);
    // Column 2 is periods and column 3 cycles: packet 3 keeps its 100 and packet 2 its 4.
    EXPECT_EQ(ui::cellInt(reg(), OSN_TABLE, 2, 3), 100);
    EXPECT_EQ(ui::cellInt(reg(), OSN_TABLE, 3, 2), 4);
    EXPECT_EQ(ui::getDouble(form(), OSN_PERIOD), 2.0E-6);
    EXPECT_EQ(dirData[1].period, 2.0E-6);
    // Start codes and masks read back as the module now holds them: all zero.
    EXPECT_EQ(ui::cellText(panelEKR[0], EKR_TABLE_2, 31, 1), "0");
    // A zero mask compares no bit, so the first code cell is shown as ignored.
    EXPECT_EQ(ui::cellBackColour(panelEKR[2], EKR_TABLE_1, 1, 1), SYNC_CELL_IGNORED);
}

} // namespace
} // namespace kru::testing

// What the universal-mode panel reads back from the module, as the simulated module reports
// it: the continuous exchange mode, the automatic range, the levels of the panel's table,
// the channel words, the end state, the handler and input words, and the unknown markers a
// reset leaves.
#include <gtest/gtest.h>

#include "sim_fixture.h"

namespace {

using UniversalReports = SimSession;

// One bit per channel, 32 to a word: channel k is bit k % 32 of word k / 32.
constexpr uint32_t kAll[2] = {0xFFFFFFFF, 0xFFFFFFFF};

TEST_F(UniversalReports, ContinuousModeIsReportedAsFour)
{
    ASSERT_EQ(krudrv_set_mode(handle, 1, 4, 0, 0), 0);
    // The starting values differ from the expected 4, 0 and 0, so a query that succeeds without
    // writing its outputs fails the checks.
    int16_t mode = 0, infinite = -2, step = -2;
    ASSERT_EQ(krudrv_set_mode_Q(handle, 1, &mode, &infinite, &step), 0);
    EXPECT_EQ(mode, 4);
    EXPECT_EQ(infinite, 0);
    EXPECT_EQ(step, 0);
    // The ring's own value is not a mode of the module.
    EXPECT_EQ(krudrv_set_mode(handle, 1, 3, 0, 0), KRUDRV_ERROR_EXCHANGE_MODE);
}

TEST_F(UniversalReports, AutomaticRangeKeepsItsRangeAndThePeriodOnItsIncrement)
{
    struct Case {
        double asked, reported;
    };
    // From 3.2768e-4 up the reported periods are whole multiples of 1.28e-6: 1.0e-3 is 781.25 of
    // them and comes back as 781, which is 9.9968e-4. Just below that border 3.27675e-4 is 65535
    // steps of 5e-9 and must come back as asked, although it is no multiple of 1.28e-6.
    for (const Case &c : {Case{3.27675e-4, 3.27675e-4}, Case{3.2768e-4, 3.2768e-4},
                          Case{3.2769e-4, 3.2768e-4}, Case{1.0e-3, 9.9968e-4}}) {
        SCOPED_TRACE(c.asked);
        ASSERT_EQ(krudrv_synhro_gener(handle, 1, 0, 0, 2, c.asked), 0);
        int16_t source = 0, edge = 0, range = 0;
        double period = 0;
        ASSERT_EQ(krudrv_synhro_gener_Q(handle, 1, &source, &edge, &range, &period), 0);
        EXPECT_EQ(range, 2);
        // Compared without a tolerance: a period one rounding away from the literal fails.
        EXPECT_EQ(period, c.reported);
    }
}

TEST_F(UniversalReports, LevelsComeBackExactlyAsSent)
{
    const double table[4] = {0.0, 2.5, 3.3, 5.0};
    // Each pass rotates the table, so over the four passes every output takes every level; shift 1
    // sends 2.5, 3.3, 5.0, 0.0.
    for (int shift = 0; shift < 4; ++shift) {
        const double levels[4] = {table[shift], table[(shift + 1) % 4], table[(shift + 2) % 4],
                                  table[(shift + 3) % 4]};
        ASSERT_EQ(krudrv_config_Uout(handle, levels), 0);
        double got[4] = {-2, -2, -2, -2};
        ASSERT_EQ(krudrv_config_Uout_Q(handle, got), 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(got[i], levels[i]) << i;
    }
    // 3.0 lies inside the span of the levels but is not one of them: it is refused, not moved to
    // the nearest.
    const double between[4] = {3.0, 0.0, 0.0, 0.0};
    EXPECT_EQ(krudrv_config_Uout(handle, between), KRUDRV_ERROR_LEVEL);
}

TEST_F(UniversalReports, ChannelWordsEndStateHandlerAndInputs)
{
    // Steps of 9 give 0, 9, 18 and so on to 63, a different bit each time and both words in turn:
    // 36 is bit 4 of word 1. The step is odd, so the end state k % 2 alternates between 0 and 1.
    for (int k = 0; k < 64; k += 9) {
        SCOPED_TRACE(k);
        uint32_t words[2] = {0, 0};
        words[k / 32] = 1u << (k % 32);
        ASSERT_EQ(krudrv_config_channel(handle, 2, words, kAll, k % 2), 0);
        uint32_t got[2] = {9, 9};
        uint16_t endState = 9;
        ASSERT_EQ(krudrv_config_channel_Q(handle, 2, got, &endState), 0);
        EXPECT_EQ(got[0], words[0]);
        EXPECT_EQ(got[1], words[1]);
        EXPECT_EQ(endState, k % 2);
    }
    // The end state is the module's, whichever direction sent it.
    uint32_t got[2] = {};
    // The loop ended at k = 63 and so left end state 1, sent with direction 2. Direction 1 was
    // sent no channels here, so its word reads 0.
    uint16_t endState = 9;
    ASSERT_EQ(krudrv_config_channel_Q(handle, 1, got, &endState), 0);
    EXPECT_EQ(endState, 1);
    EXPECT_EQ(got[0], 0u);

    uint32_t installed = 9, masks[3] = {};
    ASSERT_EQ(krudrv_config_handler(
                  handle, [](int32_t, uint16_t, uint16_t, uint16_t) {}, 31, 15, 3),
              0);
    ASSERT_EQ(krudrv_config_handler_Q(handle, &installed, &masks[0], &masks[1], &masks[2]), 0);
    EXPECT_NE(installed, 0u);
    // A null handler uninstalls the previous one even with the same masks; the query then reports
    // 0 where it reported a non-zero value before.
    ASSERT_EQ(krudrv_config_handler(handle, nullptr, 31, 15, 3), 0);
    ASSERT_EQ(krudrv_config_handler_Q(handle, &installed, &masks[0], &masks[1], &masks[2]), 0);
    EXPECT_EQ(installed, 0u);

    uint32_t inputs = 0;
    ASSERT_EQ(krudrv_config_inpExt_Q(handle, &inputs), 0);
    EXPECT_EQ(inputs & 0xFFFF, 0xFFFFu); // nothing set since the reset
    ASSERT_EQ(krudrv_config_inpExt(handle, 2, 1), 0);
    ASSERT_EQ(krudrv_config_inpExt_Q(handle, &inputs), 0);
    // Setting one input replaces the whole marker: input 2 is bit 1, and input 1, not set here,
    // reads 0.
    EXPECT_EQ(inputs, 2u);
}

TEST_F(UniversalReports, OpeningWithResetReportsTheUnknownMarkers)
{
    // Settings for the reset to wipe: without them the markers below could not be told from values
    // that were never set.
    const uint32_t code[2] = {5, 6};
    ASSERT_EQ(krudrv_config_trigger(handle, 3, code, code), 0);
    ASSERT_EQ(krudrv_config_channel(handle, 1, kAll, kAll, 0), 0);
    ASSERT_EQ(krudrv_set_mode(handle, 2, 2, 0, 0), 0);
    ASSERT_EQ(krudrv_close(handle), 0);
    ASSERT_EQ(krudrv_init(kModule.c_str(), 1, 1, &handle), 0);

    int16_t mode = 0, infinite = 0, step = 0;
    ASSERT_EQ(krudrv_set_mode_Q(handle, 2, &mode, &infinite, &step), 0);
    EXPECT_EQ(mode, -1);
    // Channel and code words have no marker of their own and read 0 after a reset, so they start
    // at 1 to show that the query wrote them.
    uint32_t channels[2] = {1, 1};
    uint16_t endState = 0;
    ASSERT_EQ(krudrv_config_channel_Q(handle, 1, channels, &endState), 0);
    EXPECT_EQ(channels[0], 0u);
    EXPECT_EQ(channels[1], 0u);
    // The end state is unsigned, so its marker is -1 in 16 bits.
    EXPECT_EQ(endState, 0xFFFF);
    uint32_t gotCode[2] = {1, 1}, gotMask[2] = {1, 1};
    ASSERT_EQ(krudrv_config_trigger_Q(handle, 2, gotCode, gotMask), 0);
    EXPECT_EQ(gotCode[0], 0u);
    EXPECT_EQ(gotMask[1], 0u);
    double levels[4] = {};
    ASSERT_EQ(krudrv_config_Uout_Q(handle, levels), 0);
    EXPECT_EQ(levels[3], -1.0);
    int16_t count = 0;
    // The initialiser sets only element 0 to 7, the one checked below; the rest start at 0.
    uint32_t periods[KRUDRV_MAX_PACKETS] = {7}, cycles[KRUDRV_MAX_PACKETS] = {7};
    ASSERT_EQ(krudrv_config_mode_Q(handle, 1, &count, periods, cycles), 0);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(periods[0], 7u); // nothing is written for an unknown table
}

} // namespace

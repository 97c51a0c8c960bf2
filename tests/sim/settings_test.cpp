#include <array>
#include <functional>

#include <gtest/gtest.h>

#include "sim_fixture.h"

namespace {

using Settings = SimSession;

struct SettingCase {
    const char *what;
    std::function<int32_t(int32_t)> set;
    int32_t status;
};

constexpr uint32_t kOnes[2] = {0xFFFFFFFF, 0xFFFFFFFF};

std::array<uint32_t, KRUDRV_MAX_PACKETS> table(uint32_t value)
{
    std::array<uint32_t, KRUDRV_MAX_PACKETS> entries;
    entries.fill(value);
    return entries;
}

TEST_F(Settings, AcceptedAndRefusedValues)
{
    const auto ones = table(1);
    const SettingCase cases[] = {
        {"exchange mode 1", [](int32_t h) { return krudrv_set_mode(h, 1, 1, 0, 0); }, 0},
        {"exchange mode 2", [](int32_t h) { return krudrv_set_mode(h, 2, 2, 1, 1); }, 0},
        {"exchange mode 4", [](int32_t h) { return krudrv_set_mode(h, 1, 4, 0, 0); }, 0},
        {"exchange mode 3", [](int32_t h) { return krudrv_set_mode(h, 1, 3, 0, 0); },
         KRUDRV_ERROR_EXCHANGE_MODE},
        {"exchange mode 0", [](int32_t h) { return krudrv_set_mode(h, 1, 0, 0, 0); },
         KRUDRV_ERROR_EXCHANGE_MODE},
        {"endless 2", [](int32_t h) { return krudrv_set_mode(h, 1, 1, 2, 0); }, KRUDRV_ERROR_FLAG},
        {"step 2", [](int32_t h) { return krudrv_set_mode(h, 1, 1, 0, 2); }, KRUDRV_ERROR_FLAG},
        {"exchange mode for both", [](int32_t h) { return krudrv_set_mode(h, 3, 1, 0, 0); },
         KRUDRV_ERROR_DIRECTION},
        {"packets 1",
         [&](int32_t h) { return krudrv_config_mode(h, 1, 1, ones.data(), ones.data()); }, 0},
        {"packets 1024",
         [&](int32_t h) { return krudrv_config_mode(h, 2, 1024, ones.data(), ones.data()); }, 0},
        {"packets 0",
         [&](int32_t h) { return krudrv_config_mode(h, 1, 0, ones.data(), ones.data()); },
         KRUDRV_ERROR_PACKET_COUNT},
        {"packets 1025",
         [&](int32_t h) { return krudrv_config_mode(h, 1, 1025, ones.data(), ones.data()); },
         KRUDRV_ERROR_PACKET_COUNT},
        {"periods 0",
         [&](int32_t h) {
             const uint32_t zero[1] = {0};
             return krudrv_config_mode(h, 1, 1, zero, ones.data());
         },
         KRUDRV_ERROR_PACKET_PERIODS},
        {"periods filling RAM",
         [&](int32_t h) {
             const uint32_t periods[2] = {KRUDRV_RAM_PERIODS - 1, 1};
             const uint32_t cycles[2] = {65536, 1};
             return krudrv_config_mode(h, 1, 2, periods, cycles);
         },
         0},
        {"periods beyond RAM",
         [&](int32_t h) {
             const uint32_t periods[2] = {KRUDRV_RAM_PERIODS, 1};
             return krudrv_config_mode(h, 2, 2, periods, ones.data());
         },
         KRUDRV_ERROR_PACKET_TOTAL},
        // Registration runs past its RAM and reports the overflow (event bit 4), as it does
        // with cycles; only forming must hold its packets in RAM.
        {"registration packet of 4194304 periods",
         [&](int32_t h) {
             const uint32_t periods[1] = {2 * KRUDRV_RAM_PERIODS};
             return krudrv_config_mode(h, 1, 1, periods, ones.data());
         },
         0},
        {"registration periods beyond RAM",
         [&](int32_t h) {
             const uint32_t periods[2] = {KRUDRV_RAM_PERIODS, 1};
             return krudrv_config_mode(h, 1, 2, periods, ones.data());
         },
         0},
        {"forming packet of 4194304 periods",
         [&](int32_t h) {
             const uint32_t periods[1] = {2 * KRUDRV_RAM_PERIODS};
             return krudrv_config_mode(h, 2, 1, periods, ones.data());
         },
         KRUDRV_ERROR_PACKET_TOTAL},
        {"periods 4194305",
         [&](int32_t h) {
             const uint32_t periods[1] = {4194305};
             return krudrv_config_mode(h, 2, 1, periods, ones.data());
         },
         KRUDRV_ERROR_PACKET_PERIODS},
        {"cycles 65537",
         [&](int32_t h) {
             const uint32_t cycles[1] = {65537};
             return krudrv_config_mode(h, 1, 1, ones.data(), cycles);
         },
         KRUDRV_ERROR_PACKET_CYCLES},
        {"generator range 0 min",
         [](int32_t h) { return krudrv_synhro_gener(h, 1, 0, 1, 0, 3.0e-8); }, 0},
        {"generator range 0 max",
         [](int32_t h) { return krudrv_synhro_gener(h, 1, 0, 1, 0, 3.2768e-4); }, 0},
        {"generator range 0 above",
         [](int32_t h) { return krudrv_synhro_gener(h, 1, 0, 1, 0, 3.2769e-4); },
         KRUDRV_ERROR_PERIOD},
        {"generator range 0 below",
         [](int32_t h) { return krudrv_synhro_gener(h, 1, 0, 1, 0, 2.9e-8); }, KRUDRV_ERROR_PERIOD},
        {"generator range 1 min",
         [](int32_t h) { return krudrv_synhro_gener(h, 2, 1, 0, 1, 7.68e-6); }, 0},
        {"generator range 1 below",
         [](int32_t h) { return krudrv_synhro_gener(h, 2, 1, 0, 1, 7.0e-6); }, KRUDRV_ERROR_PERIOD},
        {"generator range 2 max",
         [](int32_t h) { return krudrv_synhro_gener(h, 3, 0, 0, 2, 0.08388608); }, 0},
        {"generator range 2 above",
         [](int32_t h) { return krudrv_synhro_gener(h, 3, 0, 0, 2, 0.0839); }, KRUDRV_ERROR_PERIOD},
        {"generator range 3", [](int32_t h) { return krudrv_synhro_gener(h, 1, 0, 0, 3, 1e-6); },
         KRUDRV_ERROR_PERIOD_RANGE},
        {"generator source 2", [](int32_t h) { return krudrv_synhro_gener(h, 1, 2, 0, 0, 1e-6); },
         KRUDRV_ERROR_CLOCK_SOURCE},
        {"generator edge 2", [](int32_t h) { return krudrv_synhro_gener(h, 1, 0, 2, 0, 1e-6); },
         KRUDRV_ERROR_FLAG},
        {"generator group 4", [](int32_t h) { return krudrv_synhro_gener(h, 4, 0, 0, 0, 1e-6); },
         KRUDRV_ERROR_DIRECTION},
        {"generator ext", [](int32_t h) { return krudrv_synhro_gener_ext(h, 1, 1, 1e-5); }, 0},
        {"generator ext period", [](int32_t h) { return krudrv_synhro_gener_ext(h, 1, 1, 1.0); },
         KRUDRV_ERROR_PERIOD},
        {"start source 3", [](int32_t h) { return krudrv_synhro_trigger(h, 3, 3); }, 0},
        {"start source 4", [](int32_t h) { return krudrv_synhro_trigger(h, 1, 4); },
         KRUDRV_ERROR_TRIGGER_SOURCE},
        {"stop by code", [](int32_t h) { return krudrv_synhro_stop(h, 2, 1); }, 0},
        {"stop by code 2", [](int32_t h) { return krudrv_synhro_stop(h, 2, 2); },
         KRUDRV_ERROR_FLAG},
        {"stop by code both", [](int32_t h) { return krudrv_synhro_stop(h, 3, 1); },
         KRUDRV_ERROR_DIRECTION},
        {"start code both", [](int32_t h) { return krudrv_config_trigger(h, 3, kOnes, kOnes); }, 0},
        {"stop code both", [](int32_t h) { return krudrv_config_stop(h, 3, kOnes, kOnes); },
         KRUDRV_ERROR_DIRECTION},
        {"channels end state 1",
         [](int32_t h) { return krudrv_config_channel(h, 1, kOnes, kOnes, 1); }, 0},
        {"channels end state 2",
         [](int32_t h) { return krudrv_config_channel(h, 1, kOnes, kOnes, 2); },
         KRUDRV_ERROR_END_STATE},
        {"channels both", [](int32_t h) { return krudrv_config_channel(h, 3, kOnes, kOnes, 0); },
         KRUDRV_ERROR_DIRECTION},
        {"levels",
         [](int32_t h) {
             const double levels[4] = {5.0, 0.0, 3.3, 2.5};
             return krudrv_config_Uout(h, levels);
         },
         0},
        {"level 3.0",
         [](int32_t h) {
             const double levels[4] = {5.0, 0.0, 3.0, 2.5};
             return krudrv_config_Uout(h, levels);
         },
         KRUDRV_ERROR_LEVEL},
        {"pre-history 1", [](int32_t h) { return krudrv_config_preTrig(h, 1); }, 0},
        {"pre-history 2", [](int32_t h) { return krudrv_config_preTrig(h, 2); }, KRUDRV_ERROR_FLAG},
        {"input 2 on", [](int32_t h) { return krudrv_config_inpExt(h, 2, 1); }, 0},
        {"input 3", [](int32_t h) { return krudrv_config_inpExt(h, 3, 1); }, KRUDRV_ERROR_INPUT},
        {"input state 2", [](int32_t h) { return krudrv_config_inpExt(h, 1, 2); },
         KRUDRV_ERROR_FLAG},
        {"sync mode 1", [](int32_t h) { return krudrv_set_synhro_mode(h, 1); }, 0},
        {"sync mode 2", [](int32_t h) { return krudrv_set_synhro_mode(h, 2); },
         KRUDRV_ERROR_SYNC_MODE},
        {"handler masks too wide",
         [](int32_t h) { return krudrv_config_handler(h, nullptr, 0x3F, 0x0F, 3); },
         KRUDRV_ERROR_EVENT_MASK},
        {"null pointer", [](int32_t h) { return krudrv_config_Uout(h, nullptr); },
         KRUDRV_ERROR_NULL_POINTER},
    };
    for (const SettingCase &c : cases) {
        SCOPED_TRACE(c.what);
        const sim::UniversalState before = sim::universalState(kModule);
        EXPECT_EQ(c.set(handle), c.status);
        if (c.status != 0) {
            // A refused setting changes nothing.
            const sim::UniversalState after = sim::universalState(kModule);
            for (int d = 0; d < 2; ++d) {
                EXPECT_EQ(after.direction[d].exchangeMode, before.direction[d].exchangeMode);
                EXPECT_EQ(after.direction[d].packetCount, before.direction[d].packetCount);
                EXPECT_EQ(after.direction[d].period, before.direction[d].period);
                EXPECT_EQ(after.direction[d].triggerSource, before.direction[d].triggerSource);
                EXPECT_EQ(after.direction[d].stopCode, before.direction[d].stopCode);
            }
            EXPECT_EQ(after.module.outputLevels, before.module.outputLevels);
            EXPECT_EQ(after.module.channelEndState, before.module.channelEndState);
        }
    }
}

TEST_F(Settings, QueriesReportWhatWasSet)
{
    ASSERT_EQ(krudrv_set_mode(handle, 2, 4, 0, 1), 0);
    int16_t mode = 0, infinite = 0, step = 0;
    ASSERT_EQ(krudrv_set_mode_Q(handle, 2, &mode, &infinite, &step), 0);
    EXPECT_EQ(mode, 4);
    EXPECT_EQ(infinite, 0);
    EXPECT_EQ(step, 1);

    auto periods = table(0), cycles = table(0);
    for (int p = 0; p < 3; ++p) {
        periods[p] = 10u * (p + 1);
        cycles[p] = 100u + p;
    }
    ASSERT_EQ(krudrv_config_mode(handle, 1, 3, periods.data(), cycles.data()), 0);
    int16_t count = 0;
    auto gotPeriods = table(7), gotCycles = table(7);
    ASSERT_EQ(krudrv_config_mode_Q(handle, 1, &count, gotPeriods.data(), gotCycles.data()), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(gotPeriods[2], 30u);
    EXPECT_EQ(gotCycles[0], 100u);
    EXPECT_EQ(gotPeriods[3], 7u); // only count entries are written

    const uint32_t enabled[2] = {0x0000FFFF, 0x80000000};
    ASSERT_EQ(krudrv_config_channel(handle, 1, enabled, kOnes, 1), 0);
    // A select mask limits the change to its channels.
    const uint32_t select[2] = {0x00000001, 0};
    const uint32_t none[2] = {0, 0};
    ASSERT_EQ(krudrv_config_channel(handle, 1, none, select, 1), 0);
    uint32_t channels[2] = {};
    uint16_t endState = 0;
    ASSERT_EQ(krudrv_config_channel_Q(handle, 1, channels, &endState), 0);
    EXPECT_EQ(channels[0], 0x0000FFFEu);
    EXPECT_EQ(channels[1], 0x80000000u);
    EXPECT_EQ(endState, 1);

    const uint32_t code[2] = {0x12345678, 0x9ABCDEF0}, mask[2] = {0xFFFF0000, 0x0000FFFF};
    ASSERT_EQ(krudrv_config_trigger(handle, 3, code, mask), 0);
    ASSERT_EQ(krudrv_config_stop(handle, 2, mask, code), 0);
    for (uint16_t d = 1; d <= 2; ++d) {
        uint32_t gotCode[2] = {}, gotMask[2] = {};
        ASSERT_EQ(krudrv_config_trigger_Q(handle, d, gotCode, gotMask), 0);
        EXPECT_EQ(gotCode[1], 0x9ABCDEF0u);
        EXPECT_EQ(gotMask[0], 0xFFFF0000u);
    }
    uint32_t gotCode[2] = {}, gotMask[2] = {};
    ASSERT_EQ(krudrv_config_stop_Q(handle, 2, gotCode, gotMask), 0);
    EXPECT_EQ(gotCode[0], 0xFFFF0000u);
    ASSERT_EQ(krudrv_config_stop_Q(handle, 1, gotCode, gotMask), 0);
    EXPECT_EQ(gotCode[0], 0u);

    ASSERT_EQ(krudrv_synhro_trigger(handle, 2, 1), 0);
    int16_t source = 0;
    ASSERT_EQ(krudrv_synhro_trigger_Q(handle, 2, &source), 0);
    EXPECT_EQ(source, 1);
    ASSERT_EQ(krudrv_synhro_stop(handle, 1, 1), 0);
    int16_t stop = 0;
    ASSERT_EQ(krudrv_synhro_stop_Q(handle, 1, &stop), 0);
    EXPECT_EQ(stop, 1);

    const double levels[4] = {5.0, 0.0, 3.3, 2.5};
    ASSERT_EQ(krudrv_config_Uout(handle, levels), 0);
    double gotLevels[4] = {};
    ASSERT_EQ(krudrv_config_Uout_Q(handle, gotLevels), 0);
    EXPECT_EQ(gotLevels[2], 3.3);
    EXPECT_EQ(gotLevels[0], 5.0);

    ASSERT_EQ(krudrv_config_preTrig(handle, 1), 0);
    int16_t pre = 0;
    ASSERT_EQ(krudrv_config_preTrig_Q(handle, &pre), 0);
    EXPECT_EQ(pre, 1);
    ASSERT_EQ(krudrv_set_synhro_mode(handle, 1), 0);
    int16_t sync = 0;
    ASSERT_EQ(krudrv_set_synhro_mode_Q(handle, &sync), 0);
    EXPECT_EQ(sync, 1);

    ASSERT_EQ(krudrv_config_inpExt(handle, 2, 1), 0);
    uint32_t word = 0;
    ASSERT_EQ(krudrv_config_inpExt_Q(handle, &word), 0);
    EXPECT_EQ(word, 2u);
    ASSERT_EQ(krudrv_config_inpExt(handle, 1, 1), 0);
    ASSERT_EQ(krudrv_config_inpExt(handle, 2, 0), 0);
    ASSERT_EQ(krudrv_config_inpExt_Q(handle, &word), 0);
    EXPECT_EQ(word, 1u);

    int32_t personality = -1;
    ASSERT_EQ(krudrv_mModuleType_Q(handle, &personality), 0);
    EXPECT_EQ(personality, 0);
}

struct PeriodCase {
    uint16_t range;
    double asked;
    double reported;
};

TEST_F(Settings, PeriodIsRoundedToTheRangesIncrement)
{
    const PeriodCase cases[] = {
        {0, 3.0e-8, 3.0e-8},         {0, 1.0012e-6, 1.0e-6},      {0, 1.0038e-6, 1.005e-6},
        {0, 3.2768e-4, 3.2768e-4},   {0, 2.0e-7, 2.0e-7},         {1, 7.68e-6, 7.68e-6},
        {1, 1.0e-5, 1.024e-5},       {1, 0.08388608, 0.08388608}, {1, 1.5e-5, 1.536e-5},
        {2, 3.0e-8, 3.0e-8},         {2, 3.5e-8, 3.5e-8},         {2, 3.26e-4, 3.26e-4},
        {2, 3.2767e-4, 3.2767e-4},   {2, 3.2768e-4, 3.2768e-4},   {2, 1.0e-3, 9.9968e-4},
        {2, 0.08388608, 0.08388608},
    };
    for (const PeriodCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "range " << c.range << " period " << c.asked);
        ASSERT_EQ(krudrv_synhro_gener(handle, 2, 0, 1, c.range, c.asked), 0);
        int16_t source = -2, edge = -2, range = -2;
        double period = 0;
        ASSERT_EQ(krudrv_synhro_gener_Q(handle, 2, &source, &edge, &range, &period), 0);
        EXPECT_EQ(source, 0);
        EXPECT_EQ(edge, 1);
        EXPECT_EQ(range, c.range);
        // Exactly the value the increments make: the panel compares the period it reads
        // back with the range limits (327.68 us decides the increment of range 2).
        EXPECT_EQ(period, c.reported);
    }
}

TEST_F(Settings, GroupThreeSetsBothDirections)
{
    ASSERT_EQ(krudrv_synhro_gener(handle, 3, 1, 0, 1, 1.28e-5), 0);
    ASSERT_EQ(krudrv_synhro_trigger(handle, 3, 2), 0);
    for (uint16_t d = 1; d <= 2; ++d) {
        int16_t source = 0, edge = 0, range = 0, trigger = 0;
        double period = 0;
        ASSERT_EQ(krudrv_synhro_gener_Q(handle, d, &source, &edge, &range, &period), 0);
        EXPECT_EQ(source, 1);
        EXPECT_EQ(range, 1);
        EXPECT_NEAR(period, 1.28e-5, 1e-15);
        ASSERT_EQ(krudrv_synhro_trigger_Q(handle, d, &trigger), 0);
        EXPECT_EQ(trigger, 2);
    }
}

TEST_F(Settings, ResetLeavesTheModuleNotKnowingItsSettings)
{
    const auto ones = table(1);
    const double levels[4] = {5.0, 5.0, 5.0, 5.0};
    for (uint16_t d = 1; d <= 2; ++d) {
        ASSERT_EQ(krudrv_set_mode(handle, d, 2, 1, 0), 0);
        ASSERT_EQ(krudrv_config_mode(handle, d, 4, ones.data(), ones.data()), 0);
        ASSERT_EQ(krudrv_synhro_gener(handle, d, 0, 0, 0, 1e-6), 0);
        ASSERT_EQ(krudrv_synhro_trigger(handle, d, 1), 0);
        ASSERT_EQ(krudrv_synhro_stop(handle, d, 1), 0);
        ASSERT_EQ(krudrv_config_channel(handle, d, kOnes, kOnes, 1), 0);
    }
    ASSERT_EQ(krudrv_config_Uout(handle, levels), 0);
    ASSERT_EQ(krudrv_config_inpExt(handle, 1, 1), 0);
    ASSERT_EQ(krudrv_config_handler(
                  handle, [](int32_t, uint16_t, uint16_t, uint16_t) {}, 31, 15, 3),
              0);

    ASSERT_EQ(krudrv_reset(handle), 0);

    for (uint16_t d = 1; d <= 2; ++d) {
        SCOPED_TRACE(d);
        int16_t mode = 0, infinite = 0, step = 0, count = 0, source = 0, edge = 0, range = 0;
        int16_t trigger = 0, stop = 0;
        double period = 0;
        auto periods = table(0), cycles = table(0);
        ASSERT_EQ(krudrv_set_mode_Q(handle, d, &mode, &infinite, &step), 0);
        EXPECT_EQ(mode, -1);
        EXPECT_EQ(infinite, -1);
        EXPECT_EQ(step, -1);
        ASSERT_EQ(krudrv_config_mode_Q(handle, d, &count, periods.data(), cycles.data()), 0);
        EXPECT_EQ(count, -1);
        ASSERT_EQ(krudrv_synhro_gener_Q(handle, d, &source, &edge, &range, &period), 0);
        EXPECT_EQ(source, -1);
        EXPECT_EQ(edge, -1);
        EXPECT_EQ(range, -1);
        EXPECT_EQ(period, -1.0);
        ASSERT_EQ(krudrv_synhro_trigger_Q(handle, d, &trigger), 0);
        EXPECT_EQ(trigger, -1);
        ASSERT_EQ(krudrv_synhro_stop_Q(handle, d, &stop), 0);
        EXPECT_EQ(stop, -1);
        uint32_t channels[2] = {1, 1};
        uint16_t endState = 0;
        ASSERT_EQ(krudrv_config_channel_Q(handle, d, channels, &endState), 0);
        EXPECT_EQ(endState, 0xFFFF);
    }
    double gotLevels[4] = {};
    ASSERT_EQ(krudrv_config_Uout_Q(handle, gotLevels), 0);
    for (double level : gotLevels)
        EXPECT_EQ(level, -1.0);
    uint32_t word = 0;
    ASSERT_EQ(krudrv_config_inpExt_Q(handle, &word), 0);
    EXPECT_EQ(word & 0xFFFF, 0xFFFFu);
    uint32_t installed = 9, reg = 9, form = 9, faults = 9;
    ASSERT_EQ(krudrv_config_handler_Q(handle, &installed, &reg, &form, &faults), 0);
    EXPECT_EQ(installed, 0u);
}

TEST_F(Settings, VideoModuleRefusesUniversalCalls)
{
    sim::setPersonality(kModule, sim::Personality::Video);
    int32_t personality = -1;
    ASSERT_EQ(krudrv_mModuleType_Q(handle, &personality), 0);
    EXPECT_EQ(personality, 1);
    EXPECT_EQ(krudrv_set_mode(handle, 1, 1, 0, 0), KRUDRV_ERROR_WRONG_MODE);
    // Video calls are the video module's own: output without a sub-mode is refused as such.
    EXPECT_EQ(krudrv_mStart(handle, 2), KRUDRV_ERROR_VIDEO_SUBMODE);
    sim::setPersonality(kModule, sim::Personality::Universal);
    EXPECT_EQ(krudrv_mStart(handle, 2), KRUDRV_ERROR_WRONG_MODE);
}

TEST_F(Settings, VideoSidesStopAndEmptyTheirFrameMemoryByGroup)
{
    sim::setPersonality(kModule, sim::Personality::Video);
    for (uint16_t group : {1, 2}) {
        EXPECT_EQ(krudrv_mStop(handle, group), 0) << group;
        EXPECT_EQ(krudrv_mReset_DDR(handle, group), 0) << group;
    }
    for (uint16_t group : {0, 3}) {
        EXPECT_EQ(krudrv_mStop(handle, group), KRUDRV_ERROR_DIRECTION) << group;
        EXPECT_EQ(krudrv_mReset_DDR(handle, group), KRUDRV_ERROR_DIRECTION) << group;
    }
    sim::setPersonality(kModule, sim::Personality::Universal);
    EXPECT_EQ(krudrv_mStop(handle, 2), KRUDRV_ERROR_WRONG_MODE);
    EXPECT_EQ(krudrv_mReset_DDR(handle, 2), KRUDRV_ERROR_WRONG_MODE);
}

} // namespace

// The settings calls of the video personality: ranges, what the module keeps, readbacks,
// the reset and the refusal in the universal personality.
#include <functional>

#include <gtest/gtest.h>

#include "sim_fixture.h"

namespace {

// Runs each test of this fixture with kModule switched to the video personality. The switch comes
// after the base set-up, so it has the last word on the module's personality. A test that needs
// the module left as the base fixture sets it up uses SimSession directly, as the last one here
// does.
class VideoSettingsCalls : public SimSession {
protected:
    void SetUp() override
    {
        SimSession::SetUp();
        sim::setPersonality(kModule, sim::Personality::Video);
    }
};

// One row of the table: the call gets the handle as an argument, so the lambdas need no capture
// and the table does not depend on the fixture. The label is printed when the status differs.
struct VideoCase {
    const char *what;
    std::function<int32_t(int32_t)> call;
    int32_t status;
};

TEST_F(VideoSettingsCalls, AcceptedAndRefusedValues)
{
    // The rows run in this order on one module, and the checks after the loop read what they leave
    // behind together. Where a setting is accepted more than once the last accepted row counts, so
    // moving or adding an accepted row changes the expected state.
    const VideoCase cases[] = {
        {"sync 1", [](int32_t h) { return krudrv_mSynhro_triggerKF(h, 1); }, KRUDRV_SUCCESS},
        {"sync 2", [](int32_t h) { return krudrv_mSynhro_triggerKF(h, 2); }, KRUDRV_ERROR_FLAG},
        {"modulation 1", [](int32_t h) { return krudrv_mModulation(h, 1); }, KRUDRV_SUCCESS},
        {"modulation 2", [](int32_t h) { return krudrv_mModulation(h, 2); }, KRUDRV_ERROR_FLAG},
        {"sub-mode 2", [](int32_t h) { return krudrv_mSet_modeKF(h, 2); }, KRUDRV_SUCCESS},
        {"sub-mode 3", [](int32_t h) { return krudrv_mSet_modeKF(h, 3); },
         KRUDRV_ERROR_VIDEO_SUBMODE},
        {"frequency 1", [](int32_t h) { return krudrv_mSet_freqKR(h, 1); }, KRUDRV_SUCCESS},
        {"frequency 2", [](int32_t h) { return krudrv_mSet_freqKR(h, 2); },
         KRUDRV_ERROR_VIDEO_FREQUENCY},
        {"frames 1", [](int32_t h) { return krudrv_mConfig_modeKR(h, 1); }, KRUDRV_SUCCESS},
        {"frames 150", [](int32_t h) { return krudrv_mConfig_modeKR(h, 150); }, KRUDRV_SUCCESS},
        {"frames 0", [](int32_t h) { return krudrv_mConfig_modeKR(h, 0); },
         KRUDRV_ERROR_VIDEO_FRAME_COUNT},
        {"frames 151", [](int32_t h) { return krudrv_mConfig_modeKR(h, 151); },
         KRUDRV_ERROR_VIDEO_FRAME_COUNT},
        {"code max", [](int32_t h) { return krudrv_mGener_ext_code(h, 2147483647u, 1); },
         KRUDRV_SUCCESS},
        {"code above", [](int32_t h) { return krudrv_mGener_ext_code(h, 2147483648u, 1); },
         KRUDRV_ERROR_VIDEO_EXT_CODE},
        {"code on 2", [](int32_t h) { return krudrv_mGener_ext_code(h, 5, 2); }, KRUDRV_ERROR_FLAG},
        {"output switch 1", [](int32_t h) { return krudrv_TPO_KF(h, 1, 1); }, KRUDRV_SUCCESS},
        {"output switch 2", [](int32_t h) { return krudrv_TPO_KF(h, 2, 0); }, KRUDRV_ERROR_FLAG},
        {"output value 2", [](int32_t h) { return krudrv_TPO_KF(h, 0, 2); }, KRUDRV_ERROR_FLAG},
        {"reception switch 0", [](int32_t h) { return krudrv_TPO_KR(h, 0, 1); }, KRUDRV_SUCCESS},
        {"reception value 7", [](int32_t h) { return krudrv_TPO_KR(h, 1, 7); }, KRUDRV_ERROR_FLAG},
    };
    for (const VideoCase &c : cases)
        EXPECT_EQ(c.call(handle), c.status) << c.what;
    // Read from the simulator itself and not through the driver's queries, so settings without a
    // query in this test are checked too.
    const sim::VideoSettings v = sim::videoSettings(kModule);
    EXPECT_EQ(v.outputSync, 1);
    EXPECT_EQ(v.modulationOff, 1);
    EXPECT_EQ(v.subMode, 2);
    EXPECT_EQ(v.receptionFrequency, 1);
    // Frames 1 and then 150 were accepted; 0 and 151 came later and were refused, so 150 must
    // still stand.
    EXPECT_EQ(v.receptionFrames, 150);
    // 2147483647 is the largest 31-bit value and the last one accepted. The later row with code 5
    // was refused for its switch value 2, and the 5 must not be kept either.
    EXPECT_EQ(v.externalCode, 2147483647u);
    EXPECT_EQ(v.externalCodeOn, 1);
    // The accepted call was (1, 1), switch 1 with value 1. Both other output rows were refused, so
    // switch 0 still has -1, the mark of a value never set.
    EXPECT_EQ(v.outputTestSwitch[1], 1);
    EXPECT_EQ(v.outputTestSwitch[0], -1);
    EXPECT_EQ(v.receptionTestSwitch[0], 1);
    EXPECT_EQ(v.receptionTestSwitch[1], -1);
}

TEST_F(VideoSettingsCalls, QueriesReadBackWhatWasSetAndUnknownAfterReset)
{
    // 9 is neither a value set here nor the -1 expected, so a query that left its output untouched
    // would show.
    int16_t subMode = 9, frequency = 9;
    ASSERT_EQ(krudrv_mSet_modeKF_Q(handle, &subMode), 0);
    ASSERT_EQ(krudrv_mSet_freqKR_Q(handle, &frequency), 0);
    EXPECT_EQ(subMode, -1);
    EXPECT_EQ(frequency, -1);
    for (uint16_t mode : {0, 1, 2}) {
        ASSERT_EQ(krudrv_mSet_modeKF(handle, mode), 0);
        ASSERT_EQ(krudrv_mSet_modeKF_Q(handle, &subMode), 0);
        EXPECT_EQ(subMode, mode);
    }
    EXPECT_EQ(krudrv_mSet_modeKF(handle, 7), KRUDRV_ERROR_VIDEO_SUBMODE);
    ASSERT_EQ(krudrv_mSet_modeKF_Q(handle, &subMode), 0);
    EXPECT_EQ(subMode, 2) << "a refused value changes nothing";
    ASSERT_EQ(krudrv_mSet_freqKR(handle, 0), 0);
    ASSERT_EQ(krudrv_mSet_freqKR_Q(handle, &frequency), 0);
    EXPECT_EQ(frequency, 0);
    // The null output is refused with its own status, not written through.
    EXPECT_EQ(krudrv_mSet_freqKR_Q(handle, nullptr), KRUDRV_ERROR_NULL_POINTER);

    ASSERT_EQ(krudrv_reset(handle), 0);
    ASSERT_EQ(krudrv_mSet_modeKF_Q(handle, &subMode), 0);
    ASSERT_EQ(krudrv_mSet_freqKR_Q(handle, &frequency), 0);
    EXPECT_EQ(subMode, -1);
    EXPECT_EQ(frequency, -1);
}

TEST_F(VideoSettingsCalls, JournalAndFaults)
{
    // The last argument picks the call that fails: the first call below goes through and the
    // second returns the bus error.
    sim::injectFault("krudrv_mSet_modeKF", KRUDRV_ERROR_BUS, 2);
    EXPECT_EQ(krudrv_mSet_modeKF(handle, 1), 0);
    EXPECT_EQ(krudrv_mSet_modeKF(handle, 2), KRUDRV_ERROR_BUS);
    EXPECT_EQ(sim::videoSettings(kModule).subMode, 1) << "a failed call does nothing";
    EXPECT_EQ(krudrv_mGener_ext_code(handle, 20368848, 1), 0);
    // The refused second call is in the journal as well, which is why there are three texts and
    // the code call stands at index 2.
    const auto texts = sim::journalTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "krudrv_mSet_modeKF(" + std::to_string(handle) + ", 1)");
    EXPECT_EQ(texts[2], "krudrv_mGener_ext_code(" + std::to_string(handle) + ", 20368848, 1)");
}

// Sub-mode 0 is accepted in the video personality, so its refusal here comes from the module's
// personality and not from the value.
TEST_F(SimSession, UniversalModuleRefusesVideoSettings)
{
    int16_t value = 0;
    EXPECT_EQ(krudrv_mSet_modeKF(handle, 0), KRUDRV_ERROR_WRONG_MODE);
    EXPECT_EQ(krudrv_mSet_modeKF_Q(handle, &value), KRUDRV_ERROR_WRONG_MODE);
    EXPECT_EQ(krudrv_TPO_KR(handle, 0, 0), KRUDRV_ERROR_WRONG_MODE);
    // An unknown handle gives its own error and not the wrong-mode one: the handle has to be
    // resolved before the personality can be looked at.
    EXPECT_EQ(krudrv_mSynhro_triggerKF(999, 1), KRUDRV_ERROR_INVALID_HANDLE);
}

} // namespace

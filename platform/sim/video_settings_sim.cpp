// The settings calls of the video personality: each checks its range, keeps the value in the
// module and, where the driver has a query, reads it back.
#include "platform/driver.h"
#include "platform/sim/driver_calls.h"
#include "platform/sim/sim_testing.h"
#include "platform/sim/simulator.h"

using sim::Instrument;
using sim::Module;
using sim::Simulator;
using sim::VideoSettings;
using sim::driver::onVideo;
using namespace sim::fmt;

namespace {

// A setting that takes the values 0..maximum.
int32_t setVideoValue(const char *function, int32_t handle, uint16_t value, uint16_t maximum,
                      int16_t VideoSettings::*setting, int32_t refusal)
{
    // The pointer to member selects which field of the module's settings is written, so one body
    // serves several calls that differ only in field, maximum and refusal status. The function
    // name and arguments passed on are the ones of the public call, not of this helper.
    return onVideo(function, args(handle, value), handle, [&](Module &module) -> int32_t {
        VideoSettings &video = module.video;
        // The value is unsigned, so the upper bound is the only check needed: a caller's -1
        // arrives as 65535 and is refused. The check precedes the store, so with a maximum of 2 a
        // value of 3 returns the refusal and leaves the earlier setting in place.
        if (value > maximum)
            return refusal;
        // The narrowing keeps the value, because the maximums passed in this file are 1 and 2.
        video.*setting = static_cast<int16_t>(value);
        return KRUDRV_SUCCESS;
    });
}

// Reads the field back as it is held, so a setting not made since the defaults were put in place
// is reported as -1 with a success status.
int32_t queryVideoValue(const char *function, int32_t handle, int16_t *out,
                        int16_t VideoSettings::*setting)
{
    return onVideo(function, args(handle, Out{out}), handle, [&](Module &module) -> int32_t {
        VideoSettings &video = module.video;
        if (!out)
            return KRUDRV_ERROR_NULL_POINTER;
        *out = video.*setting;
        return KRUDRV_SUCCESS;
    });
}

// Test switch 0 or 1 of one side set to 0 or 1.
int32_t setTestSwitch(const char *function, int32_t handle, uint16_t which, uint16_t value,
                      std::array<int16_t, 2> VideoSettings::*side)
{
    // One status covers both a wrong switch number and a wrong value, so a caller cannot tell from
    // it which argument was refused.
    return onVideo(function, args(handle, which, value), handle, [&](Module &module) -> int32_t {
        VideoSettings &video = module.video;
        // This must come before the indexing below: the array has two elements, and a switch
        // number of 2 would write past its end.
        if (which > 1 || value > 1)
            return KRUDRV_ERROR_FLAG;
        (video.*side)[which] = static_cast<int16_t>(value);
        return KRUDRV_SUCCESS;
    });
}

} // namespace

extern "C" {

int32_t krudrv_mSynhro_triggerKF(int32_t handle, uint16_t mode)
{
    return setVideoValue(__func__, handle, mode, 1, &VideoSettings::outputSync, KRUDRV_ERROR_FLAG);
}

int32_t krudrv_mModulation(int32_t handle, uint16_t flag)
{
    return setVideoValue(__func__, handle, flag, 1, &VideoSettings::modulationOff,
                         KRUDRV_ERROR_FLAG);
}

int32_t krudrv_mSet_modeKF(int32_t handle, uint16_t subMode)
{
    return setVideoValue(__func__, handle, subMode, 2, &VideoSettings::subMode,
                         KRUDRV_ERROR_VIDEO_SUBMODE);
}

int32_t krudrv_mSet_modeKF_Q(int32_t handle, int16_t *subMode)
{
    return queryVideoValue(__func__, handle, subMode, &VideoSettings::subMode);
}

int32_t krudrv_mSet_freqKR(int32_t handle, uint16_t frequency)
{
    return setVideoValue(__func__, handle, frequency, 1, &VideoSettings::receptionFrequency,
                         KRUDRV_ERROR_VIDEO_FREQUENCY);
}

int32_t krudrv_mSet_freqKR_Q(int32_t handle, int16_t *frequency)
{
    return queryVideoValue(__func__, handle, frequency, &VideoSettings::receptionFrequency);
}

int32_t krudrv_mConfig_modeKR(int32_t handle, uint32_t frameCount)
{
    return onVideo(__func__, args(handle, frameCount), handle, [&](Module &module) -> int32_t {
        VideoSettings &video = module.video;
        if (frameCount < 1 || frameCount > static_cast<uint32_t>(sim::VIDEO_MAX_RECEPTION_FRAMES))
            return KRUDRV_ERROR_VIDEO_FRAME_COUNT;
        video.receptionFrames = static_cast<int32_t>(frameCount);
        return KRUDRV_SUCCESS;
    });
}

int32_t krudrv_mGener_ext_code(int32_t handle, uint32_t value, uint16_t on)
{
    return onVideo(__func__, args(handle, value, on), handle, [&](Module &module) -> int32_t {
        VideoSettings &video = module.video;
        if (on > 1)
            return KRUDRV_ERROR_FLAG;
        if (value > sim::VIDEO_MAX_EXTERNAL_CODE)
            return KRUDRV_ERROR_VIDEO_EXT_CODE;
        video.externalCode = value;
        video.externalCodeOn = static_cast<int16_t>(on);
        return KRUDRV_SUCCESS;
    });
}

int32_t krudrv_TPO_KF(int32_t handle, uint16_t which, uint16_t value)
{
    return setTestSwitch(__func__, handle, which, value, &VideoSettings::outputTestSwitch);
}

int32_t krudrv_TPO_KR(int32_t handle, uint16_t which, uint16_t value)
{
    return setTestSwitch(__func__, handle, which, value, &VideoSettings::receptionTestSwitch);
}

} // extern "C"

namespace sim {

// Takes the lock itself, since it does not go through the driver's call path. An unknown resource
// name leaves as std::out_of_range, and the guard releases the lock on that way out too.
VideoSettings videoSettings(const std::string &resource)
{
    Simulator &s = Simulator::instance();
    std::lock_guard lock(s.mutex);
    Instrument &instrument = s.instrumentNamed(resource);
    // The result is a copy made while the lock is still held; later driver calls do not alter it.
    return instrument.module->video;
}

} // namespace sim

// Settings of the video personality as the module holds them; -1 = not known to the module
// (after a reset).
#pragma once

#include <array>
#include <cstdint>

namespace sim {

struct VideoSettings {
    int16_t outputSync = -1;         // krudrv_mSynhro_triggerKF: 1 set up for video output
    int16_t subMode = -1;            // krudrv_mSet_modeKF: picture channel code 0..2
    int16_t receptionFrequency = -1; // krudrv_mSet_freqKR: 0 (1 kHz) or 1 (1.875 MHz)
    int32_t receptionFrames = -1;    // krudrv_mConfig_modeKR: 1..VIDEO_MAX_RECEPTION_FRAMES
    int16_t modulationOff = -1;      // krudrv_mModulation: 1 phase manipulation off
    std::array<int16_t, 2> outputTestSwitch{-1, -1};    // krudrv_TPO_KF, switch 0 and 1
    std::array<int16_t, 2> receptionTestSwitch{-1, -1}; // krudrv_TPO_KR
    uint32_t externalCode = 0;                          // krudrv_mGener_ext_code: value and on/off
    int16_t externalCodeOn = 0;
};

// The module's limits: frames its registration memory holds, the external code's range.
constexpr int32_t VIDEO_MAX_RECEPTION_FRAMES = 150;
constexpr uint32_t VIDEO_MAX_EXTERNAL_CODE = 0x7FFFFFFF;

} // namespace sim

// Channel enables of both directions: the channel, group and "все" buttons of the work
// panels, the channel end state and the enable buttons of the channel strips.
#pragma once

#include <array>
#include <cstdint>

#include "core/kru_uir.h"

// The channel buttons in channel order and the group buttons of channels 1-16 .. 49-64.
inline constexpr std::array<int, 64> KANAL = [] {
    std::array<int, 64> ids{};
    for (int k = 0; k < 64; ++k)
        ids[k] = OSN_KANAL_1 + k;
    return ids;
}();
inline constexpr std::array<int, 4> KAN = {OSN_KANAL_65, OSN_KANAL_66, OSN_KANAL_67, OSN_KANAL_68};

// The two mask words of direction d's enabled channels: channel k is bit k % 32 of word k / 32.
std::array<std::uint32_t, 2> channelMask(int direction);

// Shows channelOn of direction d on its buttons, lets the data views recolour, sends the
// mask when send is non-zero, and refreshes the group and "все" buttons. Returns 0, or -1
// after a reported driver failure (the group buttons are then left as they are).
int ApplyChannels(int direction, int send);
// Sets the four group buttons and "все" of direction d from channelOn.
void ShowChannelGroups(int direction);

// KANAL_1..KANAL_69 of both work panels (commit).
int CollbackKanal(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);
// RADIOBUTTON of every channel strip (commit).
int CollbackKanalCH(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
// KK of both work panels (commit).
int CollbackKanal22(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);

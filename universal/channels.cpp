#include "universal/channels.h"

#include "core/app_state.h"
#include "core/panels.h"
#include "data/data_views.h"
#include "datafiles/channel_data.h"
#include "datafiles/image_notices.h"
#include "platform/driver.h"
#include "platform/ui.h"
#include "universal/settings.h"
#include "universal/universal_state.h"

namespace {

bool groupComplete(int d, int group)
{
    // Group 2, for example, covers channels 32 to 47.
    for (int k = 16 * group; k < 16 * group + 16; ++k)
        if (dirData[d].channelOn[k] == 0)
            return false;
    return true;
}

void setGroupButtons(int panel, int value)
{
    for (int id : KAN)
        ui::setInt(panel, id, value);
}

} // namespace

std::array<std::uint32_t, 2> channelMask(int d)
{
    // Channel 37 becomes bit 5 of word 1.
    std::array<std::uint32_t, 2> mask{0, 0};
    for (int k = 0; k < CHANNELS; ++k)
        if (dirData[d].channelOn[k] != 0)
            mask[k / 32] |= 1u << (k % 32);
    return mask;
}

void ShowChannelGroups(int d)
{
    const int panel = panelOSN[d];
    bool all = true;
    for (int i = 0; i < 4; ++i) {
        const bool complete = groupComplete(d, i);
        ui::setInt(panel, KAN[i], complete ? 1 : 0);
        all = all && complete;
    }
    ui::setInt(panel, OSN_KANAL_69, all ? 1 : 0);
}

int ApplyChannels(int d, int send)
{
    for (int k = 0; k < CHANNELS; ++k)
        ui::setInt(panelOSN[d], KANAL[k], dirData[d].channelOn[k] != 0 ? 1 : 0);
    AnnounceChannelSet(d);
    if (send != 0 && sendSetting(Setting::Channels, d) != 0)
        return -1;
    ShowChannelGroups(d);
    return 0;
}

int CollbackKanal(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int d = directionOfPanel(panel);
    std::int16_t *channelOn = dirData[d].channelOn;
    const auto value = static_cast<std::int16_t>(ui::getInt(panel, control) != 0 ? 1 : 0);
    if (control >= KANAL.front() && control <= KANAL.back()) {
        // Relies on the ids of the channel buttons being consecutive.
        channelOn[control - KANAL.front()] = value;
        // Cleared for now; ApplyChannels lights those that are still complete.
        setGroupButtons(panel, 0);
        ui::setInt(panel, OSN_KANAL_69, 0);
    } else if (control >= KAN.front() && control <= KAN.back()) {
        const int group = control - KAN.front();
        for (int k = 16 * group; k < 16 * group + 16; ++k)
            channelOn[k] = value;
    } else if (control == OSN_KANAL_69) {
        for (int k = 0; k < CHANNELS; ++k)
            channelOn[k] = value;
        setGroupButtons(panel, value);
    } else {
        return 0;
    }
    ApplyChannels(d, 1);
    return 0;
}

int CollbackKanalCH(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int value = ui::getInt(panel, CH_RADIOBUTTON) != 0 ? 1 : 0;
    for (int d = 0; d < 2; ++d) {
        for (int c = 0; c < CHANNELS; ++c) {
            // The channel panel does not tell its direction or number, so both are found by
            // searching for its handle.
            if (dirData[d].chanPanel[c] != panel)
                continue;
            dirData[d].channelOn[c] = static_cast<std::int16_t>(value);
            ApplyChannels(d, 1);
            ActivateDataViews(d);
            return 0;
        }
    }
    return 0;
}

int CollbackKanal22(int panel, int control, int event, void *, int, int)
{
    return commitSetting(Setting::Channels, panel, control, event);
}

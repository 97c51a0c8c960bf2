// The display-slot orders and the channel strips placed at their slots.
#include "data/channel_strips.h"

#include "platform/ui.h"

void SetSlotOrder(int d, SlotOrder order)
{
    DirectionData &dir = dirData[d];
    for (int s = 0; s < CHANNELS; ++s) {
        const int channel = order == SlotOrder::Ascending ? s : CHANNELS - 1 - s;
        dir.slotChannel[s] = static_cast<std::int16_t>(channel);
        dir.slotWord[s] = static_cast<std::int16_t>(channel / 32);
        dir.slotBit[s] = 1u << (channel % 32);
        dir.slotPanel[s] = dir.chanPanel[channel];
    }
    PlaceChannelStrips(d);
}

void PlaceChannelStrips(int d)
{
    // The strips exist only once the universal-mode panels are built.
    for (int s = 0; s < CHANNELS; ++s) {
        if (dirData[d].slotPanel[s] != 0)
            ui::setPanelPos(dirData[d].slotPanel[s], STRIP_TOP, STRIP_PITCH * s);
    }
}

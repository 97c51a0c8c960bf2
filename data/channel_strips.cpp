// The display-slot orders and the channel strips placed at their slots.
#include "data/channel_strips.h"

#include "core/kru_uir.h"
#include "core/panels.h"
#include "data/view_state.h"
#include "datafiles/fills.h"
#include "platform/ui.h"

void SetSlotOrder(int d, SlotOrder order)
{
    SetSlotMap(d, order);
    PlaceChannelStrips(d);
    // The "Каналы" menu ticks the order in force.
    const int bar = panelDAN[d] > 0 ? ui::menuBarOfPanel(panelDAN[d]) : 0;
    if (bar > 0) {
        ui::setMenuChecked(bar, MENU2_KANAL_KANAL1_64, order == SlotOrder::Ascending);
        ui::setMenuChecked(bar, MENU2_KANAL_KANAL64_1, order == SlotOrder::Descending);
    }
}

void PlaceChannelStrips(int d)
{
    // The strips exist only once the universal-mode panels are built. The grid panel reaches
    // left under the listing and the hex view by the columns scrolled out of view; their
    // strips are hidden, so that only the strips of the visible columns stand over the grid.
    const int first = firstColumn[d];
    const int last = first + visColumns;
    for (int s = 0; s < CHANNELS; ++s) {
        const int strip = dirData[d].slotPanel[s];
        if (strip == 0)
            continue;
        ui::setPanelPos(strip, STRIP_TOP, STRIP_PITCH * s);
        const bool shown = s >= first && s < last;
        if (shown && !ui::isPanelVisible(strip))
            ui::displayPanel(strip);
        else if (!shown && ui::isPanelVisible(strip))
            ui::hidePanel(strip);
    }
}

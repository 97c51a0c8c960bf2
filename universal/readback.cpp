/*
 * Refreshes a direction's state and work panel from the module and lays the panels out for the
 * exchange and synchronisation modes. ReadBackSettings walks READBACK_ORDER, calls the readBack
 * function of each matching row, and then refreshes the group buttons.
 */
#include "universal/readback.h"

#include "core/kru_uir.h"
#include "core/panels.h"
#include "datafiles/channel_data.h"
#include "platform/ui.h"
#include "universal/channels.h"
#include "universal/packet_table.h"
#include "universal/period_controls.h"
#include "universal/settings.h"
#include "universal/universal_state.h"

namespace {

bool wanted(int group, int which)
{
    return group == READBACK_ALL || group == which;
}

} // namespace

int ReadBackSettings(int d, int group)
{
    for (Setting setting : READBACK_ORDER) {
        const SettingRow &row = settingRow(setting);
        // Rows marked READBACK_EVERY are read whatever group was asked for.
        if (row.readbackGroup != READBACK_EVERY && !wanted(group, row.readbackGroup))
            continue;
        // A failure keeps what earlier rows have already read and returns without refreshing the
        // group buttons.
        if (row.readBack(d) != 0)
            return -1;
    }
    ShowChannelGroups(d);
    return 0;
}

bool showExchangeModeView(int d, bool sendCount)
{
    DirectionData &dir = dirData[d];
    const int panel = panelOSN[d];
    if (dir.exchangeMode == EXCHANGE_SINGLE) {
        // The control is set first because ApplyPacketCount takes the count from it, not from
        // dirData.
        ui::setInt(panel, OSN_KolPaket, 1);
        ApplyPacketCount(d, sendCount ? 1 : 0);
        ui::setMode(panel, OSN_KolPaket, ui::CtrlMode::Indicator);
    } else {
        ui::setMode(panel, OSN_KolPaket, ui::CtrlMode::Normal);
    }
    if (dir.exchangeMode == EXCHANGE_CONTINUOUS) {
        // Continuous running is never endless: the state agrees with the hidden BESKON.
        ui::setInt(panel, OSN_BESKON, 0);
        dir.infiniteRun = 0;
    }
    // The comparison relies on the numeric order of the mode constants: only modes below
    // EXCHANGE_CONTINUOUS_RING show the switch.
    ui::setVisible(panel, OSN_BESKON, dir.exchangeMode < EXCHANGE_CONTINUOUS_RING);
    if (dir.infiniteRun == 0 || dir.exchangeMode != EXCHANGE_SINGLE || d != DIR_FORMING)
        return false;
    // This changes the panel only; the true result tells the caller that the start source shown
    // there is new.
    ui::setInt(panel, OSN_SoursTRIGGER, 0);
    return true;
}

void ShowSyncModeView()
{
    const bool synchronous = synchronousMode();
    // MP's run controls appear exactly when the work panels' toggles are dimmed, so runs are armed
    // from one place at a time.
    for (int control : {MP_ZAPUSK, MP_ZAPUSK2, MP_KolZapuck})
        ui::setVisible(panelMP, control, synchronous);
    for (int d = 0; d < 2; ++d)
        ui::setDimmed(panelOSN[d], OSN_ZAPUSK, synchronous);
    ui::setVisible(panelOSN[DIR_FORMING], OSN_SoursTRIGGER, !synchronous);
    ui::setVisible(panelOSN[DIR_REGISTRATION], OSN_SOURS, !synchronous);
    // The period controls of both panels by their one rule (ShowSyncModeView ends every
    // generator readback and may not bring back what the clock or step mode hides).
    showPeriodControls(DIR_REGISTRATION);
    showPeriodControls(DIR_FORMING);
}

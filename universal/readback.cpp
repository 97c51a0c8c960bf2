/*
 * Driver queries write straight into dirData and universalSettings, or into local buffers for the
 * channel masks and levels; a helper for the group then settles those values against the work
 * panel and redraws what depends on them. ReadBackSettings runs the groups in a fixed order and
 * stops at the first failed query, so groups already read stay applied. The layout functions at
 * the end work from the state alone, so the state has to be settled before they are called.
 */
#include "universal/readback.h"

#include <algorithm>
#include <cstdint>

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "datafiles/channel_data.h"
#include "platform/driver.h"
#include "platform/ui.h"
#include "universal/channels.h"
#include "universal/packet_table.h"
#include "universal/panel_values.h"
#include "universal/period_controls.h"
#include "universal/universal_state.h"

namespace {

bool wanted(int group, int which)
{
    return group == READBACK_ALL || group == which;
}

// Both flags are settled before the layout calls, because showPeriodControls reads stepRun and
// showExchangeModeView reads infiniteRun. The false argument keeps a readback from sending the
// packet table back to the module.
void readExchangeMode(int d)
{
    DirectionData &dir = dirData[d];
    const int panel = panelOSN[d];
    // The ring offers continuous running as 3; the module knows it as 4, and 3 is never
    // stored or sent, also when the ring's value is taken for an unknown mode.
    if (dir.exchangeMode == EXCHANGE_CONTINUOUS || dir.exchangeMode == EXCHANGE_CONTINUOUS_RING) {
        ui::setInt(panel, OSN_RING, EXCHANGE_CONTINUOUS_RING);
        dir.exchangeMode = EXCHANGE_CONTINUOUS;
    } else {
        ringField(panel, OSN_RING, dir.exchangeMode);
        if (dir.exchangeMode == EXCHANGE_CONTINUOUS_RING)
            dir.exchangeMode = EXCHANGE_CONTINUOUS;
    }
    flagField(panel, OSN_BESKON, dir.infiniteRun);
    flagField(panel, OSN_POSCHAG, dir.stepRun);

    showPeriodControls(d);
    showExchangeModeView(d, false);
}

void readPacketTable(int d)
{
    DirectionData &dir = dirData[d];
    // A count the table cannot hold is treated as unknown.
    if (dir.packetCount < 1 || dir.packetCount > MAX_PACKETS)
        dir.packetCount = static_cast<std::int16_t>(ui::getInt(panelOSN[d], OSN_KolPaket));
    else
        ui::setInt(panelOSN[d], OSN_KolPaket, dir.packetCount);
    // The count must be within 1 to MAX_PACKETS by now, since the table is fitted to packetCount
    // rows.
    ShowPacketTable(d);
    // The same count as every edit of the table: a period of a registration packet is
    // stored once per cycle, so the cycles count too.
    CountDataLines(d);
}

// The order matters: the range sets PERIOD's limits, the period is then tested against those
// limits, and the automatic increment comes last because applyPeriodLimits also sets the
// increment. Testing the period first would judge it by the limits of the previous range.
void readGenerator(int d)
{
    DirectionData &dir = dirData[d];
    const int panel = panelOSN[d];
    ringField(panel, OSN_SOURS, dir.clockSource);
    ringField(panel, OSN_FAZA, dir.phaseEdge);
    ringField(panel, OSN_DIAPAZON, dir.periodRange);
    // Clamping protects only the table index; dir.periodRange itself keeps its value.
    applyPeriodLimits(panel, std::clamp<int>(dir.periodRange, RANGE_1, RANGE_AUTO));
    numericField(panel, OSN_PERIOD, dir.period);
    followAutoRangeIncrement(panel, dir.periodRange, dir.period);
    ShowSyncModeView();
}

// Bit k of mask[0] is channelOn[k] and bit k of mask[1] is channelOn[32 + k]: with mask[1] equal
// to 5, bits 0 and 2 switch on entries 32 and 34. All 64 entries are overwritten.
void readChannels(int d, const std::uint32_t (&mask)[2])
{
    DirectionData &dir = dirData[d];
    for (int k = 0; k < 32; ++k) {
        dir.channelOn[k] = static_cast<std::int16_t>((mask[0] >> k) & 1u);
        dir.channelOn[32 + k] = static_cast<std::int16_t>((mask[1] >> k) & 1u);
    }
    ringField(panelOSN[d], OSN_KK, universalSettings.channelEndState, UNKNOWN_END_STATE);
    ApplyChannels(d, 0);
}

// The rings hold an index into levelTable, not the level itself: if levels[2] equals
// levelTable[3], outputLevel[2] takes that level and OSN_R_3 is set to 3. The comparison is exact,
// and a level without a match leaves both its state entry and its ring as they were.
void readLevels(const double (&levels)[LEVEL_GROUPS])
{
    static constexpr int rings[LEVEL_GROUPS] = {OSN_R_1, OSN_R_2, OSN_R_3, OSN_R_4};
    for (int i = 0; i < LEVEL_GROUPS; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (levelTable[j] == levels[i]) {
                universalSettings.outputLevel[i] = levelTable[j];
                ui::setInt(panelOSN[DIR_FORMING], rings[i], j);
                break;
            }
        }
    }
}

} // namespace

int ReadBackSettings(int d, int group)
{
    DirectionData &dir = dirData[d];
    const int panel = panelOSN[d];
    const std::uint16_t code = directionCode(d);

    if (wanted(group, READBACK_EXCHANGE)) {
        if (sendToModule(krudrv_set_mode_Q, code, &dir.exchangeMode, &dir.infiniteRun,
                         &dir.stepRun) != 0)
            return -1;
        readExchangeMode(d);
    }
    // Read whatever the group, and before the generator group, whose ShowSyncModeView lays the
    // panels out by this mode.
    if (sendToModule(krudrv_set_synhro_mode_Q, &universalSettings.syncMode) != 0)
        return -1;
    if (wanted(group, READBACK_PACKETS)) {
        // With the count preset to 1, a successful query that does not write it still leaves a
        // valid one-packet table.
        dir.packetCount = 1;
        if (sendToModule(krudrv_config_mode_Q, code, &dir.packetCount, dir.packetPeriods,
                         dir.packetCycles) != 0)
            return -1;
        readPacketTable(d);
    }
    if (wanted(group, READBACK_GENERATOR)) {
        if (sendToModule(krudrv_synhro_gener_Q, code, &dir.clockSource, &dir.phaseEdge,
                         &dir.periodRange, &dir.period) != 0)
            return -1;
        readGenerator(d);
    }
    if (wanted(group, READBACK_TRIGGER)) {
        if (sendToModule(krudrv_synhro_trigger_Q, code, &dir.triggerSource) != 0)
            return -1;
        // The module may also report 3 (code and external), which the ring does not offer:
        // the state keeps it and the ring shows what it showed.
        if (dir.triggerSource < 0)
            dir.triggerSource = static_cast<std::int16_t>(ui::getInt(panel, OSN_SoursTRIGGER));
        else
            ui::setInt(panel, OSN_SoursTRIGGER, dir.triggerSource);
        ui::setVisible(panel, OSN_KodZapuska, dir.triggerSource == 1 || dir.triggerSource == 3);
    }
    if (wanted(group, READBACK_STOP)) {
        if (sendToModule(krudrv_synhro_stop_Q, code, &dir.stopByCode) != 0)
            return -1;
        flagField(panel, OSN_SoursSTOP, dir.stopByCode);
        ui::setVisible(panel, OSN_KodOstanova, dir.stopByCode != 0);
    }
    if (wanted(group, READBACK_CHANNELS)) {
        std::uint32_t mask[2] = {0, 0};
        if (sendToModule(krudrv_config_channel_Q, code, mask, &universalSettings.channelEndState) !=
            0)
            return -1;
        readChannels(d, mask);
    }
    // A READBACK_ALL of registration skips the levels, as their rings are on forming's panel.
    if (wanted(group, READBACK_LEVELS) && d == DIR_FORMING) {
        double levels[LEVEL_GROUPS] = {0.0, 0.0, 0.0, 0.0};
        if (sendToModule(krudrv_config_Uout_Q, levels) != 0)
            return -1;
        readLevels(levels);
    }
    // Pre-history is a single shared setting, so it is read for either direction but shown on
    // registration's panel.
    if (wanted(group, READBACK_PRETRIGGER)) {
        if (sendToModule(krudrv_config_preTrig_Q, &universalSettings.preTrigger) != 0)
            return -1;
        flagField(panelOSN[DIR_REGISTRATION], OSN_PRED, universalSettings.preTrigger);
    }
    ShowChannelGroups(d);
    return 0;
}

// KolPaket is set to 1 first because ApplyPacketCount takes the count from that control. A true
// result comes only from an endless single run of forming; just the ring is changed then, and
// dir.triggerSource is left to the caller.
bool showExchangeModeView(int d, bool sendCount)
{
    DirectionData &dir = dirData[d];
    const int panel = panelOSN[d];
    if (dir.exchangeMode == EXCHANGE_SINGLE) {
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
    // Continuous running is 4 in the state, so 4 < 3 hides the switch while the modes below 3 show
    // it.
    ui::setVisible(panel, OSN_BESKON, dir.exchangeMode < EXCHANGE_CONTINUOUS_RING);
    if (dir.infiniteRun == 0 || dir.exchangeMode != EXCHANGE_SINGLE || d != DIR_FORMING)
        return false;
    ui::setInt(panel, OSN_SoursTRIGGER, 0);
    return true;
}

// In synchronous mode runs are started from MP, so its run buttons appear and the toggles of the
// work panels are dimmed.
void ShowSyncModeView()
{
    const bool synchronous = synchronousMode();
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

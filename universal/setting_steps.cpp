/*
 * Carries out the take, send and readback steps that the setting rows point to. On an operator's
 * commit a take copies panel controls into dirData or universalSettings, and a send passes that
 * record to the driver through sendToModule. Sends work from the record and not from the controls,
 * MP's F excepted, so a new choice reaches the module only after its take has run. A readback goes
 * the other way: it queries the driver, returns -1 before touching the panel if the query fails,
 * and otherwise stores and shows what the module holds. Some values it cannot use are replaced by
 * what the panel shows.
 */
#include "universal/settings.h"

#include <algorithm>
#include <cstdint>

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "datafiles/channel_data.h"
#include "platform/driver.h"
#include "platform/ui.h"
#include "universal/channels.h"
#include "universal/generator_sources.h"
#include "universal/module_events.h"
#include "universal/module_parameters.h"
#include "universal/packet_table.h"
#include "universal/panel_values.h"
#include "universal/period_controls.h"
#include "universal/readback.h"
#include "universal/sync_codes.h"
#include "universal/universal_state.h"

namespace {

// The event masks the handler is installed with: registration, forming and faults.
constexpr std::uint16_t HANDLER_REGISTRATION_EVENTS = 0x1F;
constexpr std::uint16_t HANDLER_FORMING_EVENTS = 0x0F;
constexpr std::uint16_t HANDLER_FAULTS = 3;

// Two words of 32 bits cover the 64 channels, laid out as in the masks that readBackChannels
// unpacks.
constexpr std::uint32_t ALL_CHANNELS[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};

// MP's input terminations as the driver numbers them.
constexpr std::uint16_t INPUT_1 = 1;
constexpr std::uint16_t INPUT_2 = 2;

// Driver arguments are unsigned 16-bit words. A negative value wraps, so -1 would go out as 65535;
// callers pass record values that are meant to be non-negative.
std::uint16_t u16(int value)
{
    return static_cast<std::uint16_t>(value);
}

// The record fields that the driver queries fill are 16-bit, so the control's value is narrowed to
// match. Anything beyond that range wraps: 70000 would become 4464.
std::int16_t intOf(int panel, int control)
{
    return static_cast<std::int16_t>(ui::getInt(panel, control));
}

// The operator's new period range: PERIOD takes its limits, and a value outside them the
// range's initial period.
void selectPeriodRange(int panel, int periodRange)
{
    // The range indexes periodLimits below, so a value outside RANGE_1 to RANGE_AUTO must leave
    // here, with the panel unchanged.
    if (periodRange < RANGE_1 || periodRange > RANGE_AUTO)
        return;
    applyPeriodLimits(panel, periodRange);
    const PeriodLimits &limits = periodLimits[periodRange];
    // Read only after the new limits are on the control, so the check judges the value that stands
    // at that point. A period equal to either limit is kept.
    const double period = ui::getDouble(panel, OSN_PERIOD);
    if (period < limits.minimum || period > limits.maximum)
        ui::setDouble(panel, OSN_PERIOD, limits.initial);
}

// The start code's panel is offered for the start by code (and by code and external).
bool startsByCode(int source)
{
    return source == TRIGGER_CODE || source == TRIGGER_CODE_OR_EXTERNAL;
}

} // namespace

// Takes.

void takeChannelEndState(int, int panel, int)
{
    universalSettings.channelEndState = static_cast<std::uint16_t>(ui::getInt(panel, OSN_KK));
}

// Works in two stages: in synchronous mode the two panels are first made alike, then the record of
// d is read from the committing panel. Only dirData[d] is filled; the other direction's record
// catches up when readBackBothGenerators runs after the send.
void takeGenerator(int d, int panel, int control)
{
    DirectionData &dir = dirData[d];
    if (synchronousMode()) {
        // Forming's clock, range and period overwrite registration's, and registration's edge
        // overwrites forming's, whichever panel was committed. A clock changed on the registration
        // panel is therefore replaced by forming's. After the copies the reads further down give
        // the same values from either panel.
        const int reg = panelOSN[DIR_REGISTRATION], form = panelOSN[DIR_FORMING];
        ui::setInt(reg, OSN_SOURS, ui::getInt(form, OSN_SOURS));
        ui::setInt(reg, OSN_DIAPAZON, ui::getInt(form, OSN_DIAPAZON));
        ui::setDouble(reg, OSN_PERIOD, ui::getDouble(form, OSN_PERIOD));
        ui::setInt(form, OSN_FAZA, ui::getInt(reg, OSN_FAZA));
        dir.clockSource = intOf(form, OSN_SOURS);
        dir.periodRange = intOf(form, OSN_DIAPAZON);
        dir.period = ui::getDouble(form, OSN_PERIOD);
        dir.phaseEdge = intOf(reg, OSN_FAZA);
    }
    // The clock is stored before showPeriodControls runs, so the controls are arranged with the
    // new source already in the record.
    dir.clockSource = intOf(panel, OSN_SOURS);
    if (control == OSN_SOURS)
        showPeriodControls(d);
    dir.periodRange = intOf(panel, OSN_DIAPAZON);
    if (control == OSN_DIAPAZON)
        selectPeriodRange(panel, dir.periodRange);
    dir.phaseEdge = intOf(panel, OSN_FAZA);
    // Read after selectPeriodRange, which may have replaced PERIOD with the range's initial value.
    // Read earlier, the record would keep a period that the new range does not allow.
    dir.period = ui::getDouble(panel, OSN_PERIOD);
    if (control == OSN_PERIOD)
        followAutoRangeIncrement(panel, dir.periodRange, dir.period);
}

void takeStartSource(int d, int panel, int)
{
    // The ring offers no code-and-external start, so comparing with TRIGGER_CODE alone is enough
    // here. readBackStartSource has to accept both, because the module can report the combined
    // source.
    dirData[d].triggerSource = intOf(panel, OSN_SoursTRIGGER);
    ui::setVisible(panel, OSN_KodZapuska, dirData[d].triggerSource == TRIGGER_CODE);
}

void takeStopByCode(int d, int panel, int control)
{
    dirData[d].stopByCode = intOf(panel, control);
    ui::setVisible(panel, OSN_KodOstanova, dirData[d].stopByCode != 0);
}

void takeExchangeMode(int d, int panel, int)
{
    DirectionData &dir = dirData[d];
    // All three controls are read whichever of them was committed, since sendExchangeMode passes
    // them to the driver in one call.
    dir.exchangeMode = intOf(panel, OSN_RING);
    dir.infiniteRun = intOf(panel, OSN_BESKON);
    dir.stepRun = intOf(panel, OSN_POSCHAG);
    showPeriodControls(d);
    if (dir.exchangeMode == EXCHANGE_CONTINUOUS_RING) {
        // The module knows continuous running as 4, and it is never endless.
        dir.exchangeMode = EXCHANGE_CONTINUOUS;
        dir.infiniteRun = 0;
    }
    // The view is updated once the record holds 4 instead of 3. When it reports that forming's
    // start source was forced, the ring's callback is run as a commit, so that source takes the
    // same path as an operator's choice.
    if (showExchangeModeView(d, true))
        SoursTriggerCollback(panelOSN[DIR_FORMING], OSN_SoursTRIGGER, EVENT_COMMIT, nullptr, 0, 0);
}

void takeLevels(int, int panel, int)
{
    for (int i = 0; i < LEVEL_GROUPS; ++i) {
        // The four level rings must have consecutive ids from OSN_R_1. An index outside 0 to 3
        // leaves that group's earlier level in the record, and sendLevels then sends that one
        // again.
        const int index = ui::getInt(panel, OSN_R_1 + i);
        if (index >= 0 && index < 4)
            universalSettings.outputLevel[i] = levelTable[index];
    }
}

void takePreTrigger(int, int, int)
{
    // Read from the registration panel whatever panel is passed in, since the setting is kept once
    // for the module.
    universalSettings.preTrigger = intOf(panelOSN[DIR_REGISTRATION], OSN_PRED);
}

void takeFormingWithoutMask(int, int panel, int control)
{
    // The flag is stored before forming's data panel is closed, so the close already runs under
    // the new choice. The row has no send, so the commit ends here.
    formNoMask = ui::getInt(panel, control);
    CloseDataPanel(DIR_FORMING, false, CLOSED_MASK_SWITCH);
}

void takeInput(int, int panel, int control)
{
    // Serves both input rows: MP_Om_1 fills entry 0 and the other control entry 1, the entries
    // that sendInput1 and sendInput2 read.
    universalSettings.input50Ohm[control == MP_Om_1 ? 0 : 1] = intOf(panel, control);
}

void takeSyncMode(int, int, int)
{
    universalSettings.syncMode = intOf(panelMP, MP_RING);
}

void takeHandler(int, int, int)
{
    universalSettings.handlersOn = intOf(panelMP, MP_EVENT);
}

void takeExternalGenerator(int, int, int)
{
    // The external generator has no range or period of its own: registration's are taken, whatever
    // panel was committed.
    DirectionData &reg = dirData[DIR_REGISTRATION];
    reg.periodRange = intOf(panelOSN[DIR_REGISTRATION], OSN_DIAPAZON);
    reg.period = ui::getDouble(panelOSN[DIR_REGISTRATION], OSN_PERIOD);
}

// Sends.

int sendChannels(int d, std::uint16_t code)
{
    if (demoMode)
        return 0;
    // The mask is built from direction d alone, but the end state sent with it is the single value
    // both directions share.
    const std::array<std::uint32_t, 2> mask = channelMask(d);
    return sendToModule(krudrv_config_channel, code, mask.data(), ALL_CHANNELS,
                        universalSettings.channelEndState);
}

int loadChannels(int d)
{
    return ApplyChannels(d, 1);
}

int sendExchangeMode(int d, std::uint16_t code)
{
    const DirectionData &dir = dirData[d];
    return sendToModule(krudrv_set_mode, code, u16(dir.exchangeMode), u16(dir.infiniteRun),
                        u16(dir.stepRun));
}

int sendPacketTable(int d, std::uint16_t code)
{
    if (demoMode)
        return 0;
    const DirectionData &dir = dirData[d];
    return sendToModule(krudrv_config_mode, code, u16(dir.packetCount), dir.packetPeriods,
                        dir.packetCycles);
}

int sendGenerator(int d, std::uint16_t code)
{
    const DirectionData &dir = dirData[d];
    return sendToModule(krudrv_synhro_gener, code, u16(dir.clockSource), u16(dir.phaseEdge),
                        u16(dir.periodRange), dir.period);
}

int sendStartSource(int d, std::uint16_t code)
{
    return sendToModule(krudrv_synhro_trigger, code, u16(dirData[d].triggerSource));
}

int sendStopByCode(int d, std::uint16_t code)
{
    return sendToModule(krudrv_synhro_stop, code, u16(dirData[d].stopByCode));
}

int sendPreTrigger(int, std::uint16_t)
{
    return sendToModule(krudrv_config_preTrig, u16(universalSettings.preTrigger));
}

int sendLevels(int, std::uint16_t)
{
    return sendToModule(krudrv_config_Uout, universalSettings.outputLevel);
}

int sendInput1(int, std::uint16_t)
{
    return sendToModule(krudrv_config_inpExt, INPUT_1, u16(universalSettings.input50Ohm[0]));
}

int sendInput2(int, std::uint16_t)
{
    return sendToModule(krudrv_config_inpExt, INPUT_2, u16(universalSettings.input50Ohm[1]));
}

int sendSyncMode(int, std::uint16_t)
{
    return sendToModule(krudrv_set_synhro_mode, u16(universalSettings.syncMode));
}

int sendHandler(int, std::uint16_t)
{
    // Switching the handler off is the same driver call with a null handler; the masks stay as
    // they are.
    const krudrv_event_handler handler = universalSettings.handlersOn != 0 ? obr_event : nullptr;
    return sendToModule(krudrv_config_handler, handler, HANDLER_REGISTRATION_EVENTS,
                        HANDLER_FORMING_EVENTS, HANDLER_FAULTS);
}

int sendExternalGenerator(int, std::uint16_t)
{
    const DirectionData &reg = dirData[DIR_REGISTRATION];
    // F is read from MP at the moment of sending because the record does not keep it, while range
    // and period come from registration's record.
    return sendToModule(krudrv_synhro_gener_ext, u16(ui::getInt(panelMP, MP_F)),
                        u16(reg.periodRange), reg.period);
}

// After a send.

void readBackBothGenerators()
{
    // In synchronous mode the send went out for both directions although the take filled one
    // record, so both are read again.
    ReadBackSettings(DIR_REGISTRATION, READBACK_GENERATOR);
    ReadBackSettings(DIR_FORMING, READBACK_GENERATOR);
}

void readBackBothStartSources()
{
    ReadBackSettings(DIR_REGISTRATION, READBACK_TRIGGER);
    ReadBackSettings(DIR_FORMING, READBACK_TRIGGER);
}

void syncModeChanged()
{
    // The records and codes are refreshed first and the layout is set last, so ShowSyncModeView
    // works from what the module holds under the new mode.
    ReadBackSettings(DIR_REGISTRATION, READBACK_ALL);
    ReadBackSettings(DIR_FORMING, READBACK_ALL);
    readBackModuleSettings();
    ReadBackSyncCodes(SYNC_KIND_START);
    ReadBackSyncCodes(SYNC_KIND_STOP);
    ShowSyncModeView();
}

// Readbacks.

int readBackExchangeMode(int d)
{
    DirectionData &dir = dirData[d];
    if (sendToModule(krudrv_set_mode_Q, directionCode(d), &dir.exchangeMode, &dir.infiniteRun,
                     &dir.stepRun) != 0)
        return -1;
    const int panel = panelOSN[d];
    // The ring offers continuous running as 3; the module knows it as 4, and 3 is never
    // stored or sent, also when the ring's value is taken for an unknown mode.
    if (dir.exchangeMode == EXCHANGE_CONTINUOUS || dir.exchangeMode == EXCHANGE_CONTINUOUS_RING) {
        ui::setInt(panel, OSN_RING, EXCHANGE_CONTINUOUS_RING);
        dir.exchangeMode = EXCHANGE_CONTINUOUS;
    } else {
        ringField(panel, OSN_RING, dir.exchangeMode);
        // ringField may have put the ring's own value into the record. With the ring at 3 and an
        // unknown mode from the module, the record becomes 3 here and is stored as 4.
        if (dir.exchangeMode == EXCHANGE_CONTINUOUS_RING)
            dir.exchangeMode = EXCHANGE_CONTINUOUS;
    }
    flagField(panel, OSN_BESKON, dir.infiniteRun);
    flagField(panel, OSN_POSCHAG, dir.stepRun);

    showPeriodControls(d);
    // The result is dropped: a readback, unlike takeExchangeMode, commits no forced start source.
    showExchangeModeView(d, false);
    return 0;
}

int readBackPacketTable(int d)
{
    DirectionData &dir = dirData[d];
    dir.packetCount = 1;
    if (sendToModule(krudrv_config_mode_Q, directionCode(d), &dir.packetCount, dir.packetPeriods,
                     dir.packetCycles) != 0)
        return -1;
    // A count the table cannot hold is treated as unknown.
    if (dir.packetCount < 1 || dir.packetCount > MAX_PACKETS)
        dir.packetCount = intOf(panelOSN[d], OSN_KolPaket);
    else
        ui::setInt(panelOSN[d], OSN_KolPaket, dir.packetCount);
    ShowPacketTable(d);
    // The same count as every edit of the table: a period of a registration packet is
    // stored once per cycle, so the cycles count too.
    CountDataLines(d);
    return 0;
}

int readBackGenerator(int d)
{
    DirectionData &dir = dirData[d];
    if (sendToModule(krudrv_synhro_gener_Q, directionCode(d), &dir.clockSource, &dir.phaseEdge,
                     &dir.periodRange, &dir.period) != 0)
        return -1;
    const int panel = panelOSN[d];
    ringField(panel, OSN_SOURS, dir.clockSource);
    ringField(panel, OSN_FAZA, dir.phaseEdge);
    ringField(panel, OSN_DIAPAZON, dir.periodRange);
    // The limits go on before the period, so the value is shown under its own range and not the
    // previous one. The clamp protects only the limits' lookup; the record keeps the range as it
    // is.
    applyPeriodLimits(panel, std::clamp<int>(dir.periodRange, RANGE_1, RANGE_AUTO));
    numericField(panel, OSN_PERIOD, dir.period);
    followAutoRangeIncrement(panel, dir.periodRange, dir.period);
    ShowSyncModeView();
    return 0;
}

int readBackStartSource(int d)
{
    DirectionData &dir = dirData[d];
    if (sendToModule(krudrv_synhro_trigger_Q, directionCode(d), &dir.triggerSource) != 0)
        return -1;
    const int panel = panelOSN[d];
    // The module may also report 3 (code and external), which the ring does not offer: the
    // state keeps it and the ring shows what it showed.
    if (dir.triggerSource < 0)
        dir.triggerSource = intOf(panel, OSN_SoursTRIGGER);
    else
        ui::setInt(panel, OSN_SoursTRIGGER, dir.triggerSource);
    ui::setVisible(panel, OSN_KodZapuska, startsByCode(dir.triggerSource));
    return 0;
}

int readBackStopByCode(int d)
{
    DirectionData &dir = dirData[d];
    if (sendToModule(krudrv_synhro_stop_Q, directionCode(d), &dir.stopByCode) != 0)
        return -1;
    flagField(panelOSN[d], OSN_SoursSTOP, dir.stopByCode);
    ui::setVisible(panelOSN[d], OSN_KodOstanova, dir.stopByCode != 0);
    return 0;
}

int readBackChannels(int d)
{
    std::uint32_t mask[2] = {0, 0};
    if (sendToModule(krudrv_config_channel_Q, directionCode(d), mask,
                     &universalSettings.channelEndState) != 0)
        return -1;
    DirectionData &dir = dirData[d];
    for (int k = 0; k < 32; ++k) {
        // Bit k of the first word is channel k, and bit k of the second is channel 32 + k. A first
        // word of 5 switches on entries 0 and 2.
        dir.channelOn[k] = static_cast<std::int16_t>((mask[0] >> k) & 1u);
        dir.channelOn[32 + k] = static_cast<std::int16_t>((mask[1] >> k) & 1u);
    }
    ringField(panelOSN[d], OSN_KK, universalSettings.channelEndState, UNKNOWN_END_STATE);
    ApplyChannels(d, 0);
    return 0;
}

int readBackLevels(int d)
{
    if (d != DIR_FORMING)
        return 0;
    double levels[LEVEL_GROUPS] = {0.0, 0.0, 0.0, 0.0};
    if (sendToModule(krudrv_config_Uout_Q, levels) != 0)
        return -1;
    static constexpr int rings[LEVEL_GROUPS] = {OSN_R_1, OSN_R_2, OSN_R_3, OSN_R_4};
    for (int i = 0; i < LEVEL_GROUPS; ++i) {
        for (int j = 0; j < 4; ++j) {
            // The comparison is exact, so a level that equals no table entry leaves both that
            // group's record and its ring as they were.
            if (levelTable[j] == levels[i]) {
                universalSettings.outputLevel[i] = levelTable[j];
                ui::setInt(panelOSN[DIR_FORMING], rings[i], j);
                break;
            }
        }
    }
    return 0;
}

int readBackPreTrigger(int)
{
    if (sendToModule(krudrv_config_preTrig_Q, &universalSettings.preTrigger) != 0)
        return -1;
    flagField(panelOSN[DIR_REGISTRATION], OSN_PRED, universalSettings.preTrigger);
    return 0;
}

int refreshSyncMode(int)
{
    // The row is in READBACK_EVERY and stands before the generator in READBACK_ORDER, so the mode
    // is current when readBackGenerator calls ShowSyncModeView.
    return sendToModule(krudrv_set_synhro_mode_Q, &universalSettings.syncMode) != 0 ? -1 : 0;
}

int readBackHandlerSetting(int)
{
    return readBackHandler();
}

int readBackInputSettings(int)
{
    return readBackInputs();
}

/*
 * Each handler acts on a commit only: it copies the operator's choice from the panel into dirData
 * or universalSettings, then sends the stored value to the module. Generator and start source
 * commits also read both directions back after a send that did not fail, so the panels end up with
 * what the module reports. The other handlers stop at the send. Changing the exchange mode can run
 * the start source handler for forming before the mode itself is sent.
 */
#include "universal/generator_sources.h"

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "datafiles/channel_data.h"
#include "platform/driver.h"
#include "platform/ui.h"
#include "universal/period_controls.h"
#include "universal/readback.h"
#include "universal/universal_state.h"

namespace {

// Settings are stored as signed words while the driver calls take unsigned ones; the bit pattern
// is kept, so -1 would go out as 0xFFFF.
uint16_t u16(int value)
{
    return static_cast<uint16_t>(value);
}

// The operator's new period range: PERIOD takes its limits, and a value outside them the
// range's initial period.
void selectPeriodRange(int panel, int periodRange)
{
    // The range indexes periodLimits below, so a value outside RANGE_1 to RANGE_AUTO leaves the
    // period and its limits alone.
    if (periodRange < RANGE_1 || periodRange > RANGE_AUTO)
        return;
    applyPeriodLimits(panel, periodRange);
    const PeriodLimits &limits = periodLimits[periodRange];
    const double period = ui::getDouble(panel, OSN_PERIOD);
    // Both limits are themselves allowed. If a range ran from 10 to 100 with an initial period of
    // 20, a period of 100 would stay and 500 would become 20.
    if (period < limits.minimum || period > limits.maximum)
        ui::setDouble(panel, OSN_PERIOD, limits.initial);
}

} // namespace

// Commit of any generator control. The whole group is read again and sent together, whichever
// control changed, because krudrv_synhro_gener takes source, edge, range and period in one call.
int GeneratorCollback(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int d = directionOfPanel(panel);
    DirectionData &dir = dirData[d];
    if (synchronousMode()) {
        // One generator for both: registration takes forming's clock, forming the
        // registration's sampling edge.
        const int reg = panelOSN[0], form = panelOSN[1];
        // Copying between the panels comes before the reads below, so both panels give the same
        // four values. A source, range or period committed on registration's panel is therefore
        // replaced by forming's, and an edge committed on forming's panel by registration's.
        ui::setInt(reg, OSN_SOURS, ui::getInt(form, OSN_SOURS));
        ui::setInt(reg, OSN_DIAPAZON, ui::getInt(form, OSN_DIAPAZON));
        ui::setDouble(reg, OSN_PERIOD, ui::getDouble(form, OSN_PERIOD));
        ui::setInt(form, OSN_FAZA, ui::getInt(reg, OSN_FAZA));
        dir.clockSource = static_cast<int16_t>(ui::getInt(form, OSN_SOURS));
        dir.periodRange = static_cast<int16_t>(ui::getInt(form, OSN_DIAPAZON));
        dir.period = ui::getDouble(form, OSN_PERIOD);
        dir.phaseEdge = static_cast<int16_t>(ui::getInt(reg, OSN_FAZA));
    }
    dir.clockSource = static_cast<int16_t>(ui::getInt(panel, OSN_SOURS));
    if (control == OSN_SOURS)
        showPeriodControls(d);
    dir.periodRange = static_cast<int16_t>(ui::getInt(panel, OSN_DIAPAZON));
    // Must come before the period is read: selectPeriodRange may put the range's initial period
    // into OSN_PERIOD, and that replacement is what has to be stored and sent.
    if (control == OSN_DIAPAZON)
        selectPeriodRange(panel, dir.periodRange);
    dir.phaseEdge = static_cast<int16_t>(ui::getInt(panel, OSN_FAZA));
    dir.period = ui::getDouble(panel, OSN_PERIOD);
    if (control == OSN_PERIOD)
        followAutoRangeIncrement(panel, dir.periodRange, dir.period);
    // On a negative result the readbacks are skipped, so dirData and the panel keep the operator's
    // values.
    if (sendToModule(krudrv_synhro_gener, sharedSettingCode(d), u16(dir.clockSource),
                     u16(dir.phaseEdge), u16(dir.periodRange), dir.period) < 0)
        return -1;
    ReadBackSettings(0, READBACK_GENERATOR);
    ReadBackSettings(1, READBACK_GENERATOR);
    return 0;
}

// The control argument is ignored and the source is read from OSN_SoursTRIGGER of the given panel,
// which lets RejimObmenaCallback call this directly for forming.
int SoursTriggerCollback(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int d = directionOfPanel(panel);
    dirData[d].triggerSource = static_cast<int16_t>(ui::getInt(panel, OSN_SoursTRIGGER));
    // The start code button is of use only with source 1, so it is hidden for the others.
    ui::setVisible(panel, OSN_KodZapuska, dirData[d].triggerSource == 1);
    if (sendToModule(krudrv_synhro_trigger, sharedSettingCode(d), u16(dirData[d].triggerSource)) <
        0)
        return -1;
    ReadBackSettings(0, READBACK_TRIGGER);
    ReadBackSettings(1, READBACK_TRIGGER);
    return 0;
}

// Unlike the start source, the stop setting goes out under the direction's own code, with no
// readback, and the result of the send is returned as it is.
int SoursStopCollback(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int d = directionOfPanel(panel);
    dirData[d].stopByCode = static_cast<int16_t>(ui::getInt(panel, control));
    ui::setVisible(panel, OSN_KodOstanova, dirData[d].stopByCode != 0);
    return sendToModule(krudrv_synhro_stop, directionCode(d), u16(dirData[d].stopByCode));
}

int RejimObmenaCallback(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int d = directionOfPanel(panel);
    DirectionData &dir = dirData[d];
    dir.exchangeMode = static_cast<int16_t>(ui::getInt(panel, OSN_RING));
    dir.infiniteRun = static_cast<int16_t>(ui::getInt(panel, OSN_BESKON));
    dir.stepRun = static_cast<int16_t>(ui::getInt(panel, OSN_POSCHAG));
    // Runs while exchangeMode still holds the ring's own value; below, the continuous entry is
    // replaced by the value the module knows.
    showPeriodControls(d);
    if (dir.exchangeMode == EXCHANGE_CONTINUOUS_RING) {
        // The module knows continuous running as 4, and it is never endless.
        dir.exchangeMode = EXCHANGE_CONTINUOUS;
        dir.infiniteRun = 0;
    }
    // When the view asks for it, forming's start source is stored and sent again before the new
    // mode goes out. A failure there does not stop the mode from being sent.
    if (showExchangeModeView(d, true))
        SoursTriggerCollback(panelOSN[DIR_FORMING], OSN_SoursTRIGGER, EVENT_COMMIT, nullptr, 0, 0);
    return sendToModule(krudrv_set_mode, directionCode(d), u16(dir.exchangeMode),
                        u16(dir.infiniteRun), u16(dir.stepRun));
}

int UroveniCollback(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    // Relies on the level rings having consecutive identifiers from OSN_R_1. A ring index outside
    // 0 to 3 keeps that group's earlier level, and all groups are sent together.
    for (int i = 0; i < LEVEL_GROUPS; ++i) {
        const int index = ui::getInt(panel, OSN_R_1 + i);
        if (index >= 0 && index < 4)
            universalSettings.outputLevel[i] = levelTable[index];
    }
    return sendToModule(krudrv_config_Uout, universalSettings.outputLevel);
}

// The pre-history belongs to registration, so it is read from panelOSN[0] whichever panel raised
// the event.
int PredCollback(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    universalSettings.preTrigger = static_cast<int16_t>(ui::getInt(panelOSN[0], OSN_PRED));
    return sendToModule(krudrv_config_preTrig, u16(universalSettings.preTrigger));
}

int Collback50(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int value = ui::getInt(panel, control);
    // Inputs count from 1 for the driver and from 0 in the array: switching MP_Om_2 to 1 stores
    // input50Ohm[1] = 1 and sends the pair 2, 1.
    const int input = control == MP_Om_1 ? 1 : 2;
    universalSettings.input50Ohm[input - 1] = static_cast<int16_t>(value);
    return sendToModule(krudrv_config_inpExt, u16(input), u16(value));
}

// The external generator call also needs a range and a period; both are taken from registration's
// panel and stored in dirData[0] on the way.
int CollbackF(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    DirectionData &reg = dirData[0];
    reg.periodRange = static_cast<int16_t>(ui::getInt(panelOSN[0], OSN_DIAPAZON));
    reg.period = ui::getDouble(panelOSN[0], OSN_PERIOD);
    const int f = ui::getInt(panelMP, MP_F);
    // Reported, but the handler goes on as if it had worked: nothing depends on it.
    sendToModule(krudrv_synhro_gener_ext, u16(f), u16(reg.periodRange), reg.period);
    return 0;
}

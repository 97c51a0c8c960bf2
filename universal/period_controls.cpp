/*
 * Derives what PERIOD and DIAPAZON show from dirData and the period range, without changing the
 * state.
 */
#include "universal/period_controls.h"

#include "core/kru_uir.h"
#include "core/panels.h"
#include "datafiles/channel_data.h"
#include "platform/ui.h"
#include "universal/universal_state.h"

void showPeriodControls(int d)
{
    const DirectionData &dir = dirData[d];
    const bool ownGenerator = !(synchronousMode() && d == DIR_REGISTRATION);
    const bool internalClock = ownGenerator && dir.clockSource == 0;
    const int panel = panelOSN[d];
    ui::setVisible(panel, OSN_DIAPAZON, internalClock);
    ui::setVisible(panel, OSN_PERIOD, internalClock && dir.stepRun == 0);
}

void applyPeriodLimits(int panel, int range)
{
    // The range indexes periodLimits unchecked, so the caller must keep it within RANGE_1 to
    // RANGE_AUTO.
    const PeriodLimits &limits = periodLimits[range];
    ui::setLimits(panel, OSN_PERIOD, limits.minimum, limits.maximum);
    ui::setAttr(panel, OSN_PERIOD, ui::Attr::Increment, limits.increment);
}

void followAutoRangeIncrement(int panel, int range, double period)
{
    // Call this after applyPeriodLimits, which writes the same increment attribute and would
    // overwrite this one.
    if (range == RANGE_AUTO)
        ui::setAttr(panel, OSN_PERIOD, ui::Attr::Increment, autoRangeIncrement(period));
}

#include "universal/period_controls.h"

#include "core/kru_uir.h"
#include "platform/ui.h"
#include "universal/universal_state.h"

void showPeriodControls(int panel, PeriodLayout layout, int clockSource, int stepRun)
{
    const bool internalClock = clockSource == 0;
    switch (layout) {
    case PeriodLayout::SyncMode:
        ui::setVisible(panel, OSN_PERIOD, !synchronousMode());
        ui::setVisible(panel, OSN_DIAPAZON, !synchronousMode());
        return;
    case PeriodLayout::Range:
        ui::setVisible(panel, OSN_DIAPAZON, internalClock);
        return;
    case PeriodLayout::PeriodAndRange:
        ui::setVisible(panel, OSN_DIAPAZON, internalClock);
        break;
    case PeriodLayout::Period:
        break;
    }
    ui::setVisible(panel, OSN_PERIOD, internalClock && stepRun == 0);
}

void applyPeriodLimits(int panel, int range)
{
    const PeriodLimits &limits = periodLimits[range];
    ui::setLimits(panel, OSN_PERIOD, limits.minimum, limits.maximum);
    ui::setAttr(panel, OSN_PERIOD, ui::Attr::Increment, limits.increment);
}

void followAutoRangeIncrement(int panel, int range, double period)
{
    if (range == RANGE_AUTO)
        ui::setAttr(panel, OSN_PERIOD, ui::Attr::Increment, autoRangeIncrement(period));
}

#include "universal/universal_state.h"

#include "core/panels.h"
#include "datafiles/channel_data.h"

int startCount = 1;

// Both fixed ranges run from 6 to 65,536 increments.
const PeriodLimits periodLimits[3] = {
    {3.0E-8, 3.2768E-4, PERIOD_STEP_FINE, 3.0E-8},
    {7.68E-6, 0.08388608, PERIOD_STEP_COARSE, 7.68E-6},
    {3.0E-8, 0.08388608, PERIOD_STEP_FINE, 3.0E-8},
};

double autoRangeIncrement(double period)
{
    // A period of exactly 327.68 us already takes the coarse step.
    return period < AUTO_RANGE_COARSE_FROM ? PERIOD_STEP_FINE : PERIOD_STEP_COARSE;
}

bool synchronousMode()
{
    return universalSettings.syncMode == 1;
}

std::uint16_t sharedSettingCode(int d)
{
    return synchronousMode() ? GROUP_BOTH : directionCode(d);
}

int directionOfPanel(int panel)
{
    return panel == panelOSN[0] ? 0 : 1;
}

int slotOfPanel(int panel)
{
    // Entries without a loaded panel may hold 0, so a panel handle of 0 must not match.
    for (int s = 0; s < 4; ++s)
        if (panelEKR[s] == panel && panel > 0)
            return s;
    return -1;
}

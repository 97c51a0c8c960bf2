// The generator's PERIOD and DIAPAZON on a work panel: when they are shown and the limits
// PERIOD takes from a period range.
#pragma once

// The one visibility rule of PERIOD and DIAPAZON on direction d's work panel, from the
// direction's clock source and step-by-step running: DIAPAZON is shown only with the internal
// clock (source 0), PERIOD only with it and without step-by-step running. In synchronous mode
// registration runs from forming's generator and shows neither.
void showPeriodControls(int direction);

// Gives PERIOD the limits and the increment of a period range (RANGE_1 .. RANGE_AUTO).
void applyPeriodLimits(int panel, int range);
// In the automatic range PERIOD's increment follows the period; other ranges keep theirs.
void followAutoRangeIncrement(int panel, int range, double period);

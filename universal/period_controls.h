// The generator's PERIOD and DIAPAZON on a work panel: when they are shown and the limits
// PERIOD takes from a period range.
#pragma once

// What a caller lays out of the two controls.
enum class PeriodLayout {
    Period,         // PERIOD from the clock source and step-by-step running
    Range,          // DIAPAZON from the clock source
    PeriodAndRange, // both
    SyncMode,       // registration's generator controls for the synchronisation mode
};

// The one visibility rule of PERIOD and DIAPAZON: DIAPAZON is shown only with the internal
// clock (source 0), PERIOD only with it and without step-by-step running. In synchronous
// mode registration runs from forming's generator and shows neither; otherwise the
// synchronisation layout shows both.
void showPeriodControls(int panel, PeriodLayout layout, int clockSource = 0, int stepRun = 0);

// Gives PERIOD the limits and the increment of a period range (RANGE_1 .. RANGE_AUTO).
void applyPeriodLimits(int panel, int range);
// In the automatic range PERIOD's increment follows the period; other ranges keep theirs.
void followAutoRangeIncrement(int panel, int range, double period);

// The timing diagram's time axis and cursor readings: times in seconds with the unit that
// reads best ("с", "мс", "мкс", "нс"), or in periods when the period is not known, and the
// tick marks of a visible range at round steps of 1, 2 or 5.
#pragma once

#include <string>
#include <vector>

// A time in seconds, "12,5 мкс" (three significant digits, the decimal comma of the panel).
std::string FormatSeconds(double seconds);
// A time read to a resolution (seconds, > 0): the unit by the time's size (by the
// resolution's for 0), as many decimals as the resolution needs, trailing zeros dropped
// ("115,0346 мс" to 100 ns).
std::string FormatSecondsTo(double seconds, double resolution);
// A frequency in hertz, "80 кГц".
std::string FormatHertz(double hertz);
// A count of periods, "1 024,5 пер.".
std::string FormatPeriods(double periods);

struct AxisTick {
    double period;     // position in periods
    std::string label; // its time (or period number when unknown)
};

// Ticks over periods first .. last at least minSpacing pixels apart, the step a round number
// of seconds (periodSeconds > 0) or of periods (periodSeconds <= 0).
std::vector<AxisTick> AxisTicks(double first, double last, double pixelsPerPeriod,
                                double periodSeconds, double minSpacing);

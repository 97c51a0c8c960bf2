#include "datafiles/timing_axis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

struct Unit {
    double scale;
    const char *name;
};

// The largest unit in which magnitude is at least 1 (the smallest when none is).
const Unit &unitOf(double magnitude, const Unit (&units)[5])
{
    for (const Unit &u : units)
        if (magnitude >= u.scale * 0.9995)
            return u;
    return units[4];
}

// value / unit with the decimals, the point as a comma and trailing zeros dropped.
std::string inUnit(double value, const Unit &unit, int decimals)
{
    const double v = value / unit.scale;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    std::string s = text;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.')
            s.pop_back();
    }
    for (char &c : s)
        if (c == '.')
            c = ',';
    if (s == "-0")
        s = "0";
    return s + " " + unit.name;
}

// The value in the largest unit in which it is at least 1, with at most three significant
// digits.
std::string scaled(double value, const Unit (&units)[5])
{
    if (value == 0 || !std::isfinite(value))
        return inUnit(0, units[3], 0);
    const Unit &unit = unitOf(std::fabs(value), units);
    const double a = std::fabs(value / unit.scale);
    return inUnit(value, unit, a >= 99.95 ? 0 : a >= 9.995 ? 1 : 2);
}

constexpr Unit TIME_UNITS[5] = {
    {1.0, "с"}, {1e-3, "мс"}, {1e-6, "мкс"}, {1e-9, "нс"}, {1e-12, "пс"}};
constexpr Unit FREQUENCY_UNITS[5] = {
    {1e9, "ГГц"}, {1e6, "МГц"}, {1e3, "кГц"}, {1.0, "Гц"}, {1e-3, "мГц"}};

// The smallest of 1, 2, 5 times a power of ten that is at least step.
double roundStep(double step)
{
    const double power = std::pow(10.0, std::floor(std::log10(step)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= step * (1 - 1e-9))
            return m * power;
    return 10 * power;
}

} // namespace

std::string FormatSeconds(double seconds)
{
    return scaled(seconds, TIME_UNITS);
}

std::string FormatSecondsTo(double seconds, double resolution)
{
    if (!(resolution > 0) || !std::isfinite(seconds))
        return FormatSeconds(seconds);
    const Unit &unit = unitOf(seconds != 0 ? std::fabs(seconds) : resolution, TIME_UNITS);
    const int decimals =
        std::clamp(static_cast<int>(std::ceil(-std::log10(resolution / unit.scale) - 1e-9)), 0, 12);
    return inUnit(seconds, unit, decimals);
}

std::string FormatHertz(double hertz)
{
    return scaled(hertz, FREQUENCY_UNITS);
}

namespace {

std::string periodNumber(double periods)
{
    char text[64];
    const bool whole = std::fabs(periods - std::round(periods)) < 1e-6;
    std::snprintf(text, sizeof text, whole ? "%.0f" : "%.1f", periods);
    std::string s = text;
    for (char &c : s)
        if (c == '.')
            c = ',';
    // Thousands apart, as the panel shows long counts.
    const std::size_t point = s.find(',');
    const std::size_t digitsEnd = point == std::string::npos ? s.size() : point;
    const std::size_t digitsStart = s[0] == '-' ? 1 : 0;
    for (std::size_t i = digitsEnd; i > digitsStart + 3; i -= 3)
        s.insert(i - 3, " ");
    return s;
}

} // namespace

std::string FormatPeriods(double periods)
{
    return periodNumber(periods) + " пер.";
}

std::vector<AxisTick> AxisTicks(double first, double last, double pixelsPerPeriod,
                                double periodSeconds, double minSpacing)
{
    std::vector<AxisTick> ticks;
    if (!(last > first) || pixelsPerPeriod <= 0)
        return ticks;
    const bool timed = periodSeconds > 0;
    const double unit = timed ? periodSeconds : 1.0; // seconds (or periods) per period
    // Periods are whole: a step of less than one period is not asked for.
    double step = roundStep(std::max(minSpacing / pixelsPerPeriod, timed ? 1e-300 : 1.0) * unit);
    if (!timed)
        step = std::max(step, 1.0);
    const double start = std::ceil(first * unit / step - 1e-9) * step;
    for (int i = 0; i <= 1000; ++i) {
        const double t = start + i * step;
        if (t > last * unit + step * 1e-9)
            break;
        const double period = t / unit;
        ticks.push_back({period, timed ? FormatSecondsTo(t, step) : periodNumber(period)});
    }
    return ticks;
}

// The values a configuration may hold in each setting the load sends to the module: the
// module's own ranges, one table for the panel's controls, the configuration load and the
// Python package's configuration writer.
#pragma once

#include <optional>
#include <string>

// Output levels in volts; a level ring's value is an index into it.
extern const double levelTable[4];

// Limits of the generator period for each period range (the PERIOD control's too).
struct PeriodLimits {
    double minimum, maximum, increment, initial;
};
extern const PeriodLimits periodLimits[3];
// The automatic range steps in 5 ns below 327.68 us and in 1.28 us from there up.
constexpr double PERIOD_STEP_FINE = 5.0E-9;
constexpr double PERIOD_STEP_COARSE = 1.28E-6;
constexpr double AUTO_RANGE_COARSE_FROM = 3.2768E-4;

struct UniversalSettings;

// The settings of a direction record that the load sends to the module.
struct DirectionSettings {
    int exchangeMode, infiniteRun, stepRun, clockSource, phaseEdge, periodRange;
    double period;
    int triggerSource, stopByCode;
};

// A stored value the module would refuse: the field ("exchangeMode"), the values it may hold
// ("1, 2, 4") and the value it holds.
struct SettingRefusal {
    std::string field;
    std::string allowed;
    std::string value;
};

// The first setting of a direction's configuration, or of the module-wide settings, that
// holds a value the module refuses; none when every one is allowed.
std::optional<SettingRefusal> RefusedDirectionSetting(const DirectionSettings &dir);
std::optional<SettingRefusal> RefusedUniversalSetting(const UniversalSettings &settings);

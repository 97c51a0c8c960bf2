// The values a configuration may hold in each setting the load sends to the module: the
// module's own choices, one table for the panel's controls, the configuration load and the
// Python package's configuration writer. The period is only checked to be a number: a
// stored period outside its range is the module's to round or refuse.
#pragma once

#include <optional>
#include <string>

// Output levels in volts; a level ring's value is an index into it.
extern const double levelTable[4];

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

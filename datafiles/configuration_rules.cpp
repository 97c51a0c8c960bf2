/*
 * Checks stored settings against fixed sets of allowed values and describes the first that does
 * not fit. Helpers test one field each, giving nothing for an allowed value or a refusal with its
 * texts. The direction check and the module-wide check pass on the first refusal in their own
 * order and change no setting.
 */
#include "datafiles/configuration_rules.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "datafiles/channel_data.h"

const double levelTable[4] = {0.0, 2.5, 3.3, 5.0};

namespace {

std::string listed(std::initializer_list<int> values)
{
    std::string text;
    // The separator goes before every value but the first: {0, 1, 2} gives "0, 1, 2".
    for (int v : values)
        text += (text.empty() ? "" : ", ") + std::to_string(v);
    return text;
}

std::string number(double value)
{
    char text[32];
    // Six significant digits at most, so the text fits the buffer, also for "inf" and "nan".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::optional<SettingRefusal> oneOf(const char *field, int value,
                                    std::initializer_list<int> allowed)
{
    for (int v : allowed) {
        if (v == value)
            return std::nullopt;
    }
    return SettingRefusal{field, listed(allowed), std::to_string(value)};
}

std::optional<SettingRefusal> flagField(const char *field, int value)
{
    return oneOf(field, value, {0, 1});
}

std::optional<SettingRefusal> finitePeriod(double period)
{
    if (std::isfinite(period))
        return std::nullopt;
    return SettingRefusal{"period", "a finite number of seconds", number(period)};
}

} // namespace

std::optional<SettingRefusal> RefusedDirectionSetting(const DirectionSettings &dir)
{
    // The whole list is built before the loop starts, so every field is tested; list order decides
    // which refusal is returned.
    for (const auto &refusal :
         // 0 is what an image holds before a module set its mode: a file saved then still
         // loads, and the module refuses that mode when the load sends it.
         {oneOf("exchangeMode", dir.exchangeMode, {0, 1, 2, 4}),
          flagField("infiniteRun", dir.infiniteRun), flagField("stepRun", dir.stepRun),
          flagField("clockSource", dir.clockSource), flagField("phaseEdge", dir.phaseEdge),
          oneOf("periodRange", dir.periodRange, {0, 1, 2}),
          oneOf("triggerSource", dir.triggerSource, {0, 1, 2, 3}),
          flagField("stopByCode", dir.stopByCode)}) {
        if (refusal)
            return refusal;
    }
    return finitePeriod(dir.period);
}

std::optional<SettingRefusal> RefusedUniversalSetting(const UniversalSettings &settings)
{
    for (const auto &refusal :
         {flagField("syncMode", settings.syncMode), flagField("preTrigger", settings.preTrigger),
          flagField("channelEndState", settings.channelEndState),
          flagField("input50Ohm", settings.input50Ohm[0]),
          flagField("input50Ohm", settings.input50Ohm[1])}) {
        if (refusal)
            return refusal;
    }
    for (double level : settings.outputLevel) {
        bool allowed = false;
        // The comparison is exact: 3.3 stored as a double passes, 3.3 widened from a float does
        // not, and NaN equals no entry.
        for (double v : levelTable)
            allowed = allowed || v == level;
        if (!allowed)
            return SettingRefusal{"outputLevel", "0, 2.5, 3.3, 5", number(level)};
    }
    return std::nullopt;
}

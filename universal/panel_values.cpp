/*
 * Each function takes its field by reference and either writes it to the control or overwrites it
 * from the control, so callers can go on using the field as settled.
 */
#include "universal/panel_values.h"

#include <cmath>

#include "platform/ui.h"

void ringField(int panel, int control, std::int16_t &field)
{
    // A non-zero result of setInt means the ring did not take the value; a negative field is not
    // even tried.
    if (field < 0 || ui::setInt(panel, control, field) != 0)
        field = static_cast<std::int16_t>(ui::getInt(panel, control));
}

void ringField(int panel, int control, std::uint16_t &field, std::uint16_t unknown)
{
    if (field == unknown || ui::setInt(panel, control, field) != 0)
        field = static_cast<std::uint16_t>(ui::getInt(panel, control));
}

void flagField(int panel, int control, std::int16_t &field)
{
    if (field == 0 || field == 1)
        ui::setInt(panel, control, field);
    else
        field = static_cast<std::int16_t>(ui::getInt(panel, control) != 0 ? 1 : 0);
}

namespace {

bool insideLimits(int panel, int control, double value)
{
    // Both limits are included and are read from the control now, so limits that depend on another
    // setting must be applied first.
    return std::isfinite(value) && value >= ui::getAttrDouble(panel, control, ui::Attr::MinValue) &&
           value <= ui::getAttrDouble(panel, control, ui::Attr::MaxValue);
}

} // namespace

void numericField(int panel, int control, std::int16_t &field)
{
    if (insideLimits(panel, control, field))
        ui::setInt(panel, control, field);
    else
        field = static_cast<std::int16_t>(ui::getInt(panel, control));
}

void numericField(int panel, int control, double &field)
{
    if (insideLimits(panel, control, field))
        ui::setDouble(panel, control, field);
    else
        field = ui::getDouble(panel, control);
}

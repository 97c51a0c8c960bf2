// How the readback meets a control: a value the module reports is shown on the control; a
// value it does not know (its unknown marker), or one the control cannot show, is taken
// from the control into the state instead.
#pragma once

#include <cstdint>

// Rings: the field is shown when it is one of the ring's values.
void ringField(int panel, int control, std::int16_t &field);
void ringField(int panel, int control, std::uint16_t &field, std::uint16_t unknown);
// Check boxes: the field is shown when it is 0 or 1.
void flagField(int panel, int control, std::int16_t &field);
// Numerics: the field is shown when it lies inside the control's limits.
void numericField(int panel, int control, std::int16_t &field);
void numericField(int panel, int control, double &field);

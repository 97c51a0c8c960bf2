// The display-slot order of a direction and the channel strips placed at their slots.
#pragma once

#include "datafiles/channel_data.h"

// Sets the slot map of direction d in that order and places each channel strip that exists
// at its slot (left 13 * s, top 10 inside the bit-grid panel).
void SetSlotOrder(int d, SlotOrder order);
// Moves the existing strip of every slot of direction d to its place, showing the strips of
// the visible columns only.
void PlaceChannelStrips(int d);

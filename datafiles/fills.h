// Changes of the channel data image that know nothing of panels: whole-image patterns, the
// range edits of the editing panel, the display-slot order and the move of a display slot.
#pragma once

#include <cstdint>
#include <functional>

#include "datafiles/channel_data.h"

// The three patterns of the data menu.
constexpr std::uint32_t PATTERN_ZEROS = 0x00000000u;
constexpr std::uint32_t PATTERN_ONES = 0xFFFFFFFFu;
constexpr std::uint32_t PATTERN_ALTERNATE = 0x55555555u;

// Sets the first 2 * periodTotal[d] words of the direction to the pattern: registration data;
// for forming the mask and then the data, so that 0 leaves every channel not driven.
void FillPattern(int d, std::uint32_t value);

// A "from, to, increment" triple of the editing panel.
struct NumberRange {
    int from = 1;
    int to = 1;
    int step = 1;
};

// The selection of a range edit.
struct RangeSelection {
    NumberRange packets, periods, cycles;
    bool byCycle = true; // data edits step through cycles, mask edits through packets only
};

// Walks the period entries of direction d (entries 1..count, starting at the first packet
// number) and calls apply(e) with each 0-based entry the selection takes. Returns the number
// of entries taken.
int WalkRange(int d, const RangeSelection &selection, int count,
              const std::function<void(int entry)> &apply);

// Sets (on) or clears the bits of channels from, from + step, ... up to to (1-based) in the
// two words.
void SetChannelBits(std::uint32_t *words, const NumberRange &channels, bool on);

// Sets the slot map of direction d (channel, word, bit and strip of each display slot) in
// that order; the data panel's SetSlotOrder also places the strips.
void SetSlotMap(int d, SlotOrder order);

// Takes the entry of slot j out of the slot map of direction d and inserts it before the
// strip that stood at column k (0..64); k = j or j + 1 changes nothing.
void MoveSlot(int d, int j, int k);

// What one line of a data view shows: the words of a period entry (data, or for forming with
// the mask shown the mask words on odd lines), the four 16-slot hex values of those words
// and the line extent of a direction. The views, the editors and the popups all go through
// these, so that a line means the same everywhere.
#pragma once

#include <array>
#include <cstdint>

#include "datafiles/channel_data.h"

// Lines loaded from a data text file (forming only): the views show at least these.
extern int fileLines[2];

// Forming with the mask shown: two lines per period, data then mask.
bool maskShown(int d);
// Whether line L of direction d shows mask words.
bool isMaskLine(int d, int line);
// The most lines direction d can have: two per period with the mask shown, else one.
int lineCapacity(int d);
// The lines the views show: max(dataLines, fileLines), never beyond the capacity.
int lineExtent(int d);
// The period entry that line L shows.
int entryOfLine(int d, int line);
// The two words (word 0 channels 1-32, word 1 channels 33-64) that line L shows; L must be
// inside 0..lineCapacity(d) - 1.
std::uint32_t *lineWords(int d, int line);

// Whether the bit of display slot s is set in a line's words.
bool slotSet(int d, const std::uint32_t *words, int slot);
void setSlot(int d, std::uint32_t *words, int slot, bool on);
// The four hex values of a line: bit 15 - (s % 16) of value s / 16 is the bit of slot s.
std::array<std::uint16_t, 4> hexValues(int d, const std::uint32_t *words);
// Sets the 16 slots of group g (0..3) from a hex value, as hexValues reads them.
void setHexGroup(int d, std::uint32_t *words, int group, std::uint16_t value);
// Whether any channel of the 16 slots of group g is not driven (mask bit 0) in
// forming period entry e.
bool groupHasUndriven(int entry, int group);

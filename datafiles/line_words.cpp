/*
 * Finds the two words behind a line of a data view and reads or changes their bits by display
 * slot, singly or as 16-slot hex groups. Line numbers depend on maskShown, so they change meaning
 * when formNoMask does. lineWords points into the image itself: writes take effect at once, and
 * are not announced here.
 */
#include "datafiles/line_words.h"

#include <algorithm>

int fileLines[2] = {0, 0};

bool maskShown(int d)
{
    return d == DIR_FORMING && formNoMask == 0;
}

bool isMaskLine(int d, int line)
{
    return maskShown(d) && (line & 1) != 0;
}

int lineCapacity(int d)
{
    return maskShown(d) ? 2 * MAX_PERIODS : MAX_PERIODS;
}

int lineExtent(int d)
{
    return std::clamp(std::max(dataLines[d], fileLines[d]), 0, lineCapacity(d));
}

int entryOfLine(int d, int line)
{
    return maskShown(d) ? line / 2 : line;
}

std::uint32_t *lineWords(int d, int line)
{
    const int e = entryOfLine(d, line);
    if (isMaskLine(d, line))
        return formMask + 2 * e;
    return dirData[d].data + 2 * e;
}

bool slotSet(int d, const std::uint32_t *words, int slot)
{
    // The & 1 keeps the index within the line's two words.
    return (words[dirData[d].slotWord[slot] & 1] & dirData[d].slotBit[slot]) != 0;
}

void setSlot(int d, std::uint32_t *words, int slot, bool on)
{
    std::uint32_t &word = words[dirData[d].slotWord[slot] & 1];
    if (on)
        word |= dirData[d].slotBit[slot];
    else
        word &= ~dirData[d].slotBit[slot];
}

std::array<std::uint16_t, 4> hexValues(int d, const std::uint32_t *words)
{
    std::array<std::uint16_t, 4> values{};
    for (int s = 0; s < CHANNELS; ++s)
        if (slotSet(d, words, s))
            values[s / 16] |= static_cast<std::uint16_t>(1u << (15 - s % 16));
    return values;
}

void setHexGroup(int d, std::uint32_t *words, int group, std::uint16_t value)
{
    for (int s = 16 * group; s < 16 * group + 16; ++s)
        setSlot(d, words, s, (value >> (15 - s % 16)) & 1);
}

bool groupHasUndriven(int entry, int group)
{
    const DirectionData &dir = dirData[DIR_FORMING];
    const std::uint32_t *mask = formMask + 2 * entry;
    for (int s = 16 * group; s < 16 * group + 16; ++s) {
        if ((mask[dir.slotWord[s] & 1] & dir.slotBit[s]) == 0)
            return true;
    }
    return false;
}

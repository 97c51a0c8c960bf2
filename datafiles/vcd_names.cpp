/*
 * Chooses the order of a direction's channels and makes names and codes for them that a VCD file
 * accepts. displayOrderChannels gives the channel list, vcdWireNames turns each stored name into
 * an identifier through vcdReferenceName and then resolves clashes in list order, so the same list
 * in another order can yield other suffixes.
 */
#include "datafiles/vcd_names.h"

#include <cstring>
#include <set>

#include "datafiles/channel_data.h"

namespace {

// U+0410..U+044F (А..я) in order, then Ё and ё.
constexpr const char *CYRILLIC_UPPER[32] = {
    "A", "B", "V", "G", "D", "E", "Zh", "Z",  "I",  "J",   "K", "L", "M", "N", "O",  "P",
    "R", "S", "T", "U", "F", "H", "C",  "Ch", "Sh", "Sch", "",  "Y", "",  "E", "Yu", "Ya"};
constexpr const char *CYRILLIC_LOWER[32] = {
    "a", "b", "v", "g", "d", "e", "zh", "z",  "i",  "j",   "k", "l", "m", "n", "o",  "p",
    "r", "s", "t", "u", "f", "h", "c",  "ch", "sh", "sch", "",  "y", "",  "e", "yu", "ya"};

bool identifierChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The length of the UTF-8 sequence that starts with c (1 for a stray byte).
std::size_t sequenceLength(unsigned char c)
{
    // Continuation bytes (0x80..0xBF) and bytes from 0xF8 up start no sequence and count as 1, so
    // the caller always moves forward.
    if (c >= 0xF0 && c < 0xF8)
        return 4;
    if (c >= 0xE0)
        return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0)
        return 2;
    return 1;
}

} // namespace

std::vector<int> displayOrderChannels(int d)
{
    const DirectionData &dir = dirData[d];
    bool seen[CHANNELS] = {};
    bool permutation = true;
    for (int s = 0; s < CHANNELS && permutation; ++s) {
        const int n = dir.slotChannel[s];
        // Distinct values in range over all slots make a permutation; one repeated or foreign
        // value drops the whole map, as some channel would be lost or doubled.
        permutation = n >= 0 && n < CHANNELS && !seen[n];
        if (permutation)
            seen[n] = true;
    }
    std::vector<int> channels;
    for (int s = 0; s < CHANNELS; ++s) {
        const int n = permutation ? dir.slotChannel[s] : s;
        if (dir.channelOn[n] != 0)
            channels.push_back(n);
    }
    return channels;
}

std::string vcdIdentifierCode(int index)
{
    std::string code;
    int rest = index;
    do {
        code += static_cast<char>('!' + rest % 94);
        // The -1 lets codes of every length be used: 93 gives "~" and 94 gives "!!". The character
        // taken first varies fastest.
        rest = rest / 94 - 1;
    } while (rest >= 0);
    return code;
}

std::string vcdReferenceName(const char *channelName, int channel)
{
    std::string name;
    // The length is bounded by the field, so a name that fills it needs no terminator.
    const std::size_t size = strnlen(channelName, CHANNEL_NAME_SIZE);
    for (std::size_t i = 0; i < size;) {
        const auto c = static_cast<unsigned char>(channelName[i]);
        // A sequence cut off by the end of the name is shortened to the bytes present, which keeps
        // the read of byte i + 1 below inside the name.
        const std::size_t length = std::min(sequenceLength(c), size - i);
        if (length == 1) {
            name += identifierChar(c) ? static_cast<char>(c) : '_';
        } else if (length == 2) {
            // Five bits of the first byte and six of the second: D0 90 gives 0x400 | 0x10 = 0x410,
            // the first entry of the table.
            const unsigned code =
                (c & 0x1Fu) << 6 | (static_cast<unsigned char>(channelName[i + 1]) & 0x3Fu);
            if (code >= 0x410 && code < 0x430)
                name += CYRILLIC_UPPER[code - 0x410];
            else if (code >= 0x430 && code < 0x450)
                name += CYRILLIC_LOWER[code - 0x430];
            else if (code == 0x401)
                name += "Yo";
            else if (code == 0x451)
                name += "yo";
            else
                name += '_';
        } else {
            name += '_';
        }
        i += length;
    }
    if (name.empty())
        return "Line_" + std::to_string(channel + 1);
    if (name[0] >= '0' && name[0] <= '9')
        name.insert(name.begin(), '_');
    return name;
}

std::vector<std::string> vcdWireNames(int d, const std::vector<int> &channels)
{
    std::vector<std::string> names;
    std::set<std::string> used;
    for (const int n : channels) {
        const std::string base = vcdReferenceName(dirData[d].channelName[n], n);
        std::string name = base;
        // Suffixed names are checked as well: "A", "A", "A_2" become "A", "A_2", "A_2_2".
        for (int k = 2; used.count(name) != 0; ++k)
            name = base + "_" + std::to_string(k);
        used.insert(name);
        names.push_back(name);
    }
    return names;
}

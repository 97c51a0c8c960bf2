// Small helpers shared by the data tests: packet tables and channel sets.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "datafiles/channel_data.h"

namespace data_test {

struct Packet {
    std::uint32_t periods;
    std::uint32_t cycles;
};

// Sets the packet table of direction d, recounts and re-indexes it.
inline void setPackets(int d, const std::vector<Packet> &packets)
{
    DirectionData &dir = dirData[d];
    for (std::size_t p = 0; p < packets.size(); ++p) {
        dir.packetPeriods[p] = packets[p].periods;
        dir.packetCycles[p] = packets[p].cycles;
    }
    dir.packetCount = static_cast<std::int16_t>(packets.size());
    CountDataLines(d);
    BuildEntryIndex(d);
}

// Enables exactly the given channels (1-based) of direction d.
inline void enableChannels(int d, std::initializer_list<int> channels)
{
    for (auto &on : dirData[d].channelOn)
        on = 0;
    for (int n : channels)
        dirData[d].channelOn[n - 1] = 1;
}

inline void enableAll(int d)
{
    for (auto &on : dirData[d].channelOn)
        on = 1;
}

inline bool channelBit(const std::uint32_t *words, int channel)
{
    return (words[(channel - 1) / 32] >> ((channel - 1) % 32)) & 1;
}

} // namespace data_test

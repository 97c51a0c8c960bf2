#include "datafiles/channel_data.h"

#include <algorithm>
#include <cstdint>

ChannelImage channelImage;

int dataLines[2] = {1024, 1024};
int periodTotal[2] = {1024, 1024};
int formNoMask = 0;

std::array<ImageBlock, 3> configurationBlocks()
{
    return {{{dirData, sizeof(dirData)},
             {&settingsAndMaskBlock, sizeof(settingsAndMaskBlock)},
             {&syncCodesBlock, sizeof(syncCodesBlock)}}};
}

static_assert(sizeof(dirData) + sizeof(settingsAndMaskBlock) + sizeof(syncCodesBlock) ==
              CONFIGURATION_FILE_SIZE);

namespace {

// The packet count as far as the table reaches: a count loaded from a file or set by the
// module may lie outside 1..1024.
int packetsOf(int d)
{
    return std::clamp<int>(dirData[d].packetCount, 0, MAX_PACKETS);
}

// What the index of each direction was last built from.
struct IndexSource {
    bool known = false;
    int entries = 0, packets = 0;
    std::uint32_t periods[MAX_PACKETS] = {}, cycles[MAX_PACKETS] = {};

    bool operator==(const IndexSource &) const = default;
};
IndexSource indexSource[2];

IndexSource sourceOfIndex(int d)
{
    const DirectionData &dir = dirData[d];
    IndexSource source;
    source.known = true;
    source.entries = TransferPeriods(d);
    source.packets = packetsOf(d);
    std::copy_n(dir.packetPeriods, source.packets, source.periods);
    if (d == DIR_REGISTRATION)
        std::copy_n(dir.packetCycles, source.packets, source.cycles);
    return source;
}

} // namespace

int CountDataLines(int d)
{
    const DirectionData &dir = dirData[d];
    const int packets = packetsOf(d);
    // 1024 packets of up to 2^32 periods and cycles overflow 32 bits long before the sum
    // is compared with the capacity.
    std::uint64_t total = 0;
    for (int p = 0; p < packets; ++p) {
        const std::uint64_t cycles = d == DIR_REGISTRATION ? dir.packetCycles[p] : 1;
        total += std::uint64_t{dir.packetPeriods[p]} * cycles;
        if (total > MAX_PERIODS)
            break;
    }
    // A table that describes more than the RAM holds is limited to the RAM, so that no
    // transfer, index or view ever reaches past the arrays.
    const bool limited = total > MAX_PERIODS;
    periodTotal[d] = static_cast<int>(std::min<std::uint64_t>(total, MAX_PERIODS));
    dataLines[d] = periodTotal[d];
    if (d == DIR_FORMING && formNoMask == 0)
        dataLines[d] = 2 * periodTotal[d];
    return limited ? 1 : 0;
}

int TransferPeriods(int d)
{
    int periods = dataLines[d];
    if (d == DIR_FORMING && formNoMask == 0)
        periods = dataLines[d] / 2;
    // dataLines is also set by the settings readback and survives configuration loads;
    // whatever it holds, a transfer stays inside the RAM image.
    return std::clamp(periods, 0, MAX_PERIODS);
}

void BuildEntryIndex(int d)
{
    DirectionData &dir = dirData[d];
    const int packets = packetsOf(d);
    const int entries = TransferPeriods(d);
    int e = 0;
    // Registration RAM holds every cycle of every packet. Forming RAM holds each packet
    // once, whatever its cycle count (the module repeats it while forming), so the forming
    // index labels each forming packet once, as cycle 1: the labels then match the data
    // words they stand beside, as the counting rule counts them. A cycle is written as runs (one
    // packet, one cycle, periods counting up), which the compiler turns into wide stores: a full
    // RAM has two million entries to label.
    for (int p = 0; p < packets && e < entries; ++p) {
        const std::uint32_t periods = dir.packetPeriods[p];
        if (periods == 0)
            continue; // no entries, however many cycles
        const std::uint32_t cycles = d == DIR_REGISTRATION ? dir.packetCycles[p] : 1;
        const auto packet = static_cast<std::uint16_t>(p + 1);
        for (std::uint32_t q = 0; q < cycles && e < entries; ++q) {
            const int n = static_cast<int>(std::min<std::int64_t>(periods, entries - e));
            std::fill_n(dir.entryPacket + e, n, packet);
            std::uint32_t *periodOf = dir.entryPeriod + e;
            for (int k = 0; k < n; ++k)
                periodOf[k] = static_cast<std::uint32_t>(k) + 1;
            std::fill_n(dir.entryCycle + e, n, q + 1);
            e += n;
        }
    }
    std::fill(dir.entryPacket + e, dir.entryPacket + entries, std::uint16_t{0});
    std::fill(dir.entryPeriod + e, dir.entryPeriod + entries, 0u);
    std::fill(dir.entryCycle + e, dir.entryCycle + entries, 0u);
    indexSource[d] = sourceOfIndex(d);
}

void UpdateEntryIndex(int d)
{
    if (!(indexSource[d] == sourceOfIndex(d)))
        BuildEntryIndex(d);
}

void ForgetEntryIndex()
{
    for (IndexSource &source : indexSource)
        source.known = false;
}

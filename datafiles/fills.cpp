#include "datafiles/fills.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "datafiles/channel_data.h"

namespace {

// A pattern whose four bytes are one byte (all three of the menu's) is set with memset,
// which writes with the widest stores the machine has; other words go one by one.
void fillPiece(std::uint32_t *words, std::size_t count, std::uint32_t value)
{
    const auto byte = static_cast<unsigned char>(value & 0xFFu);
    if (value == byte * 0x01010101u)
        std::memset(words, byte, count * sizeof *words);
    else
        std::fill(words, words + count, value);
}

// One core's stores fill a full RAM's 16 MiB at about a third of the memory's speed, so a
// large fill is shared out to a few threads; a small one (or one whose thread cannot start)
// stays on the caller.
void fillWords(std::uint32_t *words, std::size_t count, std::uint32_t value)
{
    constexpr std::size_t SHARED_FROM = std::size_t{1} << 20; // words: 4 MiB
    constexpr std::size_t PIECES = 4;
    if (count < SHARED_FROM) {
        fillPiece(words, count, value);
        return;
    }
    const std::size_t piece = count / PIECES;
    std::vector<std::thread> helpers;
    std::size_t first = 0; // the first word no helper took
    try {
        for (; helpers.size() + 1 < PIECES; first += piece)
            helpers.emplace_back(fillPiece, words + first, piece, value);
    } catch (const std::system_error &) {
    }
    fillPiece(words + first, count - first, value);
    for (std::thread &helper : helpers)
        helper.join();
}

} // namespace

void FillPattern(int d, std::uint32_t value)
{
    const std::size_t words =
        2u * static_cast<std::size_t>(std::clamp(periodTotal[d], 0, MAX_PERIODS));
    if (words == 0)
        return;
    if (d == DIR_FORMING)
        fillWords(formMask, words, value);
    fillWords(dirData[d].data, words, value);
}

namespace {

int stepOf(const NumberRange &range)
{
    return std::max(range.step, 1); // a zero increment would never end a walk
}

} // namespace

int WalkRange(int d, const RangeSelection &sel, int count, const std::function<void(int)> &apply)
{
    const DirectionData &dir = dirData[d];
    const int packets = std::clamp<int>(dir.packetCount, 0, MAX_PACKETS);
    count = std::clamp(count, 0, MAX_PERIODS);
    // Forming RAM holds each packet once and the index labels it cycle 1.
    auto cyclesOf = [&](int packet) -> std::int64_t {
        return d == DIR_REGISTRATION ? dir.packetCycles[packet - 1] : 1;
    };
    auto periodsOf = [&](int packet) -> std::int64_t { return dir.packetPeriods[packet - 1]; };
    std::int64_t packet = sel.packets.from, cycle = sel.cycles.from, period = sel.periods.from;
    if (d == DIR_FORMING && sel.byCycle)
        cycle = 1;
    // A target packet whose own periods (or cycles) end before the first selected one can
    // never match: go on with the next packet, as if its range had been walked.
    auto skipUnreachable = [&] {
        while (packet <= sel.packets.to && packet <= packets &&
               (sel.periods.from > periodsOf(static_cast<int>(packet)) ||
                (sel.byCycle && cycle > cyclesOf(static_cast<int>(packet)))))
            packet += stepOf(sel.packets);
    };
    skipUnreachable();
    int taken = 0;
    for (int e = std::max(sel.packets.from, 1); e <= count; ++e) {
        if (packet > sel.packets.to || packet > packets)
            break;
        const int i = e - 1;
        if (dir.entryPacket[i] != packet || dir.entryPeriod[i] != period ||
            (sel.byCycle && dir.entryCycle[i] != cycle))
            continue;
        apply(i);
        ++taken;
        period += stepOf(sel.periods);
        if (period > sel.periods.to || period > periodsOf(static_cast<int>(packet))) {
            period = sel.periods.from;
            if (sel.byCycle) {
                cycle += stepOf(sel.cycles);
                const std::int64_t lastCycle =
                    d == DIR_REGISTRATION ? sel.cycles.to : std::int64_t{1};
                if (cycle > lastCycle || cycle > cyclesOf(static_cast<int>(packet))) {
                    cycle = d == DIR_REGISTRATION ? sel.cycles.from : 1;
                    packet += stepOf(sel.packets);
                    skipUnreachable();
                }
            } else {
                packet += stepOf(sel.packets);
                skipUnreachable();
            }
        }
    }
    return taken;
}

void SetChannelBits(std::uint32_t *words, const NumberRange &channels, bool on)
{
    for (int n = std::max(channels.from, 1); n <= std::min(channels.to, CHANNELS);
         n += stepOf(channels)) {
        const std::uint32_t bit = 1u << ((n - 1) % 32);
        if (on)
            words[(n - 1) / 32] |= bit;
        else
            words[(n - 1) / 32] &= ~bit;
    }
}

void SetSlotMap(int d, SlotOrder order)
{
    DirectionData &dir = dirData[d];
    for (int s = 0; s < CHANNELS; ++s) {
        const int channel = order == SlotOrder::Ascending ? s : CHANNELS - 1 - s;
        dir.slotChannel[s] = static_cast<std::int16_t>(channel);
        dir.slotWord[s] = static_cast<std::int16_t>(channel / 32);
        dir.slotBit[s] = 1u << (channel % 32);
        dir.slotPanel[s] = dir.chanPanel[channel];
    }
}

void MoveSlot(int d, int j, int k)
{
    DirectionData &dir = dirData[d];
    if (j < 0 || j >= CHANNELS)
        return;
    k = std::clamp(k, 0, CHANNELS);
    if (k == j || k == j + 1)
        return;
    const int to = k < j ? k : k - 1;
    auto move = [&](auto &array) {
        if (to < j)
            std::rotate(array + to, array + j, array + j + 1);
        else
            std::rotate(array + j, array + j + 1, array + to + 1);
    };
    move(dir.slotPanel);
    move(dir.slotChannel);
    move(dir.slotBit);
    move(dir.slotWord);
}

// The conversion of a source frame into the words the module outputs: the source's samples
// laid into the timing table of its picture channel.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framefiles/timing_table.h"

namespace framefiles {

// Bytes before the first sample of a source frame file (not used).
constexpr size_t SOURCE_HEADER_BYTES = 48;

// Picture channel of a source frame by the first two letters of its file name: "rs" 1
// (wide-field), "ru" 2 (narrow-field), "rf" 3 (fragmentary); 0 for any other name.
int channelKindOfName(std::string_view fileName);
// "U" followed by the source's name.
std::string outputNameOf(std::string_view sourceName);
// "kru_m_<kind>.tbl".
std::string tableNameOf(int channelKind);

// One output word: bits 0-9 data, 10 B, 11 A, 12 set for the narrow-field channel.
constexpr uint16_t packWord(int channelKind, uint16_t a, uint16_t b, uint16_t data)
{
    return static_cast<uint16_t>((data & 0x3FF) | (b & 1) << 10 | (a & 1) << 11 |
                                 (channelKind == 2 ? 1 << 12 : 0));
}

struct ConversionResult {
    std::vector<uint16_t> words;
    uint64_t missingSamples = 0; // samples the table wanted beyond the end of the source (0)
};

// Converts a whole source frame file's bytes (header included) through the table.
ConversionResult convertFrame(const TimingTable &table, int channelKind,
                              std::span<const uint8_t> sourceFile);

} // namespace framefiles

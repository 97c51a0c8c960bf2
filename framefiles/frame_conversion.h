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

// Where the samples come from: read(bytes, n) stores up to n samples (2 bytes each,
// little-endian) and returns how many it stored; fewer than n only at the end.
class SampleSource {
public:
    virtual ~SampleSource() = default;
    virtual size_t read(uint8_t *bytes, size_t samples) = 0;
};

// Where the words go, in order; false stops the conversion.
class WordSink {
public:
    virtual ~WordSink() = default;
    virtual bool write(const uint16_t *words, size_t count) = 0;
};

struct StreamResult {
    uint64_t words = 0;          // words handed to the sink
    uint64_t missingSamples = 0; // samples the table wanted beyond the end of the source (0)
    bool sinkFailed = false;
};

// Samples are taken in blocks of this many; words are handed on in blocks of WORD_BLOCK.
constexpr size_t SAMPLE_BLOCK = 10000;
constexpr size_t WORD_BLOCK = 100000;

// Lays the samples (after the header) into the table, word by word.
StreamResult convertStream(const TimingTable &table, int channelKind, SampleSource &samples,
                           WordSink &sink);

struct ConversionResult {
    std::vector<uint16_t> words;
    uint64_t missingSamples = 0;
};

// Converts a whole source frame file's bytes (header included) through the table.
ConversionResult convertFrame(const TimingTable &table, int channelKind,
                              std::span<const uint8_t> sourceFile);

} // namespace framefiles

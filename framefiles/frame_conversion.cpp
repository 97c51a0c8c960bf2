#include "framefiles/frame_conversion.h"

namespace framefiles {

int channelKindOfName(std::string_view fileName)
{
    if (fileName.starts_with("rs"))
        return 1;
    if (fileName.starts_with("ru"))
        return 2;
    if (fileName.starts_with("rf"))
        return 3;
    return 0;
}

std::string outputNameOf(std::string_view sourceName)
{
    return "U" + std::string(sourceName);
}

std::string tableNameOf(int channelKind)
{
    return "kru_m_" + std::to_string(channelKind) + ".tbl";
}

ConversionResult convertFrame(const TimingTable &table, int channelKind,
                              std::span<const uint8_t> sourceFile)
{
    ConversionResult result;
    const std::span<const uint8_t> samples = sourceFile.size() > SOURCE_HEADER_BYTES
                                                 ? sourceFile.subspan(SOURCE_HEADER_BYTES)
                                                 : std::span<const uint8_t>();
    const size_t available = samples.size() / 2;
    size_t next = 0;

    result.words.resize(table.wordCount);
    uint16_t *out = result.words.data();
    for (size_t i = 0; i + 1 < table.lines.size(); ++i) {
        const TableLine &line = table.lines[i];
        const uint64_t steps = stepsOfLine(table, i);
        const uint16_t fixed = packWord(channelKind, line.a, line.b, 0);
        if (!line.fromSource) {
            const uint16_t word = static_cast<uint16_t>(fixed | line.data);
            for (uint64_t s = 0; s < steps; ++s)
                *out++ = word;
            continue;
        }
        const uint64_t fromFile = std::min<uint64_t>(steps, available - next);
        const uint8_t *p = samples.data() + 2 * next;
        for (uint64_t s = 0; s < fromFile; ++s, p += 2)
            *out++ = static_cast<uint16_t>(fixed | ((p[0] | p[1] << 8) & 0x3FF));
        next += fromFile;
        for (uint64_t s = fromFile; s < steps; ++s)
            *out++ = fixed;
        result.missingSamples += steps - fromFile;
    }
    return result;
}

} // namespace framefiles

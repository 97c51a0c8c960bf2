// Fuzz entry for the timing-table parser and the conversion behind it: any text is either
// refused with a message naming the table and a line, or taken as a table whose lines keep
// their order and whose conversion yields exactly the words it promises.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framefiles/frame_conversion.h"
#include "framefiles/timing_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    framefiles::TimingTable table;
    std::string error;
    if (!framefiles::parseTimingTable(text, "fuzz.tbl", table, error)) {
        if (!error.starts_with("Ошибка в таблице \"fuzz.tbl\", строка "))
            __builtin_trap();
        return 0;
    }
    if (table.gridStep <= 0 || table.wordCount > framefiles::MAX_TABLE_WORDS)
        __builtin_trap();
    for (size_t i = 1; i < table.lines.size(); ++i)
        if (table.lines[i].time < table.lines[i - 1].time ||
            table.lines[i].lineNumber <= table.lines[i - 1].lineNumber)
            __builtin_trap();
    if (table.wordCount <= 1000000) {
        const uint8_t source[64] = {};
        const framefiles::ConversionResult r =
            framefiles::convertFrame(table, 2, std::span<const uint8_t>(source, sizeof source));
        if (r.words.size() != table.wordCount)
            __builtin_trap();
        for (uint16_t w : r.words)
            if ((w & 0xE000) != 0 || (w & 0x1000) == 0)
                __builtin_trap();
    }
    return 0;
}

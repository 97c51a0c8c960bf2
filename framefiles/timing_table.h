// Timing tables of the picture channels: the text files kru_m_1.tbl .. kru_m_3.tbl that lay
// a frame's samples out in time. A table names its grid step ("GRID SIZE") and, after the
// "PATTERN" header, one line per change of the signals:
//     <time in ns>> <A> <B> <DDD>
// where DDD is a 10-bit hexadecimal data value or begins with "X" (the data come from the
// source frame). A line beginning with ";" ends the table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace framefiles {

struct TableLine {
    int64_t time = 0;        // tenths of a nanosecond, truncated
    uint16_t a = 0;          // signal A (0/1)
    uint16_t b = 0;          // signal B (0/1)
    bool fromSource = false; // "X": the data are the next source samples
    uint16_t data = 0;       // 10-bit value of a fixed line
    int lineNumber = 0;      // 1-based line of the table text
};

struct TimingTable {
    int64_t gridStep = 0;         // tenths of a nanosecond, > 0
    std::vector<TableLine> lines; // data lines up to the end line, in order
    uint64_t wordCount = 0;       // words the whole table generates
    uint64_t sourceSamples = 0;   // source samples the "X" lines consume
};

// The most words one table may generate (the size of one output frame file, 256 MiB).
constexpr uint64_t MAX_TABLE_WORDS = uint64_t{1} << 27;

// Reads a table's text. On success fills table and returns true; otherwise returns false
// with error naming the table (tableName) and the line of the fault, nothing else changed.
bool parseTimingTable(std::string_view text, const std::string &tableName, TimingTable &table,
                      std::string &error);

// Steps that line i generates: (next time - its time) / grid step; the last line none.
uint64_t stepsOfLine(const TimingTable &table, size_t i);

} // namespace framefiles

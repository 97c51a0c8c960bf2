/*
 * Parses the text of a timing table into lines whose times are whole tenths. parseTimingTable()
 * searches in a fixed order: the word PATTERN, the grid step before it, the row that closes the
 * column header, then the data lines up to one that starts with ";". It fills a local table and
 * hands it over only on success; a failure sets the error text with a line number and leaves the
 * caller's table as it was. stepsOfLine() works out a line's word count again from the stored
 * times.
 */
#include "framefiles/timing_table.h"

#include <cstdio>

namespace framefiles {
namespace {

// The text split into lines, each without its line end, with its 1-based number.
struct Line {
    // A view into the text given to splitLines(), which must outlive the lines.
    std::string_view text;
    int number;
};

std::vector<Line> splitLines(std::string_view text)
{
    std::vector<Line> lines;
    int number = 1;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back({line, number++});
        // A last line without a line break has end at the text's size, so start passes it and the
        // loop stops. A final line break adds no empty line: "a\r\nb\n" gives "a" as 1 and "b" as
        // 2.
        start = end + 1;
    }
    return lines;
}

std::string_view trimRight(std::string_view s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A decimal number with an optional fraction, as tenths (the fraction truncated to one
// digit, which is "times ten, truncated" done exactly). Advances pos past the number.
// False when there is no digit or the number is too large to be a time.
bool readTenths(std::string_view s, size_t &pos, int64_t &tenths)
{
    constexpr int MAX_DIGITS = 15;
    int64_t whole = 0;
    int digits = 0;
    while (pos < s.size() && isDigit(s[pos])) {
        // Fifteen digits and the added tenth stay below 10^16, well inside int64_t. Leading zeros
        // count as digits too.
        if (++digits > MAX_DIGITS)
            return false;
        whole = whole * 10 + (s[pos++] - '0');
    }
    int fractionDigit = 0;
    bool fraction = false;
    // "12.57" gives 125, with the 7 skipped; ".5" gives 5 and "12." gives 120, but "." alone is
    // refused below.
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        if (pos < s.size() && isDigit(s[pos])) {
            fraction = true;
            fractionDigit = s[pos] - '0';
        }
        while (pos < s.size() && isDigit(s[pos]))
            ++pos;
    }
    if (digits == 0 && !fraction)
        return false;
    tenths = whole * 10 + fractionDigit;
    return true;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool skipBlanks(std::string_view s, size_t &pos)
{
    const size_t from = pos;
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t'))
        ++pos;
    // Tells whether at least one blank was passed, so that callers can insist on a separator.
    return pos > from;
}

bool readSignal(std::string_view s, size_t &pos, uint16_t &value)
{
    // The blank before the digit is required: in "> 10 2A7" the 1 is read as A, and B then fails
    // because no blank precedes the 0.
    if (!skipBlanks(s, pos) || pos >= s.size() || (s[pos] != '0' && s[pos] != '1'))
        return false;
    value = static_cast<uint16_t>(s[pos++] - '0');
    return true;
}

// "<time>> <A> <B> <DDD>" with DDD three hexadecimal digits up to 3FF or a word beginning
// with "X".
bool parseDataLine(std::string_view s, TableLine &line)
{
    size_t pos = 0;
    skipBlanks(s, pos);
    // The ">" must follow the number directly. The line "12.5> 1 0 2A7" gives time 125, a 1, b 0
    // and data 0x2A7.
    if (!readTenths(s, pos, line.time) || pos >= s.size() || s[pos] != '>')
        return false;
    ++pos;
    if (!readSignal(s, pos, line.a) || !readSignal(s, pos, line.b) || !skipBlanks(s, pos))
        return false;
    const std::string_view rest = trimRight(s.substr(pos));
    // A blank still inside rest means one field too many, and the line is refused.
    if (rest.empty() || rest.find_first_of(" \t") != std::string_view::npos)
        return false;
    // Only a capital X counts, and what follows it in the word is not looked at.
    if (rest[0] == 'X') {
        line.fromSource = true;
        line.data = 0;
        return true;
    }
    if (rest.size() != 3)
        return false;
    int value = 0;
    for (char c : rest) {
        const int digit = hexValue(c);
        if (digit < 0)
            return false;
        value = value * 16 + digit;
    }
    // Three hexadecimal digits reach FFF, but a word has only 10 data bits.
    if (value > 0x3FF)
        return false;
    line.fromSource = false;
    line.data = static_cast<uint16_t>(value);
    return true;
}

std::string fault(const std::string &tableName, int lineNumber, const std::string &what)
{
    // Only the part of bounded length goes through the fixed buffer; the table name, of any
    // length, is joined as a string.
    char head[64];
    std::snprintf(head, sizeof head, "\", строка %d: ", lineNumber);
    return "Ошибка в таблице \"" + tableName + head + what;
}

} // namespace

uint64_t stepsOfLine(const TimingTable &table, size_t i)
{
    // A line lasts until the time of the next, so the last one has no steps. The test of gridStep
    // keeps the division below from dividing by zero.
    if (i + 1 >= table.lines.size() || table.gridStep <= 0)
        return 0;
    // Times must not decrease, or the cast would make a huge count; parseTimingTable() refuses
    // such tables. A remainder is dropped: from 100 to 180 in steps of 25 gives 3.
    return static_cast<uint64_t>(table.lines[i + 1].time - table.lines[i].time) /
           static_cast<uint64_t>(table.gridStep);
}

bool parseTimingTable(std::string_view text, const std::string &tableName, TimingTable &table,
                      std::string &error)
{
    const std::vector<Line> lines = splitLines(text);
    // Faults about something absent up to the end name the last line, or 1 for an empty text.
    const int lastLine = lines.empty() ? 1 : lines.back().number;

    // The pattern header: the first line holding the word, then the row that closes the
    // column header ("]" in it, "%" at its end).
    size_t patternLine = lines.size();
    size_t patternColumn = 0;
    for (size_t i = 0; i < lines.size() && patternLine == lines.size(); ++i)
        if (size_t at = lines[i].text.find("PATTERN"); at != std::string_view::npos) {
            patternLine = i;
            patternColumn = at;
        }
    if (patternLine == lines.size()) {
        error = fault(tableName, lastLine, "нет слова \"PATTERN\"");
        return false;
    }

    // The grid step, somewhere before the pattern.
    int64_t gridStep = -1;
    int gridLine = 0;
    // -1 stands for "not found yet", which keeps a missing step apart from a step of 0. The
    // PATTERN line is searched too, but only up to the word.
    for (size_t i = 0; i <= patternLine && gridStep < 0; ++i) {
        std::string_view s = lines[i].text;
        if (i == patternLine)
            s = s.substr(0, patternColumn);
        const size_t at = s.find("GRID SIZE");
        if (at == std::string_view::npos)
            continue;
        gridLine = lines[i].number;
        size_t pos = at + 9 + 1; // the word and the one character after it
        int64_t tenths = 0;
        // Blanks are not skipped here: "GRID SIZE 2.5" gives 25, while a second blank before the
        // number is a fault.
        if (pos > s.size() || !readTenths(s, pos, tenths)) {
            error = fault(tableName, gridLine, "после \"GRID SIZE\" нет шага сетки");
            return false;
        }
        gridStep = tenths;
    }
    if (gridStep < 0) {
        error = fault(tableName, lines[patternLine].number, "нет \"GRID SIZE\" перед \"PATTERN\"");
        return false;
    }
    if (gridStep == 0) {
        error = fault(tableName, gridLine, "шаг сетки равен 0");
        return false;
    }

    size_t headerEnd = lines.size();
    // The closing row may be the PATTERN line itself; its first 7 characters from the word on are
    // the word and are cut off.
    for (size_t i = patternLine; i < lines.size(); ++i) {
        std::string_view s = lines[i].text;
        if (i == patternLine)
            s = s.substr(patternColumn + 7);
        s = trimRight(s);
        if (s.find(']') != std::string_view::npos && !s.empty() && s.back() == '%') {
            headerEnd = i;
            break;
        }
    }
    if (headerEnd == lines.size()) {
        error = fault(tableName, lines[patternLine].number,
                      "после \"PATTERN\" нет заголовка столбцов (строки с \"]\" и \"%\")");
        return false;
    }

    TimingTable parsed;
    parsed.gridStep = gridStep;
    bool ended = false;
    for (size_t i = headerEnd + 1; i < lines.size(); ++i) {
        // The ";" must be the first character. Lines after it are not read, while an empty line
        // before it fails as a data line.
        if (!lines[i].text.empty() && lines[i].text[0] == ';') {
            ended = true;
            break;
        }
        TableLine line;
        line.lineNumber = lines[i].number;
        if (!parseDataLine(lines[i].text, line)) {
            error = fault(tableName, line.lineNumber,
                          "строка не вида \"время> A B DDD\" (A, B: 0 или 1; DDD: 000..3FF "
                          "или X)");
            return false;
        }
        if (!parsed.lines.empty()) {
            const TableLine &previous = parsed.lines.back();
            if (line.time < previous.time) {
                error = fault(tableName, line.lineNumber, "время меньше, чем в предыдущей строке");
                return false;
            }
            const uint64_t steps =
                static_cast<uint64_t>(line.time - previous.time) / static_cast<uint64_t>(gridStep);
            // The steps belong to the previous line, whose length is known only now. They are
            // counted as in stepsOfLine(), so wordCount matches what convertStream() produces.
            parsed.wordCount += steps;
            if (previous.fromSource)
                parsed.sourceSamples += steps;
            // Tested at each line, so an oversized table is refused before convertFrame() reserves
            // memory by wordCount.
            if (parsed.wordCount > MAX_TABLE_WORDS) {
                error = fault(tableName, line.lineNumber,
                              "таблица задаёт больше слов, чем помещается в кадр");
                return false;
            }
        }
        parsed.lines.push_back(line);
    }
    if (!ended) {
        error = fault(tableName, lastLine, "нет строки \";\", которой кончается таблица");
        return false;
    }
    table = std::move(parsed);
    return true;
}

} // namespace framefiles

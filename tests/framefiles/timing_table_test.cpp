// Timing tables: what a table is taken as, and the tables that are refused with the table's
// name and the line of the fault.
#include <gtest/gtest.h>

#include <string>

#include "framefiles/timing_table.h"

namespace framefiles {
namespace {

const std::string HEADER = "% a template for the tests %\n"
                           "%GRID SIZE 200 ns ;%\n"
                           "PATTERN\n"
                           "%          D  %\n"
                           "%      A B ]  %\n";

TEST(TimingTable, TakesTheLinesUpToTheEndLine)
{
    TimingTable t;
    std::string error;
    // The spaces and the carriage return after 3FF, and the space after the closing semicolon,
    // must be tolerated; the text after that line is not parsed.
    ASSERT_TRUE(parseTimingTable(HEADER + "         0.0> 1 0 005\n"
                                          "       400.0> 0 1 XXX\n"
                                          "       600.0> 1 1 3FF \r\n"
                                          "; \n"
                                          "anything after the end\n",
                                 "t.tbl", t, error))
        << error;
    EXPECT_EQ(t.gridStep, 2000);
    ASSERT_EQ(t.lines.size(), 3u);
    EXPECT_EQ(t.lines[0].time, 0);
    EXPECT_EQ(t.lines[0].a, 1);
    EXPECT_EQ(t.lines[0].b, 0);
    EXPECT_FALSE(t.lines[0].fromSource);
    EXPECT_EQ(t.lines[0].data, 0x005);
    EXPECT_EQ(t.lines[0].lineNumber, 6);
    EXPECT_TRUE(t.lines[1].fromSource);
    EXPECT_EQ(t.lines[1].time, 4000);
    EXPECT_EQ(t.lines[2].data, 0x3FF);
    // Times 0, 4000 and 6000 on a grid of 2000 give 4000 / 2000 = 2 steps, then 2000 / 2000 = 1,
    // and 0 for the last line, which has no next time. The word count is their sum, and only the
    // XXX line, one step long, needs a source sample.
    EXPECT_EQ(stepsOfLine(t, 0), 2u);
    EXPECT_EQ(stepsOfLine(t, 1), 1u);
    EXPECT_EQ(stepsOfLine(t, 2), 0u);
    EXPECT_EQ(t.wordCount, 3u);
    EXPECT_EQ(t.sourceSamples, 1u);
}

TEST(TimingTable, TimesAndGridAreTenthsTruncated)
{
    TimingTable t;
    std::string error;
    ASSERT_TRUE(parseTimingTable("GRID SIZE=266.67 ns\nPATTERN ]%\n"
                                 "0.0> 0 0 000\n"
                                 "533.29> 0 0 000\n"
                                 "533.3> 0 0 000\n"
                                 "800.0> 0 0 000\n"
                                 ";\n",
                                 "t.tbl", t, error))
        << error;
    // Rounding would change the result as well as the stored values: 533.29 as 5333 over a grid of
    // 2667 would give one step for the first line instead of two.
    EXPECT_EQ(t.gridStep, 2666);
    EXPECT_EQ(t.lines[1].time, 5332);
    EXPECT_EQ(stepsOfLine(t, 0), 2u); // 5332 / 2666
    EXPECT_EQ(stepsOfLine(t, 1), 0u); // 1 tenth: less than a step
    EXPECT_EQ(stepsOfLine(t, 2), 1u); // 2667 tenths: one step
}

TEST(TimingTable, LinesWithTheSameTimeGiveNoWords)
{
    TimingTable t;
    std::string error;
    ASSERT_TRUE(parseTimingTable(HEADER + "0.0> 0 0 001\n0.0> 0 0 002\n200.0> 0 0 003\n;\n",
                                 "t.tbl", t, error));
    // The first two times are equal, so 0 / 2000 gives no step and the value 001 reaches no word;
    // the second line lasts until 200.0, one step.
    EXPECT_EQ(stepsOfLine(t, 0), 0u);
    EXPECT_EQ(stepsOfLine(t, 1), 1u);
}

TEST(TimingTable, ALineThatCrossesA10000ByteBlockIsReadWhole)
{
    // Comment lines before the pattern, so that the first data line straddles byte 10000.
    std::string padded = "GRID SIZE 200 ns\n";
    // The loop stops at 9917 bytes, which leaves room below 10000 for the pattern line and the
    // spaces; the count of spaces is unsigned and must not go below zero.
    while (padded.size() < 9900)
        padded += "% comment line before the pattern %\n";
    padded += "PATTERN ]%\n";
    // The pattern line ends at byte 9928, so 66 spaces bring the size to 9994 and the first 10000
    // bytes end in "0.0> 1". The rest of the line, with B and the data, falls into the next block.
    padded += std::string(10000 - padded.size() - 6, ' ') + "0.0> 1 1 2A5\n";
    // These two checks keep the test meaningful if the padding text is changed: the data line must
    // begin before byte 10000 and end after it.
    ASSERT_LT(padded.size() - 14, 10000u);
    ASSERT_GT(padded.size(), 10000u);
    padded += "1000.0> 0 0 000\n;\n";
    TimingTable t;
    std::string error;
    ASSERT_TRUE(parseTimingTable(padded, "t.tbl", t, error)) << error;
    ASSERT_EQ(t.lines.size(), 2u);
    EXPECT_EQ(t.lines[0].data, 0x2A5);
    EXPECT_EQ(t.lines[0].a, 1);
    // The next line is at 1000.0, so 10000 / 2000 = 5 steps; a time cut at the block edge would
    // give another count.
    EXPECT_EQ(stepsOfLine(t, 0), 5u);
}

struct RefusedTableCase {
    const char *name;
    std::string text;
    std::string error; // the whole message
    friend void PrintTo(const RefusedTableCase &c, std::ostream *os) { *os << c.name; }
};

class RefusedTable : public ::testing::TestWithParam<RefusedTableCase> {};

// A refusal must leave the caller's table untouched, so the grid is preset to a value that no
// case's text contains, and the lines must still be empty afterwards.
TEST_P(RefusedTable, NamesTheTableAndTheLine)
{
    TimingTable t;
    t.gridStep = 77; // what the caller had stays
    std::string error;
    EXPECT_FALSE(parseTimingTable(GetParam().text, "kru_m_1.tbl", t, error));
    EXPECT_EQ(error, GetParam().error);
    EXPECT_EQ(t.gridStep, 77);
    EXPECT_TRUE(t.lines.empty());
}

// The start shared by the expected messages; each case adds the line number and the reason, so a
// change of wording in the parser has to be made here too.
const std::string E = "Ошибка в таблице \"kru_m_1.tbl\", ";
const std::string FORM = "строка не вида \"время> A B DDD\" (A, B: 0 или 1; DDD: 000..3FF или X)";

INSTANTIATE_TEST_SUITE_P(
    Tables, RefusedTable,
    ::testing::Values(
        RefusedTableCase{"GridOfZero", "GRID SIZE 0 ns\nPATTERN ]%\n0.0> 0 0 000\n;\n",
                         E + "строка 1: шаг сетки равен 0"},
        RefusedTableCase{"GridOfZeroPointZeros", "\nGRID SIZE 0.00 ns\nPATTERN ]%\n;\n",
                         E + "строка 2: шаг сетки равен 0"},
        RefusedTableCase{"GridWithoutANumber", "GRID SIZE ns\nPATTERN ]%\n;\n",
                         E + "строка 1: после \"GRID SIZE\" нет шага сетки"},
        RefusedTableCase{"NoGridSize", "% no grid %\nPATTERN ]%\n0.0> 0 0 000\n;\n",
                         E + "строка 2: нет \"GRID SIZE\" перед \"PATTERN\""},
        RefusedTableCase{"GridSizeOnlyAfterThePattern", "PATTERN\n% ] %\nGRID SIZE 200\n;\n",
                         E + "строка 1: нет \"GRID SIZE\" перед \"PATTERN\""},
        RefusedTableCase{"NoPattern", "GRID SIZE 200 ns\n0.0> 0 0 000\n;\n",
                         E + "строка 3: нет слова \"PATTERN\""},
        RefusedTableCase{"EmptyText", "", E + "строка 1: нет слова \"PATTERN\""},
        RefusedTableCase{"NoColumnHeader", "GRID SIZE 200 ns\nPATTERN\n% D %\n0.0> 0 0 000\n",
                         E + "строка 2: после \"PATTERN\" нет заголовка столбцов (строки с \"]\" и "
                             "\"%\")"},
        RefusedTableCase{"SignalNotABit", HEADER + "0.0> 2 0 000\n;\n", E + "строка 6: " + FORM},
        RefusedTableCase{"DataAbove10Bits", HEADER + "0.0> 0 0 400\n;\n", E + "строка 6: " + FORM},
        RefusedTableCase{"DataOfTwoDigits", HEADER + "0.0> 0 0 12\n;\n", E + "строка 6: " + FORM},
        RefusedTableCase{"NoArrow", HEADER + "0.0> 0 0 000\n200.0 0 0 000\n;\n",
                         E + "строка 7: " + FORM},
        RefusedTableCase{"BlankLine", HEADER + "0.0> 0 0 000\n\n;\n", E + "строка 7: " + FORM},
        RefusedTableCase{"ExtraWord", HEADER + "0.0> 0 0 000 7\n;\n", E + "строка 6: " + FORM},
        RefusedTableCase{"TimeTooLarge", HEADER + "1234567890123456.0> 0 0 000\n;\n",
                         E + "строка 6: " + FORM},
        RefusedTableCase{"TimeGoesBackwards",
                         HEADER + "0.0> 0 0 000\n400.0> 0 0 000\n399.9> 0 0 000\n;\n",
                         E + "строка 8: время меньше, чем в предыдущей строке"},
        RefusedTableCase{"NoEndLine", HEADER + "0.0> 0 0 000\n200.0> 0 0 000\n",
                         E + "строка 7: нет строки \";\", которой кончается таблица"},
        RefusedTableCase{"TooManyWords",
                         "GRID SIZE 0.1\nPATTERN ]%\n0.0> 0 0 000\n99999999999.0> 0 0 000\n;\n",
                         E + "строка 4: таблица задаёт больше слов, чем помещается в кадр"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace framefiles

// Reading VCD files into the forming image: sampling, lost changes, undriven values,
// vectors, names, and every malformed file refused with its line and the image untouched.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "datafiles/channel_data.h"
#include "datafiles/vcd_reader.h"
#include "tests/datafiles/vcd_test_support.h"

namespace data_test {
namespace {

// Half its bits are set, and the mask gets the complement, so writing all zeros or all ones to
// either array changes what was there.
constexpr std::uint64_t BEFORE = 0x5555AAAA5555AAAAull;

class VcdRead : public VcdFolder {
protected:
    // Fills as many periods as imageUntouched() compares, so the two loop limits belong together.
    void SetUp() override
    {
        VcdFolder::SetUp();
        for (int e = 0; e < 64; ++e) {
            setWord64(dirData[1].data, e, BEFORE);
            setWord64(formMask, e, ~BEFORE);
        }
    }
    // The period is in seconds; 0 gives one period per time unit of the file. The channels are
    // those offered to the wires, by name or else in list order.
    VcdImportResult import(const std::string &text, double period = 0,
                           const std::vector<int> &channels = {0, 1, 2, 3})
    {
        write("in.vcd", text);
        return ImportVcd(path("in.vcd"), channels, period);
    }
    // The channel's values over the periods: '0', '1' or 'Z'.
    static std::string channel(int n, int periods)
    {
        // The mask is asked first: a cleared bit gives 'Z' whatever the data bit holds. Channels
        // count from 0 here, so channel(2, 4) reads bit 2 of periods 0 to 3.
        std::string values;
        for (int e = 0; e < periods; ++e) {
            if (((word64(formMask, e) >> n) & 1) == 0)
                values += 'Z';
            else
                values += ((word64(dirData[1].data, e) >> n) & 1) ? '1' : '0';
        }
        return values;
    }
    static bool imageUntouched()
    {
        for (int e = 0; e < 64; ++e)
            if (word64(dirData[1].data, e) != BEFORE || word64(formMask, e) != ~BEFORE)
                return false;
        return true;
    }
};

// 64 variables of 65,536 bits each, then one more bit than an import looks at.
std::string tooManyBits()
{
    std::string text;
    for (int i = 0; i < 64; ++i)
        text += "$var wire 65536 w" + std::to_string(i) + " v" + std::to_string(i) + " $end\n";
    return text + "$var wire 1 ! last $end\n$enddefinitions $end\n";
}

const std::string TWO_WIRES = "$timescale 1 ns $end\n"
                              "$scope module top $end\n"
                              "$var wire 1 ! a $end\n"
                              "$var wire 1 \" b $end\n"
                              "$upscope $end\n"
                              "$enddefinitions $end\n";

TEST_F(VcdRead, SamplesAtThePeriodAndCountsTheChangesNoSampleSees)
{
    // a: 0, a glitch to 1 at 5 gone at 7; b: 1 at 13, seen at 20.
    const VcdImportResult r =
        import(TWO_WIRES + "#0\n$dumpvars\n0!\n0\"\n$end\n#5\n1!\n#7\n0!\n#13\n1\"\n#30\n", 10e-9);
    // Samples fall at 0, 10 and 20; the bare #30 closes the dump and gets no sample. The rise of a
    // at 5 is overwritten at 7, before the sample at 10, which makes one lost change.
    ASSERT_EQ(r.status, VcdReadStatus::Ok) << vcdMessage(r);
    EXPECT_EQ(r.periods, 3);
    EXPECT_EQ(r.lostChanges, 1);
    EXPECT_EQ(channel(0, 3), "000");
    EXPECT_EQ(channel(1, 3), "001");
    // A successful import still has a message when changes were lost; the status stays Ok.
    EXPECT_EQ(vcdMessage(r), "Изменения сигналов между отсчётами периода потеряны: 1");
    // Channels without a wire keep what they had.
    EXPECT_EQ(word64(dirData[1].data, 0) & ~3ull, BEFORE & ~3ull);
}

TEST_F(VcdRead, TheLastChangeEndsTheDumpWhenNoEndFollows)
{
    // The dump ends with a change, not with a bare timestamp, so time 10 gets a sample of its own:
    // 0 and 10 make two periods.
    const std::string text = TWO_WIRES + "#0\n0!\n1\"\n#10\n1!\n";
    VcdImportResult r = import(text, 10e-9);
    ASSERT_EQ(r.status, VcdReadStatus::Ok);
    EXPECT_EQ(r.periods, 2);
    EXPECT_EQ(r.lostChanges, 0);
    EXPECT_EQ(channel(0, 2), "01");
    // At 4 ns the samples fall at 0, 4 and 8: the change at 10 is lost.
    r = import(text, 4e-9);
    ASSERT_EQ(r.status, VcdReadStatus::Ok);
    EXPECT_EQ(r.periods, 3);
    EXPECT_EQ(r.lostChanges, 1);
    EXPECT_EQ(channel(0, 3), "000");
}

TEST_F(VcdRead, OnePeriodPerTimeUnitWithoutAPeriod)
{
    // Times 0 to 4 give five periods, #5 being the end. Spaces separate tokens as well as line
    // ends do, and a value holds until its wire's next change.
    const VcdImportResult r = import(TWO_WIRES + "#0 1! 0\" #2 0! #3 1\" #5", 0);
    ASSERT_EQ(r.status, VcdReadStatus::Ok);
    EXPECT_EQ(r.periods, 5);
    EXPECT_EQ(channel(0, 5), "11000");
    EXPECT_EQ(channel(1, 5), "00011");
}

TEST_F(VcdRead, UnknownAndHighImpedanceLeaveTheChannelUndriven)
{
    // b has no value before 2: undriven like x.
    const VcdImportResult r = import(TWO_WIRES + "#0\nx!\n#1\n1!\n#2\nZ!\n0\"\n#3\nX\"\nz\"\n#4");
    ASSERT_EQ(r.status, VcdReadStatus::Ok);
    EXPECT_EQ(channel(0, 4), "Z1ZZ");
    EXPECT_EQ(channel(1, 4), "ZZ0Z");
    for (int e = 0; e < 4; ++e)
        EXPECT_EQ(word64(dirData[1].data, e) & 3u & ~word64(formMask, e), 0u)
            << "an undriven channel reads as data 0";
}

TEST_F(VcdRead, VectorsSplitIntoBitsAndExtendAsTheStandardSays)
{
    // The code of the bus is #, the character that also begins a timestamp: after a vector value
    // the next token is taken as the code, while #1 is a time.
    const VcdImportResult r = import("$timescale 1 us $end\n"
                                     "$var wire 3 # bus [2:0] $end\n"
                                     "$var real 64 % level $end\n"
                                     "$enddefinitions $end\n"
                                     "#0 b101 # r1.5 %\n#1 b1 #\n#2 bz #\n#3 bx1 #\n#4\n",
                                     1e-6);
    ASSERT_EQ(r.status, VcdReadStatus::Ok) << vcdMessage(r);
    // The real variable is read over and gets no entry. The bus is listed from its highest bit, so
    // bus[2] falls on channel 0.
    EXPECT_EQ(r.wires, (std::vector<std::string>{"bus[2]", "bus[1]", "bus[0]"}));
    // Short values are filled up on the left: b1 becomes 001, bz becomes zzz and bx1 becomes xx1,
    // so in period 3 bus[0] alone is driven.
    EXPECT_EQ(channel(0, 4), "10ZZ"); // bus[2]
    EXPECT_EQ(channel(1, 4), "00ZZ"); // bus[1]
    EXPECT_EQ(channel(2, 4), "11Z1"); // bus[0]
}

TEST_F(VcdRead, WiresFindTheirChannelsByNameAndTheRestInOrder)
{
    // The wire Strob has to find this channel although its name is in Cyrillic letters.
    std::snprintf(dirData[1].channelName[2], CHANNEL_NAME_SIZE, "%s", "Строб");
    std::snprintf(dirData[1].channelName[5], CHANNEL_NAME_SIZE, "%s", "clk");
    std::snprintf(dirData[1].channelName[7], CHANNEL_NAME_SIZE, "%s", "Line 8");
    const VcdImportResult r = import("$var wire 1 a other $end\n"
                                     "$var wire 1 b clk $end\n"
                                     "$var wire 1 c Strob $end\n"
                                     "$enddefinitions $end\n"
                                     "#0 1a 0b 1c #1 0a 1b 0c #2",
                                     0, {7, 5, 2});
    ASSERT_EQ(r.status, VcdReadStatus::Ok);
    // clk and Strob find channels 5 and 2; the wire named other has no namesake and gets channel
    // 7, the one left over.
    EXPECT_EQ(r.matchedByName, 2);
    EXPECT_EQ(r.wireChannel, (std::vector<int>{7, 5, 2}));
    EXPECT_EQ(channel(5, 2), "01");
    EXPECT_EQ(channel(2, 2), "10");
    EXPECT_EQ(channel(7, 2), "10");
}

TEST_F(VcdRead, OneBitOfAVectorFindsTheChannelOfItsName)
{
    std::snprintf(dirData[1].channelName[3], CHANNEL_NAME_SIZE, "%s", "bus[1]");
    const VcdImportResult r = import("$var wire 1 ! a $end\n"
                                     "$var wire 3 # bus [2:0] $end\n"
                                     "$enddefinitions $end\n"
                                     "#0 1! b010 # #1",
                                     0, {3, 4});
    ASSERT_EQ(r.status, VcdReadStatus::Ok);
    // By order alone a would take channel 3. The name bus[1] claims it, so a goes to 4; bus[2] and
    // bus[0] find no channel left and are missing from the list.
    EXPECT_EQ(r.wires, (std::vector<std::string>{"a", "bus[1]"}));
    EXPECT_EQ(r.wireChannel, (std::vector<int>{4, 3}));
    EXPECT_EQ(channel(3, 1), "1");
    EXPECT_EQ(channel(4, 1), "1");
}

TEST_F(VcdRead, AliasesDumpsCommentsAndLineEndsOfOtherProducers)
{
    // The first 1! stands before any timestamp and counts from time 0. The x inside $dumpoff is
    // taken as a change, giving Z in period 2, and the 0 after $dumpon drives again in period 3.
    const VcdImportResult r = import("$date today $end\r\n$version sim $end\r\n"
                                     "$timescale 100ps $end\r\n"
                                     "$scope module a $end $scope module b $end\r\n"
                                     "$var reg 1 ! q $end $var wire 1 ! q_alias $end\r\n"
                                     "$upscope $end $upscope $end\r\n"
                                     "$enddefinitions $end\r\n"
                                     "1!\r\n$comment between $end\r\n#2\r\n$dumpoff\r\nx!\r\n"
                                     "$end\r\n#3\r\n$dumpon\r\n0!\r\n$end\r\n#4\r\n",
                                     100e-12);
    ASSERT_EQ(r.status, VcdReadStatus::Ok) << vcdMessage(r);
    // Both variables share the code !, so each change reaches two channels. The scopes a and b do
    // not enter the names.
    EXPECT_EQ(r.wires, (std::vector<std::string>{"q", "q_alias"}));
    EXPECT_EQ(channel(0, 4), "11Z0");
    EXPECT_EQ(channel(1, 4), "11Z0");
}

struct BadFile {
    // Becomes the test's name through the lambda at the end of the table, so it has to be unique
    // and made of letters, digits and underscores.
    const char *name;
    std::string text;
    VcdReadStatus status;
    long long line;
    // In character_cut_by_the_quote the quoted token ends after 40 bytes: 39 times b and the first
    // byte of a two-byte letter, which is then written as \xD0 instead of half a character.
    std::string message;
};

class VcdBadFile : public VcdRead, public ::testing::WithParamInterface<BadFile> {};

TEST_P(VcdBadFile, IsRefusedWithItsLineAndTheImageStaysAsItWas)
{
    const BadFile &c = GetParam();
    // TWO_WIRES counts in 1 ns, so at this period a timestamp equals its period number.
    const VcdImportResult r = import(c.text, 1e-9);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.line, c.line);
    EXPECT_EQ(vcdMessage(r), c.message);
    EXPECT_TRUE(imageUntouched());
}

INSTANTIATE_TEST_SUITE_P(
    Table, VcdBadFile,
    ::testing::Values(
        BadFile{"no_wires", "$timescale 1 ns $end\n$enddefinitions $end\n#0\n",
                VcdReadStatus::NoWires, 2, "В файле VCD нет ни одного сигнала"},
        BadFile{"only_real", "$var real 64 ! v $end\n$enddefinitions $end\n#0 r1 !\n",
                VcdReadStatus::NoWires, 2, "В файле VCD нет ни одного сигнала"},
        BadFile{"var_missing_field", "$timescale 1 ns $end\n$var wire 1 ! $end\n",
                VcdReadStatus::BadVar, 2, "Строка 2: неверное описание сигнала $var"},
        BadFile{"var_bad_size", "\n\n$var wire one ! a $end\n$enddefinitions $end\n",
                VcdReadStatus::BadVar, 3, "Строка 3: неверное описание сигнала $var"},
        BadFile{"var_zero_size", "$var wire 0 ! a $end\n$enddefinitions $end\n",
                VcdReadStatus::BadVar, 1, "Строка 1: неверное описание сигнала $var"},
        BadFile{"var_unclosed", "$var wire 1 ! a\n$enddefinitions\n", VcdReadStatus::BadVar, 1,
                "Строка 1: неверное описание сигнала $var"},
        BadFile{"var_two_widths", "$var wire 1 ! a $end\n$var wire 2 ! b $end\n",
                VcdReadStatus::BadVar, 2, "Строка 2: неверное описание сигнала $var"},
        // Bounds beyond a 32-bit index: no width or bit name is computed from them.
        BadFile{"var_bound_overflow",
                "$var wire 4 # bus [99999999999999999999:0] $end\n$enddefinitions $end\n",
                VcdReadStatus::BadVar, 1, "Строка 1: неверное описание сигнала $var"},
        BadFile{"var_bounds_span_overflow",
                "\n$var wire 4 # bus [9223372036854775807:-9223372036854775807] $end\n",
                VcdReadStatus::BadVar, 2, "Строка 2: неверное описание сигнала $var"},
        BadFile{"too_many_wire_bits", tooManyBits(), VcdReadStatus::BadVar, 65,
                "Строка 65: неверное описание сигнала $var"},
        BadFile{"no_enddefinitions", "$var wire 1 ! a $end\n$upscope $end\n\n",
                VcdReadStatus::NoEndDefinitions, 3,
                "Строка 3: файл VCD кончился без $enddefinitions"},
        BadFile{"values_in_definitions", "$var wire 1 ! a $end\n#0\n1!\n",
                VcdReadStatus::Unexpected, 2, "Строка 2: неожиданное «#0» в описании сигналов"},
        BadFile{"binary_in_definitions", "\x89PNG\r\n\x1a\n", VcdReadStatus::Unexpected, 1,
                "Строка 1: неожиданное «\\x89PNG» в описании сигналов"},
        BadFile{"character_cut_by_the_quote", TWO_WIRES + "#0\n" + std::string(39, 'b') + "ж!\n",
                VcdReadStatus::BadValue, 8,
                "Строка 8: неверное значение «" + std::string(39, 'b') + "\\xD0»"},
        BadFile{"bad_timescale", "$timescale 3 ns $end\n$var wire 1 ! a $end\n",
                VcdReadStatus::BadTimescale, 1, "Строка 1: неверный $timescale «3ns»"},
        BadFile{"time_backwards", TWO_WIRES + "#0\n1!\n#10\n0!\n#9\n1!\n",
                VcdReadStatus::TimeBackwards, 11, "Строка 11: время идёт назад («#9»)"},
        BadFile{"bad_timestamp", TWO_WIRES + "#0\n1!\n#1e3\n", VcdReadStatus::BadTimestamp, 9,
                "Строка 9: неверная отметка времени «#1e3»"},
        BadFile{"timestamp_overflow", TWO_WIRES + "#0 1! #99999999999999999999\n",
                VcdReadStatus::BadTimestamp, 7,
                "Строка 7: неверная отметка времени «#99999999999999999999»"},
        BadFile{"unknown_identifier", TWO_WIRES + "#0\n1!\n0?\n", VcdReadStatus::UnknownIdentifier,
                9, "Строка 9: неизвестный идентификатор сигнала «?»"},
        BadFile{"unknown_vector_identifier", TWO_WIRES + "#0\nb1\n\n%\n",
                VcdReadStatus::UnknownIdentifier, 10,
                "Строка 10: неизвестный идентификатор сигнала «%»"},
        BadFile{"bad_scalar", TWO_WIRES + "#0\nq!\n", VcdReadStatus::BadValue, 8,
                "Строка 8: неверное значение «q!»"},
        BadFile{"bad_vector", TWO_WIRES + "#0\nb102 !\n", VcdReadStatus::BadValue, 8,
                "Строка 8: неверное значение «b102»"},
        BadFile{"value_without_code", TWO_WIRES + "#0\n1\n", VcdReadStatus::BadValue, 8,
                "Строка 8: неверное значение «1»"},
        BadFile{"no_values", TWO_WIRES + "#0\n#100\n", VcdReadStatus::NoValues, 8,
                "В файле VCD нет ни одного значения сигналов"},
        BadFile{"more_periods_than_ram", TWO_WIRES + "#0 1! #2097153\n",
                VcdReadStatus::TooManyPeriods, 0,
                "В файле VCD 2097153 периодов, ОЗУ формирователя вмещает 2097152"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(VcdRead, TheWholeRamIsTakenAndOnePeriodMoreIsNot)
{
    // The end timestamp is not sampled: #2097152 gives periods 0 to 2097151, exactly the full RAM.
    VcdImportResult r = import(TWO_WIRES + "#0 1! #2097152\n", 1e-9);
    ASSERT_EQ(r.status, VcdReadStatus::Ok);
    EXPECT_EQ(r.periods, MAX_PERIODS);
    // Timestamps near the top of 64 bits at a small period: counted, not stored or looped.
    r = import(TWO_WIRES + "#0 1! #18446744073709551615\n", 1e-9);
    // This timestamp, 2^64 - 1, still fits 64 bits, so the refusal is about the number of periods;
    // the table's 99999999999999999999 does not fit and is a bad timestamp instead.
    EXPECT_EQ(r.status, VcdReadStatus::TooManyPeriods);
}

// A sink takes the periods instead of the image, in runs as they are read: over more runs
// than one, each period as the image takes it without a sink, the image left as it was.
TEST_F(VcdRead, ASinkTakesThePeriodsInsteadOfTheImage)
{
    struct Periods : VcdPeriodSink {
        void wires(const VcdImportResult &) override {}
        void periods(const std::uint64_t *d, const std::uint64_t *m, std::size_t count) override
        {
            // Appending keeps index e equal to period e, however the reader divides the file into
            // runs.
            data.insert(data.end(), d, d + count);
            driven.insert(driven.end(), m, m + count);
        }
        std::vector<std::uint64_t> data, driven;
    } sink;
    constexpr int PERIODS = 10000;
    std::string text = TWO_WIRES;
    // Wire a gets a value at each time. Wire b turns undriven at multiples of 7, goes to 0 at
    // other multiples of 5 and holds in between: 0 at 5 and 6, x from 7 to 9, 0 from 10. The
    // change at 9999 makes that time a period too, 10,000 in all.
    for (int e = 0; e < PERIODS; ++e)
        text += "#" + std::to_string(e) + "\n" + (e % 3 ? "1!" : "0!") + "\n" +
                (e % 7 == 0   ? "x\"\n"
                 : e % 5 == 0 ? "0\"\n"
                              : "");
    write("in.vcd", text);
    // The import into the sink has to come first, while the image still holds the pattern; the
    // plain import below overwrites it and then serves as the reference.
    const VcdImportResult r = ImportVcd(path("in.vcd"), {0, 1}, 0, nullptr, &sink);
    ASSERT_EQ(r.status, VcdReadStatus::Ok);
    EXPECT_EQ(r.periods, PERIODS);
    EXPECT_TRUE(imageUntouched());
    ASSERT_EQ(import(text, 0, {0, 1}).status, VcdReadStatus::Ok);
    ASSERT_EQ(sink.data.size(), static_cast<std::size_t>(PERIODS));
    ASSERT_EQ(sink.driven.size(), static_cast<std::size_t>(PERIODS));
    for (int e = 0; e < PERIODS; ++e) {
        SCOPED_TRACE(e);
        // The image words are cut to bits 0 and 1 because the other channels keep their old
        // contents; the sink's words are compared whole, so their other bits must be 0.
        EXPECT_EQ(sink.driven[e], word64(formMask, e) & 3);
        EXPECT_EQ(sink.data[e], word64(dirData[1].data, e) & 3);
    }
}

TEST_F(VcdRead, FilesThatCannotBeReadSayWhy)
{
    VcdImportResult r = ImportVcd(path("missing.vcd"), {0}, 0);
    EXPECT_EQ(r.status, VcdReadStatus::OpenFailed);
    EXPECT_EQ(vcdMessage(r), "Ошибка при открытии файла!");
    // A folder, a named pipe with no writer, a device: not regular files, refused at once.
    ASSERT_EQ(::mkfifo(path("pipe.vcd").c_str(), 0600), 0);
    // Opening a pipe for reading normally waits for a writer, and /dev/zero never ends, so a
    // reader that did not look at the kind of file would hang here.
    for (const std::string &other : {dir.string(), path("pipe.vcd"), std::string("/dev/zero")}) {
        r = ImportVcd(other, {0}, 0);
        EXPECT_EQ(r.status, VcdReadStatus::OpenFailed) << other;
        EXPECT_EQ(vcdMessage(r), "Ошибка при открытии файла!");
    }
    EXPECT_TRUE(imageUntouched());
}

} // namespace
} // namespace data_test

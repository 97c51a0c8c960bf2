// The fail log and the delay search over the image: a registration that is the formed data
// late by a known delay with known flipped bits must give back exactly that delay and exactly
// those fails; bits forming does not drive never fail; folding, context and the limit.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "data_test_support.h"
#include "datafiles/channel_data.h"
#include "datafiles/delay_search.h"
#include "datafiles/fail_log.h"
#include "datafiles/fail_log_writer.h"

namespace {

using data_test::setPackets;

void setPeriod(std::uint32_t *words, std::int64_t row, std::uint64_t bits)
{
    words[2 * row] = static_cast<std::uint32_t>(bits);
    words[2 * row + 1] = static_cast<std::uint32_t>(bits >> 32);
}

std::uint64_t period(const std::uint32_t *words, std::int64_t row)
{
    return std::uint64_t{words[2 * row]} | (std::uint64_t{words[2 * row + 1]} << 32);
}

std::vector<ChannelPair> identityPairs()
{
    std::vector<ChannelPair> pairs;
    for (int n = 0; n < CHANNELS; ++n)
        pairs.push_back({n, n});
    return pairs;
}

// A cell of the log: registration row (0-based) and pair index.
using Cell = std::pair<std::int64_t, int>;

std::set<Cell> loggedFails(const FailLog &log)
{
    std::set<Cell> cells;
    for (const FailRecord &r : log.records)
        if (r.kind == RecordKind::Fail)
            for (std::uint64_t f = r.fails(); f != 0; f &= f - 1)
                cells.insert({r.row, std::countr_zero(f)});
    return cells;
}

class FailLogImage : public ::testing::Test {
protected:
    // Both directions one packet of `periods` periods; forming random with every bit driven
    // but channel 64 of every 7th period; registration row r holds forming period r - delay
    // (outside the forming data: random).
    void loopback(std::int64_t periods, int delay, std::uint32_t seed = 1)
    {
        setPackets(DIR_FORMING, {{static_cast<std::uint32_t>(periods), 1}});
        setPackets(DIR_REGISTRATION, {{static_cast<std::uint32_t>(periods), 1}});
        std::mt19937_64 random(seed);
        for (std::int64_t e = 0; e < periods; ++e) {
            setPeriod(dirData[DIR_FORMING].data, e, random());
            setPeriod(formMask, e, e % 7 == 0 ? ~(std::uint64_t{1} << 63) : ~std::uint64_t{0});
        }
        for (std::int64_t r = 0; r < periods; ++r) {
            const std::int64_t e = r - delay;
            setPeriod(dirData[DIR_REGISTRATION].data, r,
                      e >= 0 && e < periods ? period(dirData[DIR_FORMING].data, e) : random());
        }
    }
    void flip(std::int64_t row, int channel)
    {
        std::uint32_t *words = dirData[DIR_REGISTRATION].data;
        words[2 * row + channel / 32] ^= 1u << (channel % 32);
    }
};

TEST_F(FailLogImage, TheSearchFindsTheDelaySetAndTheLogHoldsExactlyTheInjectedFails)
{
    constexpr std::int64_t PERIODS = 5000;
    // Registration rows and 0-based channels flipped; channel 63 in a period divisible by 7 is
    // not driven there, so a flip of it is no fail.
    const std::vector<std::vector<Cell>> errorLists = {
        {},
        {{700, 0}},
        {{100, 5}, {101, 5}, {2000, 63}, {2001, 63}, {4899, 31}, {4899, 32}},
    };
    for (int delay : {-64, -1, 0, 3, 64}) {
        for (const std::vector<Cell> &errors : errorLists) {
            SCOPED_TRACE(testing::Message()
                         << "delay " << delay << ", " << errors.size() << " errors");
            loopback(PERIODS, delay);
            std::set<Cell> expected;
            for (const auto &[row, channel] : errors) {
                flip(row, channel);
                const bool driven = !(channel == 63 && (row - delay) % 7 == 0);
                if (driven)
                    expected.insert({row, channel});
            }
            const DelaySearch search = FindDelay(1, MAX_PERIODS, identityPairs(), 64);
            EXPECT_EQ(search.best.delay, delay);
            EXPECT_EQ(search.best.fails, static_cast<std::int64_t>(expected.size()));
            for (const PairDelayFit &p : search.pairs)
                EXPECT_EQ(p.fit.delay, delay) << "pair " << p.pair.forming + 1;
            FailLogOptions options;
            options.pairs = identityPairs();
            options.delay = delay;
            const FailLog log = BuildFailLog(options);
            EXPECT_EQ(loggedFails(log), expected);
            EXPECT_EQ(log.fails, static_cast<std::int64_t>(expected.size()));
            EXPECT_EQ(log.passed(), expected.empty());
            EXPECT_EQ(log.periodsCompared, PERIODS - std::abs(delay));
            EXPECT_EQ(log.firstFailingRow, expected.empty() ? -1 : expected.begin()->first);
        }
    }
}

TEST_F(FailLogImage, PairsAcrossChannelsAndTheComparisonsRangeAreThoseSearchedAndLogged)
{
    // Forming 1..4 against registration 33..36, rows 51..150 (cycles 2 and 3); the
    // registration packet of 50 periods repeats 3 times, forming holds it once.
    setPackets(DIR_FORMING, {{50, 1}});
    setPackets(DIR_REGISTRATION, {{50, 3}});
    std::mt19937_64 random(5);
    for (int e = 0; e < 50; ++e) {
        setPeriod(dirData[DIR_FORMING].data, e, random() & 0xF);
        setPeriod(formMask, e, ~std::uint64_t{0});
    }
    // Late by 2: row r holds forming's period (r - 2) mod 50 on channels 33..36.
    for (int r = 0; r < 150; ++r)
        setPeriod(dirData[DIR_REGISTRATION].data, r,
                  period(dirData[DIR_FORMING].data, ((r - 2) % 50 + 50) % 50) << 32);
    flip(77, 34); // pair 3 (forming channel 3)
    const std::vector<ChannelPair> pairs = {{0, 32}, {1, 33}, {2, 34}, {3, 35}};
    const DelaySearch search = FindDelay(51, 100, pairs, 8);
    EXPECT_EQ(search.best.delay, 2);
    EXPECT_EQ(search.best.fails, 1);
    EXPECT_EQ(search.byDelay.size(), 17u);
    FailLogOptions options;
    options.start = 51;
    options.count = 100;
    options.pairs = pairs;
    options.delay = 2;
    const FailLog log = BuildFailLog(options);
    EXPECT_EQ(log.periodsCompared, 98); // rows 149 and 150 would read past the table
    ASSERT_EQ(log.records.size(), 1u);
    const FailRecord &r = log.records[0];
    EXPECT_EQ(r.row, 77);
    EXPECT_EQ(r.entry, 25); // the comparison stands at row 76: cycle 2, period 26
    EXPECT_EQ(r.packet, 1);
    EXPECT_EQ(r.cycle, 2);
    EXPECT_EQ(r.period, 26);
    EXPECT_EQ(r.fails(), 0b0100u);
    EXPECT_EQ(log.pairs[2].fails, 1);
    EXPECT_EQ(log.pairs[2].firstRow, 77);
    EXPECT_EQ(log.pairs[0].firstRow, -1);
}

TEST_F(FailLogImage, FoldingContextAndTheLimitShapeTheRecords)
{
    loopback(100, 0);
    // Rows 10..12 fail alike on channel 1 (stuck at 0), row 13 on channel 2, rows 40 and 80
    // on channel 1.
    for (int row : {10, 11, 12, 13, 40, 80})
        setPeriod(dirData[DIR_FORMING].data, row, period(dirData[DIR_FORMING].data, row) | 1);
    for (int row : {10, 11, 12, 40, 80})
        setPeriod(dirData[DIR_REGISTRATION].data, row,
                  period(dirData[DIR_FORMING].data, row) & ~std::uint64_t{1});
    flip(13, 1);
    struct Case {
        bool fold;
        int context;
        std::int64_t limit;
        // (kind, row 0-based, count) of each record
        std::vector<std::tuple<RecordKind, std::int64_t, std::int64_t>> records;
        std::int64_t failRecords;
    };
    const auto F = RecordKind::Fail, C = RecordKind::Context;
    const Case cases[] = {
        {false, 0, -1, {{F, 10, 1}, {F, 11, 1}, {F, 12, 1}, {F, 13, 1}, {F, 40, 1}, {F, 80, 1}}, 6},
        {true, 0, -1, {{F, 10, 3}, {F, 13, 1}, {F, 40, 1}, {F, 80, 1}}, 4},
        {true,
         2,
         -1,
         {{C, 8, 1},
          {C, 9, 1},
          {F, 10, 3},
          {F, 13, 1},
          {C, 14, 1},
          {C, 15, 1},
          {C, 38, 1},
          {C, 39, 1},
          {F, 40, 1},
          {C, 41, 1},
          {C, 42, 1},
          {C, 78, 1},
          {C, 79, 1},
          {F, 80, 1},
          {C, 81, 1},
          {C, 82, 1}},
         4},
        {true, 1, 2, {{C, 9, 1}, {F, 10, 3}, {F, 13, 1}, {C, 14, 1}}, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "fold " << c.fold << ", context " << c.context << ", limit " << c.limit);
        FailLogOptions options;
        options.pairs = identityPairs();
        options.fold = c.fold;
        options.context = c.context;
        options.limit = c.limit;
        const FailLog log = BuildFailLog(options);
        std::vector<std::tuple<RecordKind, std::int64_t, std::int64_t>> got;
        for (const FailRecord &r : log.records)
            got.push_back({r.kind, r.row, r.count});
        EXPECT_EQ(got, c.records);
        EXPECT_EQ(log.failRecords, c.failRecords);
        EXPECT_EQ(log.fails, 6); // every failing cell counts, kept or folded
        EXPECT_EQ(log.failingPeriods, 6);
        EXPECT_EQ(RecordsWrittenText(log), std::to_string(log.failRecordsKept) + " of " +
                                               std::to_string(c.failRecords) + " written");
    }
}

TEST_F(FailLogImage, ARecordGivesEachPairsBitsAndTheFileFormatsCarryThem)
{
    loopback(20, 0);
    setPeriod(dirData[DIR_FORMING].data, 4, 0b0011);
    setPeriod(formMask, 4, 0b1011); // channel 3 not driven
    setPeriod(dirData[DIR_REGISTRATION].data, 4, 0b0110);
    FailLogOptions options;
    options.pairs = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    const FailLog log = BuildFailLog(options);
    ASSERT_EQ(log.records.size(), 1u);
    const std::string json = FailLogText(log, FailLogFormat::Json);
    EXPECT_NE(json.find("\"row\": 5, \"formingPeriod\": 5, \"packet\": 1, \"period\": 5, "
                        "\"cycle\": 1, \"count\": 1, \"expected\": \"1100\", \"actual\": "
                        "\"0110\", \"mask\": \"1101\", \"xor\": \"1000\"}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"verdict\": \"не годен\""), std::string::npos);
    const std::string csv = FailLogText(log, FailLogFormat::Csv);
    EXPECT_NE(csv.find("\nfail,5,5,1,5,1,1,1100,0110,1101,1000\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\nverdict,не годен\n"), std::string::npos);
    EXPECT_NE(csv.find("\nheader.written,1 of 1 written\n"), std::string::npos);
}

// A log of many buffers' worth: the file holds exactly the text, in both formats, a line a
// record.
TEST_F(FailLogImage, ALargeLogFileHoldsExactlyItsText)
{
    constexpr std::int64_t ROWS = 30000;
    loopback(ROWS, 0);
    for (std::int64_t r = 0; r < ROWS; ++r)
        flip(r, static_cast<int>(r % 63)); // channel 64 is not always driven
    FailLogOptions options;
    options.pairs = identityPairs();
    const FailLog log = BuildFailLog(options);
    ASSERT_EQ(log.failingPeriods, ROWS);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kru_fail_log_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (const FailLogFormat format : {FailLogFormat::Json, FailLogFormat::Csv}) {
        const std::string path = (folder / "fails.log").string();
        ASSERT_EQ(WriteFailLogFile(log, format, path), FailLogWriteStatus::Written);
        std::ifstream in(path, std::ios::binary);
        const std::string written{std::istreambuf_iterator<char>(in), {}};
        const std::string text = FailLogText(log, format);
        EXPECT_GT(text.size(), std::size_t{1} << 22); // more than one of the writer's buffers
        EXPECT_TRUE(written == text);
        // Every record whole, on a line of its own: none cut where a buffer ended.
        const bool json = format == FailLogFormat::Json;
        const std::string start = json ? "    {\"kind\": \"fail\", \"row\": " : "fail,";
        std::int64_t records = 0;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind(start, 0) != 0)
                continue;
            ++records;
            const bool whole = json ? line.ends_with("\"}") || line.ends_with("\"},")
                                    : std::count(line.begin(), line.end(), ',') == 10;
            ASSERT_TRUE(whole) << line;
        }
        EXPECT_EQ(records, ROWS);
    }
    std::filesystem::remove_all(folder);
}

// The header's digest is the SHA-256 of the configuration file's bytes the image holds (the
// expected digests are sha256sum's of files of the same bytes).
TEST(FailLogHeader, TheConfigurationDigestIsTheSha256OfTheImagesFileBytes)
{
    struct Case {
        const char *start; // the image's first bytes; the rest zero
        const char *digest;
    };
    const Case cases[] = {
        {"", "6bd4bc8ec57a0480b947d464d83abce3b7ae80bb6901fb844dc9193957ef3adb"},
        {"KRU", "312cf1bef88100cf1a35eff149b301a24c3c09d5456d1c02b5033c7552b1cf4c"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        for (const ImageBlock &block : configurationBlocks())
            std::memset(block.bytes, 0, block.size);
        std::memcpy(configurationBlocks()[0].bytes, c.start, std::strlen(c.start));
        EXPECT_EQ(FailLogHeaderNow("1.0", "", "").configurationSha256, c.digest);
    }
}

} // namespace

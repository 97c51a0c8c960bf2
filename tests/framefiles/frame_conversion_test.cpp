// The conversion of source frames, checked against words worked out by hand from small
// tables: bits 0-9 data, 10 B, 11 A, 12 for the narrow-field channel.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framefiles/frame_conversion.h"
#include "framefiles/timing_table.h"

namespace framefiles {
namespace {

// Checks how a parsed timing table and the bytes of a source frame become 16-bit output words. The
// helper table() puts data lines under a 200 ns grid and parses them, source() lays samples behind
// the 48 header bytes, and convertFrame() joins the two for a channel kind. The tests then compare
// the words and the count of missing samples. A refused table is reported by an EXPECT only, so
// the test still runs on, with an empty table.
TimingTable table(const std::string &dataLines)
{
    TimingTable t;
    std::string error;
    EXPECT_TRUE(parseTimingTable("GRID SIZE 200 ns\nPATTERN\n% ] %\n" + dataLines + ";\n", "t.tbl",
                                 t, error))
        << error;
    return t;
}

// A source frame file: 48 header bytes (0xEE, never used) and the samples little-endian.
std::vector<uint8_t> source(const std::vector<uint16_t> &samples)
{
    std::vector<uint8_t> bytes(SOURCE_HEADER_BYTES, 0xEE);
    for (uint16_t s : samples) {
        bytes.push_back(static_cast<uint8_t>(s));
        bytes.push_back(static_cast<uint8_t>(s >> 8));
    }
    return bytes;
}

// Matching is case-sensitive, and 0 stands for a name of no known channel, including one too short
// to tell.
TEST(FrameConversion, ChannelKindAndNames)
{
    EXPECT_EQ(channelKindOfName("rs0001.q10"), 1);
    EXPECT_EQ(channelKindOfName("ru0001.q10"), 2);
    EXPECT_EQ(channelKindOfName("rf0001.q10"), 3);
    EXPECT_EQ(channelKindOfName("ab0001.q10"), 0);
    EXPECT_EQ(channelKindOfName("Rs0001.q10"), 0);
    EXPECT_EQ(channelKindOfName("r"), 0);
    EXPECT_EQ(outputNameOf("rf0007.q10"), "Urf0007.q10");
    EXPECT_EQ(tableNameOf(2), "kru_m_2.tbl");
}

struct KindCase {
    int kind;
    std::vector<uint16_t> words;
    friend void PrintTo(const KindCase &c, std::ostream *os) { *os << "kind " << c.kind; }
};

class ByKind : public ::testing::TestWithParam<KindCase> {};

// A line lasts until the time of the next: (400 - 0) / 200 gives two words, (600 - 400) / 200 one,
// and the last line none. The sample 0xFC12 keeps only its low ten bits, 0x012, and B adds 0x0400,
// giving 0x0412; kind 2 also sets bit 12, giving 0x1412.
TEST_P(ByKind, LinesOf0And400And600NsGiveTwoWordsThenOneThenNone)
{
    const TimingTable t = table("0.0> 1 0 005\n400.0> 0 1 XXX\n600.0> 1 1 3FF\n");
    const ConversionResult r = convertFrame(t, GetParam().kind, source({0xFC12, 0x0333}));
    EXPECT_EQ(r.words, GetParam().words);
    EXPECT_EQ(r.missingSamples, 0u);
}

INSTANTIATE_TEST_SUITE_P(Channels, ByKind,
                         ::testing::Values(KindCase{1, {0x0805, 0x0805, 0x0412}},
                                           KindCase{2, {0x1805, 0x1805, 0x1412}},
                                           KindCase{3, {0x0805, 0x0805, 0x0412}}),
                         [](const auto &info) { return "Kind" + std::to_string(info.param.kind); });

TEST(FrameConversion, SamplesRunOnAcrossLinesAndAcross10000SampleBlocks)
{
    // 12,000 samples, a fixed line of 3 steps, 13,000 samples: 25,000 samples in all, the
    // second "X" line picking up at sample 12,000.
    const TimingTable t = table("0.0> 0 1 XXX\n"
                                "2400000.0> 1 0 2AA\n"
                                "2400600.0> 1 1 X\n"
                                "5000600.0> 0 0 000\n");
    std::vector<uint16_t> samples(25000);
    // Bits 13 and 15 are set in every sample and must not reach the words.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<uint16_t>(0xA400 | (i * 7 % 1024));
    const ConversionResult r = convertFrame(t, 1, source(samples));
    ASSERT_EQ(r.words.size(), 25003u);
    EXPECT_EQ(r.missingSamples, 0u);
    for (size_t i = 0; i < 12000; ++i)
        ASSERT_EQ(r.words[i], 0x0400 | (i * 7 % 1024)) << i;
    for (size_t i = 12000; i < 12003; ++i)
        EXPECT_EQ(r.words[i], 0x0800 | 0x2AA);
    // The three fixed words used up no samples, so word i carries sample i - 3.
    for (size_t i = 12003; i < 25003; ++i)
        ASSERT_EQ(r.words[i], 0x0C00 | ((i - 3) * 7 % 1024)) << i;
}

// The X line needs 1200 / 200 = 6 samples and the source has two. The other four words keep their
// signal bits, 0x1C00, with zero data.
TEST(FrameConversion, AShortSourceIsCompletedWithZeroSamples)
{
    const TimingTable t = table("0.0> 1 1 X\n1200.0> 0 0 000\n");
    const ConversionResult r = convertFrame(t, 2, source({0x3FF, 0x155}));
    EXPECT_EQ(r.words, (std::vector<uint16_t>{0x1FFF, 0x1D55, 0x1C00, 0x1C00, 0x1C00, 0x1C00}));
    EXPECT_EQ(r.missingSamples, 4u);
}

// Two samples are needed each time. The lone byte 0x77 is dropped rather than taken as half a
// sample, and a file shorter than its header yields zeros, not its 0x55 bytes.
TEST(FrameConversion, AnOddLastByteAndAMissingHeaderAreNoSamples)
{
    const TimingTable t = table("0.0> 0 0 X\n400.0> 0 0 000\n");
    std::vector<uint8_t> odd = source({0x0101});
    odd.push_back(0x77);
    EXPECT_EQ(convertFrame(t, 1, odd).words, (std::vector<uint16_t>{0x0101, 0x0000}));
    const std::vector<uint8_t> headerOnly(20, 0x55);
    const ConversionResult r = convertFrame(t, 1, headerOnly);
    EXPECT_EQ(r.words, (std::vector<uint16_t>{0, 0}));
    EXPECT_EQ(r.missingSamples, 2u);
}

} // namespace
} // namespace framefiles

// The data text file cores: the line format both ways, the full-capacity round trip, files
// written by hand, bad files, and saves that never destroy the previous file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "data/view_state.h"
#include "datafiles/channel_data.h"
#include "datafiles/data_text_file.h"
#include "tests/datafiles/data_test_support.h"

namespace {

using namespace data_test;
namespace fs = std::filesystem;

// Saves channel data as text and loads it back, checking the file's bytes, the words and masks in
// memory and the reported outcome. A save runs open, writeHeader, writeLines and commit, and the
// target stays as it was until the commit; a load runs open, readHeader and readLines. The
// direction's enabled channels decide which bits become columns, and its packet table how many
// periods are saved. These tables, the data and the masks are globals shared by the tests, so a
// test sets the parts it depends on, while the fixture supplies fresh channel names and an empty
// folder.
class DataTextFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("kru_text_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a folder under the same process number, and a
        // test below lists the folder's exact contents.
        fs::remove_all(dir);
        // The name of a parameterised test holds a slash, as in "Name/0", so the path can be two
        // folders deep and needs create_directories.
        fs::create_directories(dir);
        for (int d = 0; d < 2; ++d)
            for (int n = 0; n < CHANNELS; ++n)
                std::snprintf(dirData[d].channelName[n], CHANNEL_NAME_SIZE, "Line %d", n + 1);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string &name) const { return (dir / name).string(); }

    static void write(const std::string &file, const std::string &text)
    {
        // Binary mode keeps CR, LF and NUL bytes exactly as the test gives them.
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string read(const std::string &file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Returns false when the file cannot be opened, when writeHeader has no enabled channel to
    // name, or when the commit fails. In the first two cases commit is not reached and the
    // writer's destructor ends the operation.
    static bool save(int d, const std::string &file)
    {
        DataTextWriter writer;
        if (!writer.open(file) || !writer.writeHeader(d))
            return false;
        writer.writeLines(d, savedEntries(d), 1, nullptr);
        return writer.commit();
    }

    // A file refused by open gives an outcome with just that status and leaves the image alone.
    // The caller can ask for the status of open separately, since a bad data line shows up only
    // later, in readLines.
    static LoadOutcome load(int d, const std::string &file, LoadStatus *opened = nullptr)
    {
        DataTextReader reader;
        const LoadStatus status = reader.open(file);
        if (opened)
            *opened = status;
        if (status != LoadStatus::Ok)
            return {status};
        // The header has to be taken first, even where a test does not care about names: the first
        // line is always read as names, and the data lines follow it.
        reader.readHeader(d);
        return reader.readLines(d, 1, nullptr);
    }

    fs::path dir;
};

TEST_F(DataTextFile, FormingWritesOneZAndNamesOfTheEnabledChannels)
{
    formNoMask = 0;
    setPackets(DIR_FORMING, {{1, 1}});
    enableChannels(DIR_FORMING, {1, 3});
    std::strcpy(dirData[1].channelName[0], "A");
    std::strcpy(dirData[1].channelName[2], "B");
    dirData[1].data[0] = 0b101; // channel 1 high, channel 3 high but not driven
    dirData[1].data[1] = 0;
    // Only channel 1 is driven. Channel 3 has its data bit set but its mask bit clear, so it is
    // written as Z, and channel 2 is not enabled and gets no column.
    formMask[0] = 0b001;
    formMask[1] = 0;
    ASSERT_TRUE(save(DIR_FORMING, path("f.txt")));
    EXPECT_EQ(read(path("f.txt")), "A,B\n1,Z\n");

    enableChannels(DIR_REGISTRATION, {2, 64});
    setPackets(DIR_REGISTRATION, {{2, 1}});
    dirData[0].data[0] = 0b10;
    dirData[0].data[1] = 0;
    dirData[0].data[2] = 0;
    // Channel 64 is bit 31 of a period's second word, so period 2 is low on channel 2 and high on
    // channel 64. Registration writes H and L where forming writes 1 and 0.
    dirData[0].data[3] = 0x80000000u;
    ASSERT_TRUE(save(DIR_REGISTRATION, path("r.txt")));
    EXPECT_EQ(read(path("r.txt")), "Line 2,Line 64\nH,L\nL,H\n");

    // Four contiguous channels are written four at a time.
    enableChannels(DIR_FORMING, {5, 6, 7, 8});
    dirData[1].data[0] = 0b0101'0000;
    // Channels 5-8 are bits 4-7: the data gives 1,0,1,0, and the clear mask bit 7 turns the last
    // value into Z.
    formMask[0] = 0b0111'0000;
    ASSERT_TRUE(save(DIR_FORMING, path("f4.txt")));
    EXPECT_EQ(read(path("f4.txt")), "Line 5,Line 6,Line 7,Line 8\n1,0,1,Z\n");
}

TEST_F(DataTextFile, FullCapacityRoundTripGivesTheSameImage)
{
    formNoMask = 0;
    enableAll(DIR_FORMING);
    setPackets(DIR_FORMING, {{MAX_PERIODS, 1}});
    ASSERT_EQ(savedEntries(DIR_FORMING), MAX_PERIODS);
    for (int i = 0; i < DATA_WORDS; ++i) {
        // The unsigned product wraps around, which fills the words with varied bits that are the
        // same in every run.
        dirData[1].data[i] = static_cast<std::uint32_t>(i) * 2654435761u;
        formMask[i] = ~(static_cast<std::uint32_t>(i) * 40503u);
        // A not-driven channel is saved as "Z" and comes back as data 0.
        dirData[1].data[i] &= formMask[i];
    }
    std::vector<std::uint32_t> data(dirData[1].data, dirData[1].data + DATA_WORDS);
    std::vector<std::uint32_t> mask(formMask, formMask + DATA_WORDS);
    ASSERT_TRUE(save(DIR_FORMING, path("full.txt")));
    // The header is 9 names of 7 bytes and 55 of 8 with their commas, less the last comma, plus
    // the line end: 503 bytes. A data line is 64 values, 63 commas and a line end, 128 bytes.
    EXPECT_EQ(fs::file_size(path("full.txt")), std::string("Line 1,").size() * 9 +
                                                   std::string("Line 10,").size() * 55 - 1 + 1 +
                                                   std::uintmax_t{MAX_PERIODS} * 128);
    // The image is wiped between save and load, so a match afterwards can come only from the file.
    std::fill(std::begin(dirData[1].data), std::end(dirData[1].data), 0u);
    std::fill(std::begin(formMask), std::end(formMask), 0xFFFFFFFFu);

    const LoadOutcome outcome = load(DIR_FORMING, path("full.txt"));
    EXPECT_EQ(outcome.status, LoadStatus::Ok);
    EXPECT_EQ(outcome.lines, MAX_PERIODS);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), dirData[1].data));
    EXPECT_TRUE(std::equal(mask.begin(), mask.end(), formMask));
}

TEST_F(DataTextFile, AHandWrittenFileLoadsAsTheFormatSays)
{
    enableChannels(DIR_REGISTRATION, {1, 2, 3});
    setPackets(DIR_REGISTRATION, {{4, 1}});
    std::fill(dirData[0].data, dirData[0].data + 8, 0u);
    dirData[0].data[4] = 0b100; // line 3, channel 3: a short line leaves it
    // CR, LF and CRLF line ends, a blank line, values without separators, values beyond
    // the enabled channels, and a last line without a line end.
    write(path("hand.txt"), "Eins,Zwei\r\n\r\nH,0,1\n\nLZH,H,H\r1\nH,L,L,H,H");
    const LoadOutcome outcome = load(DIR_REGISTRATION, path("hand.txt"));
    EXPECT_EQ(outcome.status, LoadStatus::Ok);
    // Blank lines are not counted, neither after the header nor between data lines; the unfinished
    // last line is.
    EXPECT_EQ(outcome.lines, 4);
    EXPECT_STREQ(dirData[0].channelName[0], "Eins");
    EXPECT_STREQ(dirData[0].channelName[1], "Zwei");
    EXPECT_STREQ(dirData[0].channelName[2], "Line 3"); // the header was short
    // H,0,1 sets channels 1 and 3: the digits are accepted beside H and L in a registration file.
    EXPECT_EQ(dirData[0].data[0], 0b101u);
    // LZH fills the three channels without separators: L and Z give 0, H gives 1, and the rest of
    // the line is ignored.
    EXPECT_EQ(dirData[0].data[2], 0b100u);
    // The line holds a single 1 for channel 1; channel 3 keeps the bit set before the load, giving
    // 0b101.
    EXPECT_EQ(dirData[0].data[4], 0b101u);
    EXPECT_EQ(dirData[0].data[6], 0b001u);
}

TEST_F(DataTextFile, RegistrationTakesNoMoreLinesThanItsCount)
{
    enableChannels(DIR_REGISTRATION, {1});
    setPackets(DIR_REGISTRATION, {{2, 1}});
    std::fill(dirData[0].data, dirData[0].data + 8, 0u);
    write(path("long.txt"), "A\nH\nH\nH\n");
    // Two periods are set up, so the third H is left unread and word 4, where period 3 begins,
    // stays 0.
    EXPECT_EQ(load(DIR_REGISTRATION, path("long.txt")).lines, 2);
    EXPECT_EQ(dirData[0].data[4], 0u);
}

// 64 names of 63 bytes.
std::string longestHeader()
{
    // The whole line comes to 64 * 63 + 63 commas = 4095 bytes without its line end.
    std::string header = std::string(63, 'A');
    for (int n = 1; n < CHANNELS; ++n)
        header += "," + std::string(63, 'A');
    return header;
}

// One file text with what its load must report. When open refuses the file, opened and status are
// the same; otherwise status comes from the data lines.
struct BadCase {
    const char *name;
    int d;
    std::string text;
    LoadStatus opened;
    LoadStatus status;
    // lines counts the whole lines taken; badLine counts data lines from 1 without the header;
    // badChannel is a channel number, not a column. With channels 2 and 5 enabled, a fault in the
    // second value of the second line gives 1, 2, 5. Both bad fields are 0 when no line is at
    // fault.
    int lines, badLine, badChannel;
};
// GoogleTest prints a parameter through this function, so a failure shows the case's name and not
// its text, which runs to 3 MiB in one case.
void PrintTo(const BadCase &c, std::ostream *os)
{
    *os << c.name;
}

class BadDataFile : public DataTextFile, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadDataFile, IsRefusedAndKeepsOnlyTheWholeGoodLines)
{
    const BadCase &c = GetParam();
    formNoMask = 1;
    // Channels 2 and 5 are not neighbours and do not start at 1, so a column number reported in
    // place of a channel number would be noticed.
    enableChannels(c.d, {2, 5});
    setPackets(c.d, {{8, 1}});
    std::fill(dirData[c.d].data, dirData[c.d].data + 16, 0u);
    std::fill(formMask, formMask + 16, 0xFFFFFFFFu);
    write(path("bad.txt"), c.text);
    LoadStatus opened;
    const LoadOutcome outcome = load(c.d, path("bad.txt"), &opened);
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.lines, c.lines);
    EXPECT_EQ(outcome.badLine, c.badLine);
    EXPECT_EQ(outcome.badChannel, c.badChannel);
    // Lines before the bad one are in, the bad line is not, even in part.
    for (int e = 0; e < 8; ++e) {
        const bool loaded = e < c.lines;
        // The good lines in the table all start with 1 or H, so channel 2 is set exactly in the
        // periods that were loaded. Where the second value is bad, the valid first value of that
        // line must not get in either.
        EXPECT_EQ(channelBit(dirData[c.d].data + 2 * e, 2), loaded) << "entry " << e;
        // No good line sets channel 5: its value there is 0, L or left out, and the words were
        // cleared beforehand.
        EXPECT_FALSE(channelBit(dirData[c.d].data + 2 * e, 5)) << "entry " << e;
    }
}

// The texts with NUL bytes are built with an explicit length, because a plain literal would end at
// the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadDataFile,
    ::testing::Values(BadCase{"NoDataCharacter", DIR_FORMING, "A,B\n1,0\n1,x\n", LoadStatus::Ok,
                              LoadStatus::BadData, 1, 2, 5},
                      BadCase{"RegistrationLetterInForming", DIR_FORMING, "A,B\nH,0\n",
                              LoadStatus::Ok, LoadStatus::BadData, 0, 1, 2},
                      BadCase{"ShortLinesAreNoFault", DIR_FORMING, "A,B\n1\n1\n", LoadStatus::Ok,
                              LoadStatus::Ok, 2, 0, 0},
                      BadCase{"EmptyFile", DIR_REGISTRATION, "", LoadStatus::ReadFailed,
                              LoadStatus::ReadFailed, 0, 0, 0},
                      BadCase{"EndsWithoutLineBreak", DIR_REGISTRATION, "A,B\nH,L\nH,L",
                              LoadStatus::Ok, LoadStatus::Ok, 2, 0, 0},
                      // Without a header the first line is taken for the names.
                      BadCase{"NoHeader", DIR_REGISTRATION, "H,L\nH,L\n", LoadStatus::Ok,
                              LoadStatus::Ok, 1, 0, 0},
                      BadCase{"Binary", DIR_REGISTRATION,
                              std::string("\x7f"
                                          "ELF\x02\x01\x01\0\0\n\xff\xfe,\0",
                                          15),
                              LoadStatus::Ok, LoadStatus::BadData, 0, 1, 2},
                      BadCase{"NulInsideData", DIR_REGISTRATION,
                              std::string("A,B\nH,L\nH\0L\n", 12), LoadStatus::Ok,
                              LoadStatus::BadData, 1, 2, 5},
                      // The longest header, 64 names of 63 bytes; one byte more, or a first
                      // line that never ends, is no data text file and is refused at once.
                      BadCase{"LongestHeader", DIR_REGISTRATION, longestHeader() + "\nH,L\n",
                              LoadStatus::Ok, LoadStatus::Ok, 1, 0, 0},
                      BadCase{"HeaderTooLong", DIR_REGISTRATION, longestHeader() + "B\nH,L\n",
                              LoadStatus::ReadFailed, LoadStatus::ReadFailed, 0, 0, 0},
                      BadCase{"FirstLineWithoutEnd", DIR_REGISTRATION,
                              "\n\r\n" + std::string(3 << 20, 'H'), LoadStatus::ReadFailed,
                              LoadStatus::ReadFailed, 0, 0, 0}));

TEST_F(DataTextFile, NamesAreCutToTheFieldAtACharacterBoundary)
{
    enableChannels(DIR_FORMING, {1, 2});
    std::string longName;
    for (int i = 0; i < 40; ++i)
        longName += "Ж"; // two bytes each: 63 bytes would split the 32nd
    write(path("names.txt"), longName + "," + std::string(70, 'q') + "\n1,1\n");
    load(DIR_FORMING, path("names.txt"));
    // 31 two-byte letters make 62 bytes, and the 63rd byte stays unused; the name of single-byte
    // letters below fills all 63.
    EXPECT_EQ(std::string(dirData[1].channelName[0]), longName.substr(0, 62));
    EXPECT_EQ(std::string(dirData[1].channelName[1]), std::string(63, 'q'));
}

TEST_F(DataTextFile, OpenFailuresAreTold)
{
    DataTextReader reader;
    EXPECT_EQ(reader.open(path("missing.txt")), LoadStatus::OpenFailed);
    DataTextReader folder;
    // On Linux a folder can be opened for reading and fail only at the first read, but it must
    // still be told as OpenFailed, not ReadFailed.
    EXPECT_EQ(folder.open(dir.string()), LoadStatus::OpenFailed);
    DataTextWriter writer;
    // Missing parent folders are not created, and this is told by open, before any data is
    // written.
    EXPECT_FALSE(writer.open(path("no/such/folder/f.txt")));
}

TEST_F(DataTextFile, AFailedSaveLeavesTheOldFileAndNoTemporaryFile)
{
    enableChannels(DIR_REGISTRATION, {1});
    setPackets(DIR_REGISTRATION, {{3, 1}});
    write(path("old.txt"), "old contents\n");
    {
        // The inner block ends the writer's life before the file is read back, so whatever its
        // destructor does has already happened.
        DataTextWriter writer;
        ASSERT_TRUE(writer.open(path("old.txt")));
        writer.writeHeader(DIR_REGISTRATION);
        // The operation stops before the commit: nothing replaces the file.
    }
    EXPECT_EQ(read(path("old.txt")), "old contents\n");
    // The target turns out to be a folder with something in it once the file is written:
    // the rename is refused.
    DataTextWriter writer;
    ASSERT_TRUE(writer.open(path("taken.txt")));
    // The folder is made after open has succeeded, so the failure is met only at the commit.
    fs::create_directories(path("taken.txt/inner"));
    writer.writeHeader(DIR_REGISTRATION);
    writer.writeLines(DIR_REGISTRATION, 3, 1, nullptr);
    // This writer is still in scope when the folder is listed below, so a temporary file beside
    // the target has to be gone once commit has failed, without waiting for the destructor.
    EXPECT_FALSE(writer.commit());
    EXPECT_TRUE(fs::is_directory(path("taken.txt/inner")));
    // Both writers have gone: only the files of the test remain.
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"old.txt", "taken.txt"}));
}

TEST_F(DataTextFile, NoChannelLeavesAnExistingFileAndMakesANewOneEmpty)
{
    enableChannels(DIR_FORMING, {});
    write(path("kept.txt"), "kept\n");
    {
        DataTextWriter writer;
        ASSERT_TRUE(writer.open(path("kept.txt")));
        // With no channel enabled there is nothing to save and writeHeader says so; the caller
        // then ends with commitEmptyIfAbsent in place of writeLines and commit.
        EXPECT_FALSE(writer.writeHeader(DIR_FORMING));
        writer.commitEmptyIfAbsent();
    }
    EXPECT_EQ(read(path("kept.txt")), "kept\n");
    {
        DataTextWriter writer;
        ASSERT_TRUE(writer.open(path("new.txt")));
        EXPECT_FALSE(writer.writeHeader(DIR_FORMING));
        writer.commitEmptyIfAbsent();
    }
    EXPECT_TRUE(fs::exists(path("new.txt")));
    // A new name still yields a file, of zero bytes and without even a line end.
    EXPECT_EQ(fs::file_size(path("new.txt")), 0u);
}

} // namespace

namespace {

using namespace data_test;

// Holds no set-up of its own: the test makes and removes its one file, named after the process.
class UsualLines : public ::testing::Test {};

TEST_F(UsualLines, ContiguousChannelsReadAsTheGeneralReaderReadsThem)
{
    namespace fs = std::filesystem;
    const fs::path file =
        fs::temp_directory_path() / ("kru_usual_lines_" + std::to_string(::getpid()) + ".txt");
    formNoMask = 1;
    enableChannels(DIR_FORMING, {9, 10, 11, 12, 13, 14, 15, 16});
    std::fill(dirData[1].data, dirData[1].data + 8, 0x00000001u); // channel 1, outside
    std::fill(formMask, formMask + 8, 0x80000000u);               // channel 32, outside
    // Eight neighbouring channels in a regular line, once with CRLF and once with LF, followed by
    // a line with a bad fifth value.
    std::ofstream(file, std::ios::binary) << "h\n1,0,Z,1,0,Z,1,0\r\n1,1,1,1,1,1,1,1\n"
                                          << "0,0,0,0,Q,0,0,0\n";
    DataTextReader reader;
    ASSERT_EQ(reader.open(file.string()), LoadStatus::Ok);
    reader.readHeader(DIR_FORMING);
    const LoadOutcome outcome = reader.readLines(DIR_FORMING, 1, nullptr);
    EXPECT_EQ(outcome.status, LoadStatus::BadData);
    EXPECT_EQ(outcome.lines, 2);
    EXPECT_EQ(outcome.badLine, 3);
    // The fifth value of the line belongs to channel 9 + 4 = 13.
    EXPECT_EQ(outcome.badChannel, 13);
    // Channels 9..16 are bits 8..15.
    EXPECT_EQ(dirData[1].data[0], 0x00004901u);
    // Values 3 and 6 are Z, which clears bits 2 and 5 of the byte: the mask becomes DB and the
    // data, with values 1, 4 and 7 high, 49. Bit 0 of the data and bit 31 of the mask belong to
    // channels outside the file and must survive.
    EXPECT_EQ(formMask[0], 0x8000DB00u);
    EXPECT_EQ(dirData[1].data[2], 0x0000FF01u);
    EXPECT_EQ(formMask[2], 0x8000FF00u);
    EXPECT_EQ(dirData[1].data[4], 0x00000001u); // the bad line is not taken
    fs::remove(file);
}

} // namespace

// The data text reader's tight loop over lines of the usual shape against its general reader:
// the same file with CR LF line ends goes through the general reader only (a usual line ends
// with LF right after its last value), so both readings must leave the same image, the same
// outcome and the same progress calls. The lines of other shapes are mixed in at spacings that
// put some of them across the reader's 1 MiB blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "datafiles/channel_data.h"
#include "datafiles/data_text_file.h"
#include "tests/datafiles/data_test_support.h"

namespace {

namespace fs = std::filesystem;

struct UsualCase {
    const char *name;
    int d;
    int first, count; // enabled channels first..first+count-1, 0-based
    int lines;        // data lines in the file
    int limit;        // registration's line count; forming takes the RAM
    int oddEvery;     // a line of another shape every so many lines, 0 for none
    bool bad;         // one line has a character of no direction near the end
};

void PrintTo(const UsualCase &c, std::ostream *os)
{
    *os << c.name;
}

struct Reading {
    LoadOutcome outcome;
    int progressCalls = 0;
    std::vector<std::uint32_t> data, mask;
};

class UsualLinesAgainstGeneral : public ::testing::TestWithParam<UsualCase> {
protected:
    void SetUp() override
    {
        file = (fs::temp_directory_path() /
                ("kru_usual_" + std::to_string(::getpid()) + "_" + GetParam().name + ".txt"))
                   .string();
    }
    void TearDown() override { fs::remove(file); }

    // The file's lines, without line ends.
    static std::vector<std::string> lines(const UsualCase &c)
    {
        std::mt19937 random(static_cast<unsigned>(c.lines * 31 + c.count));
        const std::string alphabet = c.d == DIR_FORMING ? "10Z" : "HL10Z";
        std::vector<std::string> text;
        std::string header;
        for (int n = 0; n < c.count; ++n)
            header += (n ? ",N" : "N") + std::to_string(n);
        text.push_back(header);
        for (int e = 0; e < c.lines; ++e) {
            std::string line;
            for (int n = 0; n < c.count; ++n) {
                line += alphabet[random() % alphabet.size()];
                line += ',';
            }
            line.pop_back();
            if (c.oddEvery > 0 && e % c.oddEvery == c.oddEvery - 1)
                switch ((e / c.oddEvery) % 5) {
                case 0: // short: the remaining channels keep their values
                    line.resize(line.size() / 2 + 1);
                    break;
                case 1: // values beyond the enabled channels
                    line += ",1,0,H";
                    break;
                case 2: // values without separators
                    line.erase(1, 1);
                    break;
                case 3: // a blank line after it
                    text.push_back(line);
                    line.clear();
                    break;
                default: // a space before the line end
                    line += ' ';
                    break;
                }
            if (c.bad && e == c.lines - 3 &&
                line.size() > 2 * static_cast<std::size_t>(c.count / 2))
                line[2 * (c.count / 2)] = 'Q';
            text.push_back(line);
        }
        return text;
    }

    Reading read(const UsualCase &c, const std::string &lineEnd, bool endsWithLineEnd)
    {
        const std::vector<std::string> text = lines(c);
        {
            std::ofstream out(file, std::ios::binary);
            for (std::size_t i = 0; i < text.size(); ++i)
                out << text[i] << (i + 1 < text.size() || endsWithLineEnd ? lineEnd : "");
        }
        // The same image before each reading, with values in the channels outside the file.
        for (int i = 0; i < 2 * (c.lines + 8); ++i) {
            dirData[c.d].data[i] = static_cast<std::uint32_t>(i) * 2654435761u;
            formMask[i] = ~(static_cast<std::uint32_t>(i) * 40503u);
        }
        for (int n = 0; n < CHANNELS; ++n)
            dirData[c.d].channelOn[n] =
                static_cast<std::int16_t>(n >= c.first && n < c.first + c.count);
        dataLines[DIR_REGISTRATION] = c.limit;
        Reading reading;
        DataTextReader reader;
        EXPECT_EQ(reader.open(file), LoadStatus::Ok);
        reader.readHeader(c.d);
        reading.outcome = reader.readLines(c.d, 7, [&reading] { ++reading.progressCalls; });
        reading.data.assign(dirData[c.d].data, dirData[c.d].data + 2 * (c.lines + 8));
        reading.mask.assign(formMask, formMask + 2 * (c.lines + 8));
        return reading;
    }

    std::string file;
};

TEST_P(UsualLinesAgainstGeneral, GiveTheSameImageOutcomeAndProgress)
{
    const UsualCase &c = GetParam();
    for (const bool endsWithLineEnd : {true, false}) {
        const Reading usual = read(c, "\n", endsWithLineEnd);
        const Reading general = read(c, "\r\n", endsWithLineEnd);
        EXPECT_EQ(usual.outcome.status, general.outcome.status);
        EXPECT_EQ(usual.outcome.lines, general.outcome.lines);
        EXPECT_EQ(usual.outcome.badLine, general.outcome.badLine);
        EXPECT_EQ(usual.outcome.badChannel, general.outcome.badChannel);
        EXPECT_EQ(usual.progressCalls, general.progressCalls);
        EXPECT_TRUE(usual.data == general.data) << "the data words differ";
        if (c.d == DIR_FORMING) {
            EXPECT_TRUE(usual.mask == general.mask) << "the mask words differ";
        }
        EXPECT_EQ(usual.outcome.status, c.bad ? LoadStatus::BadData : LoadStatus::Ok);
        if (!c.bad) {
            EXPECT_EQ(usual.outcome.lines, c.limit > 0 ? std::min(c.limit, c.lines) : c.lines);
        }
    }
}

// Lines of 64 channels are 128 bytes: 9,000 of them cross the first 1 MiB block.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsualLinesAgainstGeneral,
    ::testing::Values(
        UsualCase{"AllChannelsForming", DIR_FORMING, 0, 64, 9000, 0, 0, false},
        UsualCase{"AllChannelsWithOddLines", DIR_FORMING, 0, 64, 9000, 0, 97, false},
        UsualCase{"AllChannelsBadNearTheEnd", DIR_FORMING, 0, 64, 9000, 0, 331, true},
        UsualCase{"EightChannelsInside", DIR_FORMING, 8, 8, 70000, 0, 1009, false},
        UsualCase{"TwentyFourChannelsBad", DIR_FORMING, 40, 24, 30000, 0, 13, true},
        UsualCase{"RegistrationStopsAtItsCount", DIR_REGISTRATION, 0, 64, 9000, 8191, 101, false},
        UsualCase{"RegistrationSixteenBad", DIR_REGISTRATION, 16, 16, 40000, 40000, 37, true}));

} // namespace

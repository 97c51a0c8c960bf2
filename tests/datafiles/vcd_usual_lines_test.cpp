// The VCD reader's straight reading of the usual lines (one-character scalar changes and
// timestamps on lines of their own) against its token reader: the same dump with a tab after
// every line end goes through the token reader only, with the same line numbers, so both must
// give the same result and the same image. The dumps mix in what the straight reading leaves
// to the token reader (vectors, long codes, an alias, a real, x and z, several changes on one
// line, comments, changes no sample sees) and are large enough to cross the reader's 1 MiB
// blocks; each case may end in a fault, whose line and token must be the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "datafiles/channel_data.h"
#include "datafiles/vcd_reader.h"
#include "tests/datafiles/vcd_test_support.h"

namespace data_test {
namespace {

constexpr int COMPARED = 65536; // periods of the image compared

struct DumpCase {
    const char *name;
    int timestamps;
    int step;          // the largest step between timestamps, in time units of 1 ns
    double period;     // the sampling period in seconds
    std::string fault; // a line put in at three quarters of the dump, empty for none
    bool losesChanges; // some changes are seen by no sample (without a fault)
    bool lastChanges;  // the last timestamp carries changes
};

void PrintTo(const DumpCase &c, std::ostream *os)
{
    *os << c.name;
}

// 40 one-bit wires "!".."H", the first declared twice (an alias drives two channels), a
// four-bit vector "vec", a one-bit wire with a long code and a real.
std::string dump(const DumpCase &c)
{
    std::string text = "$timescale 1 ns $end\n$scope module top $end\n";
    for (int w = 0; w < 40; ++w)
        text += "$var wire 1 " + std::string(1, static_cast<char>('!' + w)) + " w" +
                std::to_string(w) + " $end\n";
    text += "$var wire 1 ! alias $end\n$var wire 4 vec bus [3:0] $end\n"
            "$var wire 1 long12 slow $end\n$var real 64 R level $end\n"
            "$upscope $end\n$enddefinitions $end\n$dumpvars\n";
    std::mt19937 random(static_cast<unsigned>(c.timestamps + c.step));
    const char values[] = "0101010101xzXZ";
    std::uint64_t t = 0;
    for (int k = 0; k < c.timestamps; ++k) {
        if (k == 1)
            text += "$end\n";
        if (!c.fault.empty() && k == c.timestamps * 3 / 4)
            text += c.fault + "\n";
        text += "#" + std::to_string(t) + "\n";
        t += 1 + random() % static_cast<unsigned>(c.step);
        const int changes = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < changes; ++i) {
            const char value = values[random() % (sizeof values - 1)];
            switch (random() % 24) {
            case 0:
                text += "b" + std::string(1, value) + "01 vec\n";
                break;
            case 1:
                text += std::string(1, value) + "long12\n";
                break;
            case 2:
                text += "r3.25 R\n";
                break;
            case 3: // two changes on one line
                text += std::string(1, value) + "\" 0#\n";
                break;
            case 4:
                text += "$comment a note $end\n";
                break;
            default:
                text += std::string(1, value) + static_cast<char>('!' + random() % 40) + "\n";
                break;
            }
        }
    }
    // The dump ends at a last timestamp, with usual changes at it or none, and a comment long
    // enough for the changes to be read straight.
    text += "#" + std::to_string(t) + "\n";
    if (c.lastChanges)
        text += "1\"\n0#\n";
    return text + "$comment the end of the dump $end\n";
}

// Every line end followed by a tab: nothing of the dump is on a line of its own any more.
std::string tabbed(const std::string &text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        out += c;
        if (c == '\n')
            out += '\t';
    }
    return out;
}

struct Reading {
    VcdImportResult result;
    std::vector<std::uint32_t> data, mask;
};

class VcdUsualLines : public VcdFolder, public ::testing::WithParamInterface<DumpCase> {
protected:
    Reading read(const std::string &text)
    {
        for (int i = 0; i < 2 * COMPARED; ++i) {
            dirData[DIR_FORMING].data[i] = static_cast<std::uint32_t>(i) * 2654435761u;
            formMask[i] = ~static_cast<std::uint32_t>(i);
        }
        write("in.vcd", text);
        std::vector<int> channels;
        for (int n = 0; n < CHANNELS; ++n)
            channels.push_back(n);
        Reading reading;
        reading.result = ImportVcd(path("in.vcd"), channels, GetParam().period);
        reading.data.assign(dirData[DIR_FORMING].data, dirData[DIR_FORMING].data + 2 * COMPARED);
        reading.mask.assign(formMask, formMask + 2 * COMPARED);
        return reading;
    }
};

TEST_P(VcdUsualLines, GiveWhatTheTokenReaderGives)
{
    const std::string text = dump(GetParam());
    const Reading usual = read(text);
    const Reading general = read(tabbed(text));
    EXPECT_EQ(usual.result.status, general.result.status);
    EXPECT_EQ(usual.result.line, general.result.line);
    EXPECT_EQ(usual.result.token, general.result.token);
    EXPECT_EQ(usual.result.periods, general.result.periods);
    EXPECT_EQ(usual.result.lostChanges, general.result.lostChanges);
    EXPECT_EQ(usual.result.wires, general.result.wires);
    EXPECT_TRUE(usual.data == general.data) << "the data words differ";
    EXPECT_TRUE(usual.mask == general.mask) << "the mask words differ";
    EXPECT_EQ(usual.result.status == VcdReadStatus::Ok, GetParam().fault.empty())
        << vcdMessage(usual.result);
    if (GetParam().fault.empty()) {
        EXPECT_EQ(usual.result.lostChanges > 0, GetParam().losesChanges);
    }
}

// About 45,000 timestamps make some 1.1 MiB of dump.
INSTANTIATE_TEST_SUITE_P(
    Cases, VcdUsualLines,
    ::testing::Values(DumpCase{"EverySampleItsTimestamp", 45000, 1, 1e-9, "", false, true},
                      DumpCase{"SeveralTimestampsASample", 45000, 7, 4e-9, "", true, true},
                      DumpCase{"SamplesBetweenTimestamps", 3000, 40, 3e-9, "", true, false},
                      DumpCase{"UnknownCode", 45000, 3, 2e-9, "1~", false, true},
                      DumpCase{"TimeBackwards", 45000, 3, 2e-9, "#1", false, true},
                      DumpCase{"TimestampTooLong", 3000, 3, 2e-9, "#99999999999999999999", false,
                               true},
                      DumpCase{"BadValue", 3000, 3, 2e-9, "2!", false, true}));

} // namespace
} // namespace data_test

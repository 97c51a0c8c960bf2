// VCD files against an independent producer and reader: sigrok-cli's demo device writes a
// capture that the import takes and the export gives back change for change, and sigrok-cli
// reads every export with the image's bits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "datafiles/channel_data.h"
#include "datafiles/vcd_names.h"
#include "datafiles/vcd_reader.h"
#include "datafiles/vcd_writer.h"
#include "tests/datafiles/vcd_sigrok.h"
#include "tests/datafiles/vcd_test_support.h"

namespace data_test {
namespace {

// Checks the reader and writer against sigrok-cli, so that a mistake shared by both cannot hide.
// In one direction sigrok-cli records its demo device, the capture is imported into the forming
// image and exported again, and the two files are compared as sets of changes. In the other,
// images are filled at random and exported, and the samples sigrok-cli decodes are compared with
// the bits in memory. run() and decode() keep the tool's log for the failure message.
class VcdSigrok : public VcdFolder {
protected:
    void run(const std::string &arguments) const
    {
        std::string log;
        ASSERT_EQ(runSigrok(arguments, path("sigrok.log"), log), 0) << log;
    }
    std::vector<std::string> decode(const std::string &file) const
    {
        std::string log;
        std::vector<std::string> samples = sigrokSamples(file, dir.string(), log);
        EXPECT_FALSE(samples.empty()) << log;
        return samples;
    }
};

TEST_F(VcdSigrok, DemoCaptureImportsIntoFormingAndExportsBackWithTheSameChanges)
{
    run("-d demo --config samplerate=1000000 --samples 500 "
        "--channels D0,D1,D2,D3,D4,D5,D6,D7 -O vcd -o " +
        path("demo.vcd"));
    const Changes original = changesOf(read("demo.vcd"));
    ASSERT_GT(original.changes.size(), 100u) << read("demo.vcd");
    // 500 samples at 1 MHz end at 500 when the file counts in microseconds, the same unit the
    // export is expected to choose.
    ASSERT_EQ(original.end, 500u);

    for (auto &on : dirData[1].channelOn)
        on = 0;
    std::vector<int> channels;
    for (int n = 0; n < 8; ++n) {
        // The eight wires go to channels 20 to 27, so the trip also covers channels away from the
        // start of the word.
        channels.push_back(n + 20);
        dirData[1].channelOn[n + 20] = 1;
        std::snprintf(dirData[1].channelName[n + 20], CHANNEL_NAME_SIZE, "D%d", n);
    }
    const VcdImportResult r = ImportVcd(path("demo.vcd"), channels, 1e-6);
    ASSERT_EQ(r.status, VcdReadStatus::Ok) << vcdMessage(r);
    EXPECT_EQ(r.periods, 500);
    EXPECT_EQ(r.lostChanges, 0);
    EXPECT_EQ(r.matchedByName, 8);

    dirData[1].clockSource = 0;
    dirData[1].period = 1e-6;
    formNoMask = 0;
    dataLines[1] = 2 * 500;
    VcdWriter writer;
    ASSERT_TRUE(writer.open(path("back.vcd")) && writer.write(vcdExportOf(DIR_FORMING), 0, {}) &&
                writer.commit());
    const std::string back = read("back.vcd");
    EXPECT_NE(back.find("$timescale 1 us $end"), std::string::npos);
    const Changes again = changesOf(back);
    EXPECT_EQ(again.end, original.end);
    // A change is compared as time, wire name and value, so the identifier codes and the order of
    // changes within one time may differ.
    EXPECT_EQ(again.changes, original.changes);
}

struct Export {
    const char *name;
    int direction;
    double period;
    int channels;
    int periods;
};

class VcdSigrokReads : public VcdSigrok, public ::testing::WithParamInterface<Export> {};

TEST_P(VcdSigrokReads, EveryExportWithTheImagesBits)
{
    const Export &c = GetParam();
    const int d = c.direction;
    // Spreads the channels evenly: 16 of them give a step of 64 / 16 = 4, so 0, 4, 8 and on to 60.
    // The count has to divide CHANNELS, or the size check below fails.
    for (int n = 0; n < CHANNELS; ++n)
        dirData[d].channelOn[n] = static_cast<std::int16_t>(n % (CHANNELS / c.channels) == 0);
    dirData[d].clockSource = 0;
    dirData[d].period = c.period;
    formNoMask = 0;
    setPackets(d, {{static_cast<std::uint32_t>(c.periods), 1}});
    randomImage(d, c.periods, 99);
    VcdWriter writer;
    const VcdExport what = vcdExportOf(d);
    ASSERT_EQ(static_cast<int>(what.channels.size()), c.channels);
    ASSERT_TRUE(writer.open(path("out.vcd")) && writer.write(what, 0, {}) && writer.commit());
    const std::uint64_t units = vcdTimebase(c.period, c.periods).unitsPerPeriod;

    const std::vector<std::string> samples = decode(path("out.vcd"));
    // One sample is decoded per time unit, not per period: 300 periods of 30 ns in 10 ns units
    // give 900 samples.
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(c.periods) * units);
    for (int e = 0; e < c.periods; ++e) {
        std::string expected;
        for (const int n : what.channels) {
            bool high = (word64(dirData[d].data, e) >> n) & 1;
            if (d == DIR_FORMING)
                high = high && ((word64(formMask, e) >> n) & 1); // "z" reads low
            expected += high ? '1' : '0';
        }
        // A value must hold for the whole period, so all samples from e * units up to the next
        // period are compared.
        for (std::uint64_t k = 0; k < units; ++k)
            ASSERT_EQ(samples[e * units + k], expected) << "period " << e;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, VcdSigrokReads,
    ::testing::Values(Export{"registration_64", DIR_REGISTRATION, 1e-6, 64, 400},
                      Export{"registration_30ns", DIR_REGISTRATION, 3e-8, 16, 300},
                      Export{"forming_mask", DIR_FORMING, 1e-3, 32, 250},
                      Export{"forming_one", DIR_FORMING, 1e-6, 1, 100}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace data_test

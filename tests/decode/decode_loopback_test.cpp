// Streams of serial and parallel buses formed on the simulated module and registered on the
// loopback, decoded by kru_decode and by sigrok-cli, each on its own: the registration
// exported from its data panel as a VCD file for both, and the registered words themselves
// for kru_decode. The annotations agree exactly, period numbers and texts, and carry the
// bytes that were sent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "datafiles/channel_data.h"
#include "datafiles/vcd_names.h"
#include "platform/files.h"
#include "tests/decode/decode_runs.h"
#include "tests/decode/loopback_stream.h"
#include "tests/decode/stream_patterns.h"

namespace kru::testing {
namespace {

namespace fs = std::filesystem;
using namespace decode_test;

struct StreamCase {
    const char *name;
    std::function<void(Waveform &)> make;
    std::string decoder;                               // its id
    std::vector<std::pair<std::string, int>> channels; // decoder channel, channel 1..64
    std::string options;                               // ":key=value..."
    std::string dataClass;                             // the annotations that carry the data
    std::vector<std::string> data;                     // their texts, in order
};

const int BUS[8] = {8, 9, 10, 11, 40, 41, 42, 43}; // across both words of a period

// A message of a thousand bytes: its annotations fill several of the batches that kru_decode
// hands from the decoder's thread to the thread that writes them.
const std::vector<int> &longMessage()
{
    static const std::vector<int> bytes = bytesFrom(11, 1000);
    return bytes;
}

const std::vector<StreamCase> &streamCases()
{
    static const std::vector<StreamCase> cases = {
        {"uart_115200_8n1",
         [](Waveform &w) {
             uart(w, 39, 1e6 / 115200, Parity::None, {0x48, 0x69, 0x00, 0xFF});
         },
         "uart",
         {{"rx", 40}},
         ":baudrate=115200",
         "rx-data",
         {"48", "69", "00", "FF"}},
        {"uart_19200_8e1",
         [](Waveform &w) {
             uart(w, 2, 1e6 / 19200, Parity::Even, {0x31, 0x07, 0xA5});
         },
         "uart",
         {{"rx", 3}},
         ":baudrate=19200:parity=even",
         "rx-data",
         {"31", "07", "A5"}},
        {"uart_long_message",
         [](Waveform &w) { uart(w, 17, 1e6 / 115200, Parity::None, longMessage()); },
         "uart",
         {{"rx", 18}},
         ":baudrate=115200",
         "rx-data",
         hexTexts(longMessage())},
        {"spi_mode0",
         [](Waveform &w) {
             spi(w, {0, 1, 33, 63}, 0, {{0x9F, 0x00}, {0x00, 0xEF}, {0x3C, 0x5A}});
         },
         "spi",
         {{"clk", 1}, {"mosi", 2}, {"miso", 34}, {"cs", 64}},
         ":cpol=0:cpha=0",
         "mosi-data",
         {"9F", "00", "3C"}},
        {"spi_mode3",
         [](Waveform &w) {
             spi(w, {5, 6, 7, 8}, 3, {{0xA1, 0x1A}, {0x0F, 0xF0}});
         },
         "spi",
         {{"clk", 6}, {"mosi", 7}, {"miso", 8}, {"cs", 9}},
         ":cpol=1:cpha=1",
         "miso-data",
         {"1A", "F0"}},
        {"i2c_repeated_start_nack",
         [](Waveform &w) {
             i2c(w, 20, 21, {{{0xA0, 0}, {0x10, 0}}, {{0xA1, 0}, {0x42, 1}}});
         },
         "i2c",
         {{"scl", 21}, {"sda", 22}},
         "",
         "data-read",
         {"Data read: 42"}},
        {"parallel_8bit_clocked",
         [](Waveform &w) {
             parallel(w, 50, BUS, {0x12, 0x34, 0xAB, 0xCD, 0xEF});
         },
         "parallel",
         {{"clk", 51},
          {"d0", BUS[0] + 1},
          {"d1", BUS[1] + 1},
          {"d2", BUS[2] + 1},
          {"d3", BUS[3] + 1},
          {"d4", BUS[4] + 1},
          {"d5", BUS[5] + 1},
          {"d6", BUS[6] + 1},
          {"d7", BUS[7] + 1}},
         "",
         "items",
         {"12", "34", "ab", "cd"}}, // the last word lasts to a clock edge that never comes
    };
    return cases;
}

void PrintTo(const StreamCase &c, std::ostream *out)
{
    *out << c.name;
}

class DecodeLoopback : public LoopbackStreamTest, public ::testing::WithParamInterface<StreamCase> {
protected:
    void SetUp() override
    {
        LoopbackStreamTest::SetUp();
        // One folder a process: other runs of the suite may share the machine's temp folder.
        dir_ = fs::temp_directory_path() / ("kru_decode_loopback_" + std::to_string(::getpid()) +
                                            "_" + std::string(GetParam().name));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        fs::remove_all(dir_);
        LoopbackStreamTest::TearDown();
    }
    std::string path(const std::string &name) const { return (dir_ / name).string(); }

    // The decoder's -P with each channel given as naming(channel).
    static std::string decoderArgument(const StreamCase &c,
                                       const std::function<std::string(int)> &naming)
    {
        std::string argument = c.decoder;
        for (const auto &[id, channel] : c.channels)
            argument += ":" + id + "=" + naming(channel);
        return argument + c.options;
    }

    fs::path dir_;
};

TEST_P(DecodeLoopback, KruDecodeAndSigrokAgreeOnTheRegisteredStream)
{
    const StreamCase &c = GetParam();
    Waveform wave;
    c.make(wave);
    ASSERT_EQ(start(), 0);
    formAndRegister(wave.words());
    const int periods = dataLines[0];

    // The registration as the operator exports it, and as raw words.
    ui::testing::answerNextPath(files::operatorPath(path("capture.vcd")));
    ASSERT_EQ(ui::testing::chooseMenuItem(ui::menuBarOfPanel(panelDAN[0]), MENU2_FILE_VCD_EXPORT),
              0);
    processEvents();
    {
        std::ofstream raw(path("capture.raw"), std::ios::binary);
        for (int e = 0; e < periods; ++e) {
            const std::uint64_t word =
                dirData[0].data[2 * e] | std::uint64_t{dirData[0].data[2 * e + 1]} << 32;
            raw.write(reinterpret_cast<const char *>(&word), sizeof word);
        }
    }
    const auto wireName = [](int channel) {
        return vcdWireNames(DIR_REGISTRATION, {channel - 1})[0];
    };
    const auto number = [](int channel) { return std::to_string(channel); };

    const ProgramRun sigrok =
        runProgram(KRU_SIGROK_CLI,
                   "-I vcd -i " + path("capture.vcd") + " -P " + decoderArgument(c, wireName) +
                       " --protocol-decoder-samplenum",
                   dir_.string());
    // sigrok-cli stops the library at its end, which aborts after the parallel decoder (the
    // interpreter's finalisation; kru_decode leaves it out): its output is complete by then.
    const bool abortedAtFinalisation =
        sigrok.status == 134 && sigrok.err.find("runtime state: finalizing") != std::string::npos;
    ASSERT_TRUE(sigrok.status == 0 || abortedAtFinalisation) << sigrok.command << "\n"
                                                             << sigrok.err;
    const std::vector<std::string> expected = sigrokAnnotations(sigrok.out);

    const ProgramRun fromVcd = runProgram(
        KRU_DECODE, "-P " + decoderArgument(c, wireName) + " --period 1e-6 " + path("capture.vcd"),
        dir_.string());
    ASSERT_EQ(fromVcd.status, 0) << fromVcd.command << "\n" << fromVcd.err;
    EXPECT_EQ(kruAnnotations(fromVcd.out), expected) << "the VCD file";

    const ProgramRun fromWords =
        runProgram(KRU_DECODE, "-P " + decoderArgument(c, number) + " --period 1e-6 -O json",
                   dir_.string(), path("capture.raw"));
    ASSERT_EQ(fromWords.status, 0) << fromWords.command << "\n" << fromWords.err;
    std::vector<std::string> annotations, data;
    for (const std::string &line : lines(fromWords.out)) {
        const nlohmann::json a = nlohmann::json::parse(line);
        annotations.push_back(std::to_string(a["start"].get<long long>()) + "-" +
                              std::to_string(a["end"].get<long long>()) + " " +
                              a["texts"][0].get<std::string>());
        if (a["class"] == c.dataClass)
            data.push_back(a["texts"][0]);
    }
    EXPECT_EQ(annotations, expected) << "the registered words";
    EXPECT_EQ(data, c.data);
}

INSTANTIATE_TEST_SUITE_P(Streams, DecodeLoopback, ::testing::ValuesIn(streamCases()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace kru::testing

// kru_decode's failures as a script meets them: the exit status and the message on standard
// error, which names what is allowed; nothing on standard output but what was decoded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/decode/decode_runs.h"

namespace {

namespace fs = std::filesystem;
using namespace decode_test;

// Each case is one row of a table. SetUp writes the same small input files into a folder named
// after the case, withFolder puts that folder in place of {dir} in the arguments, the expected
// message and the standard input, and a single test body runs the program and compares. A new
// failure therefore needs only a new row, plus a file in SetUp if none of the present ones
// provokes it.
struct ErrorCase {
    const char *name;
    std::string arguments; // {dir} stands for the folder of the case's files
    int status;
    std::string message;    // a part of what standard error says
    std::string input = ""; // a file for standard input
};

// googletest finds this by argument-dependent lookup, so a failing case is shown by its name
// instead of a dump of its bytes.
void PrintTo(const ErrorCase &c, std::ostream *out)
{
    *out << c.name;
}

const std::vector<ErrorCase> &errorCases()
{
    // The rows with status 2 are requests refused because of their arguments; those with status 1
    // fail on the input or while decoding. {dir} has to stay a placeholder here, because the table
    // is built before a case has its folder.
    static const std::vector<ErrorCase> cases = {
        {"no_decoder", "{dir}/three.txt", 2, "no decoder: give one with -P"},
        {"unknown_decoder", "-P uartt:rx=1 {dir}/three.txt", 2,
         "unknown decoder \"uartt\" (kru_decode --list lists them)"},
        {"unknown_key", "-P uart:rxd=1 {dir}/three.txt", 2,
         "uart: unknown channel or option \"rxd\" (channels: rx, tx; options: baudrate, "},
        {"required_channel_not_given", "-P spi:mosi=2 {dir}/three.txt", 2,
         "spi: the channel clk (Clock) is required: give it as clk=N"},
        {"channel_beyond_the_file", "-P uart:rx=4 {dir}/three.txt", 2,
         "uart: channel rx=4 is not a channel of the input (1..3 or a name of the input's "
         "channels)"},
        {"channel_beyond_64", "-P uart:rx=65 -", 2,
         "uart: channel rx=65 is not a channel of the input (1..64)"},
        {"channel_name_not_in_the_file", "-P uart:rx=D {dir}/three.txt", 2,
         "uart: channel rx=D is not a channel of the input"},
        // The panel's export keeps channel 5 on its wire Line_5; the other wire goes to
        // channel 1: channel 2 has no wire and no data, so it is refused, not decoded empty.
        {"vcd_channel_without_a_wire", "-P uart:rx=2 {dir}/two_wires.vcd", 2,
         "uart: channel rx=2 is not a channel of the input (1, 5 or a name of the input's "
         "channels)"},
        {"option_not_a_number", "-P uart:rx=1:baudrate=fast {dir}/three.txt", 2,
         "uart: bad value \"fast\" for option baudrate (a whole number, default 115200)"},
        {"option_not_a_choice", "-P uart:rx=1:parity=sometimes {dir}/three.txt", 2,
         "uart: bad value \"sometimes\" for option parity (one of none, odd, even, zero, one"},
        {"option_given_twice", "-P uart:rx=1:rx=2 {dir}/three.txt", 2, "uart: rx is given twice"},
        {"stacked_on_the_wrong_decoder", "-P uart:rx=1,eeprom24xx {dir}/three.txt", 2,
         "eeprom24xx cannot be stacked on uart: it takes i2c, uart gives uart"},
        {"stacked_decoder_alone", "-P eeprom24xx {dir}/three.txt", 2,
         "eeprom24xx does not decode channels: it takes i2c"},
        {"bad_period", "-P uart:rx=1 --period -1 {dir}/three.txt", 2,
         "the period is a number of seconds above 0: -1"},
        {"bad_output_format", "-P uart:rx=1 -O xml {dir}/three.txt", 2,
         "unknown output format \"xml\" (text, csv or json)"},
        {"missing_file", "-P uart:rx=1 {dir}/none.txt", 1,
         "{dir}/none.txt: Ошибка при открытии файла!"},
        {"bad_data_text", "-P uart:rx=1 {dir}/bad.txt", 1,
         "{dir}/bad.txt: Не корректные данные: период 2, канал 2"},
        {"bad_vcd", "-P uart:rx=1 {dir}/bad.vcd", 1, "{dir}/bad.vcd: "},
        {"not_a_configuration_file", "-P uart:rx=1 {dir}/three.kru", 1,
         "{dir}/three.kru: not a configuration file of the panel"},
        {"words_cut_short", "-P uart:rx=1", 1,
         "the input ends inside a word (4 bytes past the last whole 8-byte word)", "{dir}/12.raw"},
        {"decoder_raises", "-P failing:line=2 {dir}/three.txt", 1,
         "kru_decode: period 0..2: ValueError: Protocol decoder instance failing-1: : the line "
         "moved at period 1"},
    };
    return cases;
}

class DecodeErrors : public ::testing::TestWithParam<ErrorCase> {
protected:
    void SetUp() override
    {
        // The process id keeps simultaneous runs apart and the case name keeps the cases of one
        // run apart.
        dir_ = (fs::temp_directory_path() / ("kru_decode_errors_" + std::to_string(::getpid()) +
                                             "_" + std::string(GetParam().name)))
                   .string();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Channel 2 (B) reads L, H, L, so it first moves at period 1, counted from 0: the period
        // that decoder_raises expects in its message. The three columns give the range 1..3 in
        // channel_beyond_the_file.
        std::ofstream(dir_ + "/three.txt") << "A,B,C\nH,L,H\nL,H,H\nH,L,L\n";
        std::ofstream(dir_ + "/three.kru") << "A,B,C\nH,L,H\n";
        // The X stands in the second data row and second column, which the message counts from 1:
        // period 2, channel 2.
        std::ofstream(dir_ + "/bad.txt") << "A,B\nH,L\nH,X\n";
        std::ofstream(dir_ + "/bad.vcd") << "$timescale 1 us $end\n$enddefinitions $end\n#0\n";
        std::ofstream(dir_ + "/two_wires.vcd")
            << "$timescale 1 us $end\n$var wire 1 ! clk $end\n$var wire 1 \" Line_5 $end\n"
               "$enddefinitions $end\n#0\n0!\n1\"\n#3\n1!\n";
        // Twelve bytes are one whole 8-byte word and 4 bytes over, the count words_cut_short
        // expects; a line end added here would make it 5.
        std::ofstream(dir_ + "/12.raw") << "12345678abcd";
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string withFolder(std::string text) const
    {
        // The search restarts at the beginning after each replacement and ends when no placeholder
        // is left, so dir_ itself must never contain "{dir}". Text without a placeholder, such as
        // an empty input, comes back unchanged.
        for (std::string::size_type at; (at = text.find("{dir}")) != std::string::npos;)
            text.replace(at, 5, dir_);
        return text;
    }

    std::string dir_;
};

TEST_P(DecodeErrors, ExitStatusAndMessage)
{
    const ErrorCase &c = GetParam();
    const ProgramRun run = runProgram(KRU_DECODE, withFolder(c.arguments), dir_,
                                      withFolder(c.input), "SIGROKDECODE_DIR=" KRU_TEST_DECODERS);
    EXPECT_EQ(run.status, c.status) << run.command << "\n" << run.err;
    // Only a part is looked for, so a row may stop in the middle of a long list of options.
    EXPECT_NE(run.err.find(withFolder(c.message)), std::string::npos) << run.err;
    // With status 1 the output is left unchecked, since a decoder may have written annotations
    // before it failed.
    if (c.status == 2) {
        EXPECT_EQ(run.out, "");
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Failures, DecodeErrors, ::testing::ValuesIn(errorCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// What was decoded before a decoder failed is written before the failure is told.
TEST(DecodeFailure, AnnotationsBeforeTheFailureAreKept)
{
    const std::string dir =
        (fs::temp_directory_path() / ("kru_decode_kept_" + std::to_string(::getpid()))).string();
    fs::create_directories(dir);
    // The line is low in periods 0 and 1 and high in 2 and 3, so its only edge is at period 2,
    // where the expected annotation 2-3 begins.
    std::ofstream(dir + "/line.txt") << "A\nL\nL\nH\nH\n";
    const ProgramRun run = runProgram(KRU_DECODE, "-P failing:line=1 " + dir + "/line.txt", dir, "",
                                      "SIGROKDECODE_DIR=" KRU_TEST_DECODERS);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "2-3 - failing edge: Edge\n");
    fs::remove_all(dir);
}

} // namespace

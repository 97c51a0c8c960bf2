/*
 * Checks how the simulated bus is built from text: parsing instrument and fault statements, the
 * exact wording of refusals, and loading from a string, a file or the file named by KRU_SIM.
 * Parsing alone returns a result and needs no set-up, while the loading tests work on the
 * simulator's process-wide state. That state is read lazily, so a change to the environment or to
 * the file counts only after resetSimulator, at the next query. A refused description leaves an
 * empty bus plus a stored message, never a partly built bus or the embedded default.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/notices.h"
#include "platform/sim/bus_description.h"
#include "platform/sim/sim_testing.h"
#include "platform/visa.h"

namespace {

// One row of the refusal table: a description and the message it must yield. Both are literals, so
// the pointers stay valid for the whole run.
struct BadCase {
    const char *text;
    const char *error; // the whole message, "<source>:<line>: <problem>"
};

TEST(BusDescription, RefusesMalformedDescriptionsNamingLineAndProblem)
{
    const BadCase cases[] = {
        {"instrument VXI0::24::INSTR slot=3\nmodule x",
         "bus:2: unknown statement \"module\" (expected instrument, fault, cabling or flash)"},
        {"instrument", "bus:1: instrument without a resource name"},
        {"instrument GPIB0::5::INSTR slot=1",
         "bus:1: resource name \"GPIB0::5::INSTR\" is not of the form VXI<n>::<la>::INSTR"},
        {"instrument VXI0::24::INSTR", "bus:1: instrument VXI0::24::INSTR has no slot="},
        {"instrument VXI0::24::INSTR slot=256", "bus:1: slot=256 is not a number in -1..255"},
        {"instrument VXI0::24::INSTR slot=-2", "bus:1: slot=-2 is not a number in -1..255"},
        {"instrument VXI0::24::INSTR slot=x", "bus:1: slot=x is not a number in -1..255"},
        {"instrument VXI0::24::INSTR slot=2 slot=3", "bus:1: key slot given twice"},
        {"instrument VXI0::24::INSTR slot=2 la=25",
         "bus:1: la=25 differs from the logical address 24 of the resource name"},
        {"instrument VXI0::24::INSTR slot=2 colour=red",
         "bus:1: unknown key colour (expected slot, la, mainframe, model, manufacturer, "
         "personality, cabling, extclock, undriven, pattern, faults, framesource, framememory, "
         "framedelay)"},
        {"instrument VXI0::24::INSTR slot=2 framedelay=-1",
         "bus:1: framedelay=-1 is not a number in 0..86400000"},
        {"instrument VXI0::24::INSTR slot=2 personality=mixed",
         "bus:1: personality=mixed is not universal or video"},
        {"instrument VXI0::24::INSTR slot=2 cabling=fibre",
         "bus:1: cabling=fibre is not loopback or none"},
        {"instrument VXI0::24::INSTR slot=2 model=0x10000",
         "bus:1: model=0x10000 is not a number in 0..65535"},
        {"instrument VXI0::24::INSTR slot 2", "bus:1: \"slot\" is not of the form key=value"},
        {"# two\n\ninstrument VXI0::24::INSTR slot=2\ninstrument vxi0::24::instr slot=3",
         "bus:4: instrument vxi0::24::instr is described twice"},
        {"fault VXI0::24::INSTR krudrv_init 0xBFFF0038",
         "bus:1: fault names VXI0::24::INSTR, which is not described above"},
        {"instrument VXI0::24::INSTR slot=2\nfault VXI0::24::INSTR krudrv_fly -1",
         "bus:2: fault names an unknown function krudrv_fly"},
        {"instrument VXI0::24::INSTR slot=2\nfault VXI0::24::INSTR krudrv_init 0",
         "bus:2: fault status 0 is not a non-zero 32-bit status"},
        {"instrument VXI0::24::INSTR slot=2\nfault VXI0::24::INSTR krudrv_init 0x1FFFFFFFF",
         "bus:2: fault status 0x1FFFFFFFF is not a non-zero 32-bit status"},
        {"instrument VXI0::24::INSTR slot=2\nfault VXI0::24::INSTR krudrv_init -1 call=0",
         "bus:2: \"call=0\" is not call=<n> with n >= 1"},
        {"instrument VXI0::24::INSTR slot=2\nfault VXI0::24::INSTR krudrv_init",
         "bus:2: fault needs: fault <resource> <function|*> <status> [call=<n>]"},
    };
    for (const BadCase &c : cases) {
        // The rows share one loop, so the trace is what tells which description failed.
        SCOPED_TRACE(c.text);
        const sim::ParseResult result = sim::parseBusDescription(c.text, "bus");
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.error);
    }
}

TEST(BusDescription, ReadsInstrumentsAndFaults)
{
    // The second instrument leaves out model, personality and cabling to show their defaults, and
    // the faults come after the instruments because a fault may only name one already described.
    // The "# controller" tail shows that a comment may follow a statement on its line.
    const sim::ParseResult result = sim::parseBusDescription(
        "# a crate with two modules\n"
        "instrument VXI0::0::INSTR slot=0 model=0xFF0   # controller\n"
        "instrument VXI12::24::INSTR slot=5 la=24 mainframe=7 manufacturer=0x123\n"
        "instrument VXI0::40::INSTR slot=6 model=0x7168 personality=video cabling=none\n"
        "fault VXI0::40::INSTR krudrv_init 0xBFFF0038\n"
        "fault VXI12::24::INSTR * -5 call=3\n",
        "bus");
    ASSERT_TRUE(result.ok) << result.error;
    // Fatal on purpose: the indexing below would run past the end if an instrument were missing.
    ASSERT_EQ(result.bus.instruments.size(), 3u);
    const sim::InstrumentDescription &controller = result.bus.instruments[0];
    EXPECT_EQ(controller.modelCode, 0xFF0);
    // 0xFF0 is 4080, which is not 360 in its low 12 bits, so this instrument stays on the bus
    // without counting as a KRU.
    EXPECT_FALSE(controller.isKru());
    const sim::InstrumentDescription &first = result.bus.instruments[1];
    EXPECT_EQ(first.interfaceNumber, 12);
    EXPECT_EQ(first.slot, 5);
    EXPECT_EQ(first.logicalAddress, 24);
    EXPECT_EQ(first.mainframeLA, 7);
    EXPECT_EQ(first.manufacturer, 0x123);
    // No model= was given, so this is the default, 360 or 0x168. The third instrument's 0x7168 has
    // the same low 12 bits under a different top digit.
    EXPECT_EQ(first.modelCode, 360);
    EXPECT_EQ(first.personality, sim::Personality::Universal);
    EXPECT_EQ(first.cabling, sim::Cabling::Loopback);
    const sim::InstrumentDescription &second = result.bus.instruments[2];
    EXPECT_TRUE(second.isKru()); // low 12 bits are 360
    EXPECT_EQ(second.personality, sim::Personality::Video);
    EXPECT_EQ(second.cabling, sim::Cabling::None);
    ASSERT_EQ(result.bus.faults.size(), 2u);
    // The status is written as an unsigned 32-bit pattern but held signed: 0xBFFF0038 becomes
    // -1073807304. Decimal -5 is accepted as it stands.
    EXPECT_EQ(result.bus.faults[0].status, static_cast<int32_t>(0xBFFF0038u));
    // Zero stands for a fault without call=. It cannot be confused with a written value, since
    // call=0 is refused.
    EXPECT_EQ(result.bus.faults[0].onCall, 0);
    EXPECT_EQ(result.bus.faults[1].function, "*");
    EXPECT_EQ(result.bus.faults[1].status, -5);
    EXPECT_EQ(result.bus.faults[1].onCall, 3);
}

TEST(BusDescription, EmptyDescriptionIsABusWithoutInstruments)
{
    // An empty bus alone does not tell this case from a refusal; only ok does.
    const sim::ParseResult result = sim::parseBusDescription("# nothing here\n\n", "bus");
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.bus.instruments.empty());
}

TEST(BusDescription, RefusedDescriptionLeavesNoInstrumentsAndKeepsTheMessage)
{
    sim::resetSimulator();
    EXPECT_FALSE(sim::loadBusDescription("instrument VXI0::24::INSTR slot=99x", "test.bus"));
    EXPECT_EQ(sim::lastDescriptionError(), "test.bus:1: slot=99x is not a number in -1..255");
    EXPECT_TRUE(sim::instruments().empty());
    ViSession rm = 0;
    ASSERT_EQ(viOpenDefaultRM(&rm), VI_SUCCESS);
    ViFindList list = 0;
    // Starts at a value the search must overwrite, so the zero checked below proves that
    // viFindRsrc wrote the count even though it found nothing.
    ViUInt32 count = 7;
    char name[VI_FIND_BUFLEN];
    EXPECT_EQ(viFindRsrc(rm, "?*VXI[0-9]*::?*INSTR", &list, &count, name), VI_ERROR_RSRC_NFOUND);
    EXPECT_EQ(count, 0u);

    // Loaded without a reset in between: a good description replaces the refused state and clears
    // its message.
    EXPECT_TRUE(sim::loadBusDescription("instrument VXI0::24::INSTR slot=2"));
    EXPECT_EQ(sim::lastDescriptionError(), "");
    EXPECT_EQ(sim::instruments().size(), 1u);
}

TEST(BusDescription, EnvironmentNamesTheDescriptionFile)
{
    // The process id keeps test processes running at the same time from sharing one file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kru_sim_env_" + std::to_string(::getpid()));
    {
        // The inner block closes the stream, so the text is on disk before the simulator reads it.
        std::ofstream file(path);
        file << "instrument VXI1::8::INSTR slot=4 personality=video\n";
    }
    ::setenv("KRU_SIM", path.c_str(), 1);
    sim::resetSimulator();
    const auto found = sim::instruments();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].resource, "VXI1::8::INSTR");
    EXPECT_EQ(sim::personality("VXI1::8::INSTR"), sim::Personality::Video);

    {
        std::ofstream file(path);
        file << "instrument VXI1::8::INSTR slot=4\n\ninstrument VXI1::9::INSTR\n";
    }
    sim::resetSimulator();
    EXPECT_TRUE(sim::instruments().empty());
    EXPECT_EQ(sim::lastDescriptionError(),
              path.string() + ":3: instrument VXI1::9::INSTR has no slot=");

    // KRU_SIM still names the removed file. That is an error with an empty bus, not a reason to
    // fall back to the embedded default, which returns only once the variable is unset.
    std::filesystem::remove(path);
    sim::resetSimulator();
    EXPECT_TRUE(sim::instruments().empty());
    EXPECT_EQ(sim::lastDescriptionError(), path.string() + ": the bus description cannot be read");
    ::unsetenv("KRU_SIM");
    sim::resetSimulator();
    EXPECT_EQ(sim::instruments().size(), 2u); // the embedded default again
}

TEST(BusDescription, FileLoadedByTests)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kru_sim_file_" + std::to_string(::getpid()));
    {
        std::ofstream file(path);
        file << "instrument VXI0::30::INSTR slot=7\n";
    }
    sim::resetSimulator();
    EXPECT_TRUE(sim::loadBusDescriptionFile(path.string()));
    ASSERT_EQ(sim::instruments().size(), 1u);
    std::filesystem::remove(path);
    // The failed load also drops the instrument loaded before it; the earlier bus is not kept.
    EXPECT_FALSE(sim::loadBusDescriptionFile(path.string()));
    EXPECT_TRUE(sim::instruments().empty());
}

TEST(BusDescription, PrintableTextEscapesWhatIsNotText)
{
    // Literals are split after \x7F because a hex escape would otherwise swallow the E of "ELF" as
    // another digit. The string holding a zero byte needs its length, or it would end there.
    // Escaping works byte by byte and resumes at the next one: in D0 41 only D0 is escaped and 41
    // stays "A". C0 AF would be a two-byte form of "/", ED A0 80 is U+D800 and F4 90 80 80 is
    // U+110000. Tab and carriage return are escaped too.
    const std::pair<std::string, std::string> cases[] = {
        {"instrument VXI0::24::INSTR", "instrument VXI0::24::INSTR"},
        {"Слот \"КРЮ\"", "Слот \"КРЮ\""},
        {"\x7F"
         "ELF\x02\x01",
         "\\x7FELF\\x02\\x01"},
        {"a\x1B[31mb\tc\r", "a\\x1B[31mb\\x09c\\x0D"},
        {std::string("z\0z", 3), "z\\x00z"},
        {"\xD0", "\\xD0"},                            // a sequence cut off
        {"\xD0\x41", "\\xD0A"},                       // a lead byte without its continuation
        {"\xC0\xAF", "\\xC0\\xAF"},                   // overlong
        {"\xC2\x85", "\\xC2\\x85"},                   // a C1 control
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},          // a surrogate
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"}, // beyond U+10FFFF
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},     // a four-byte character is text
    };
    for (const auto &[text, printable] : cases) {
        SCOPED_TRACE(printable);
        EXPECT_EQ(sim::printableText(text), printable);
    }
}

TEST(BusDescription, ABinaryFilesMessageQuotesItEscaped)
{
    // The lengths 12 and 4 count the bytes, zeros included. The closing newline ends the
    // statement, so it is missing from the quoted text.
    const std::string binary = std::string("\x7F"
                                           "ELF\x02\x01\x01\x1B]0;\x07",
                                           12) +
                               std::string("\0\0\0\n", 4);
    // The source name carries an ESC byte as well, since file names reach the message and must be
    // escaped like the content.
    const sim::ParseResult result = sim::parseBusDescription(binary, "bin\x1B");
    ASSERT_FALSE(result.ok);
    EXPECT_EQ(result.error, "bin\\x1B:1: unknown statement \"\\x7FELF\\x02\\x01\\x01\\x1B]0;\\x07"
                            "\\x00\\x00\\x00\" (expected instrument, fault, cabling or flash)");
}

// The environment's description file, refused: the bus is empty, the message is kept, goes to
// stderr and is posted once for the operator.
void expectRefusedFromEnvironment(const std::string &path, const std::string &message)
{
    ::setenv("KRU_SIM", path.c_str(), 1);
    sim::resetSimulator();
    // Drops notices left by earlier work, so that the exact comparison below sees only this
    // refusal.
    platform::takeNotices();
    ::testing::internal::CaptureStderr();
    // This first query after the reset reads the file and prints the message, so the capture has
    // to be running already.
    EXPECT_TRUE(sim::instruments().empty());
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(sim::lastDescriptionError(), message);
    const std::string notice = "KRU_SIM: " + message + "; the simulated bus has no instruments";
    EXPECT_EQ(printed, notice + "\n");
    EXPECT_EQ(platform::takeNotices(), std::vector<std::string>{notice});
    EXPECT_TRUE(sim::instruments().empty()); // read once: no second notice
    EXPECT_TRUE(platform::takeNotices().empty());
    ::unsetenv("KRU_SIM");
    // With the variable unset, the reset lets later tests start from the embedded default.
    sim::resetSimulator();
}

TEST(BusDescription, AFolderOrABinaryFileNamedByTheEnvironmentIsRefused)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kru_sim_folder_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    expectRefusedFromEnvironment(folder.string(),
                                 folder.string() + ": the bus description cannot be read");
    EXPECT_FALSE(sim::loadBusDescriptionFile(folder.string()));
    EXPECT_EQ(sim::lastDescriptionError(),
              folder.string() + ": the bus description cannot be read");
    EXPECT_TRUE(platform::takeNotices().empty()); // a test's own load tells no operator

    const std::filesystem::path binary = folder / "program";
    {
        std::ofstream file(binary, std::ios::binary);
        // Ten bytes with the newline; the explicit length keeps the two zeros, which must show up
        // as \x00 in the message.
        file << std::string("\x7F"
                            "ELF\x02\x01\x01\0\0\n",
                            10);
    }
    expectRefusedFromEnvironment(binary.string(),
                                 binary.string() +
                                     ":1: unknown statement \"\\x7FELF\\x02\\x01\\x01\\x00\\x00\" "
                                     "(expected instrument, fault, cabling or flash)");
    std::filesystem::remove_all(folder);
}

// Only a regular file of at most 1 MiB is read as a description: a named pipe with no writer
// would hold the start for ever, a device that never ends would grow the program without end.
TEST(BusDescription, OnlyARegularFileOfAtMostOneMebibyteIsRead)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kru_sim_kinds_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string pipe = (folder / "pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The explicit std::string gives both list elements one type, without which the loop's braced
    // list would not compile.
    for (const std::string &path : {pipe, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        expectRefusedFromEnvironment(path, path + ": the bus description cannot be read");
    }
    const std::string large = (folder / "large.txt").string();
    {
        std::ofstream file(large);
        // 2 + 1021 + 1 = 1024 bytes, so 1024 such lines make exactly 1 MiB. The 34 bytes of the
        // instrument line then push the file over the limit, and as all its text is valid, size is
        // the only ground for refusal.
        const std::string comment = "# " + std::string(1021, '-') + "\n"; // 1 KiB a line
        for (int line = 0; line < 1024; ++line)
            file << comment;
        file << "instrument VXI0::24::INSTR slot=3\n";
    }
    expectRefusedFromEnvironment(large, large + ": the bus description is over 1 MiB");
    EXPECT_FALSE(sim::loadBusDescriptionFile(large));
    EXPECT_EQ(sim::lastDescriptionError(), large + ": the bus description is over 1 MiB");
    std::filesystem::remove_all(folder);
    // The direct load above left an empty bus and its message behind; this clears them for the
    // next test.
    sim::resetSimulator();
}

} // namespace

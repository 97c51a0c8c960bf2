// Converting frame files on disk: the output appears whole beside the source, and every
// failure leaves what was there before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framefiles/frame_file.h"

namespace framefiles {
namespace {

namespace fs = std::filesystem;

// Each test lays out real sources and tables in a scratch folder, runs the conversion on them and
// compares the result code, the texts for the operator and the bytes on disk. The fixture builds
// that folder before a test and deletes it afterwards, so the tests share no files. TABLE serves
// wherever a test puts in no other: times 0, 400 and 600 on a grid of 200 give two words from the
// first line, one from the second and none from the last, so a full output is three words, six
// bytes.
const std::string TABLE = "%GRID SIZE 200 ns%\nPATTERN\n% ] %\n"
                          "0.0> 1 0 005\n400.0> 0 1 XXX\n600.0> 1 1 3FF\n;\n";

class FrameFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep parallel runs apart. A parameterized test has a
        // slash in its name, so its root is a nested folder and needs create_directories to make
        // the parents.
        root = fs::temp_directory_path() /
               ("kru_frame_file_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "tables");
        fs::create_directories(root / "frames");
        // The same table goes under all three numbers, so a test gets it whichever number its
        // source name selects; the rs names use number 1.
        for (int kind = 1; kind <= 3; ++kind)
            write(root / "tables" / ("kru_m_" + std::to_string(kind) + ".tbl"), TABLE);
    }
    void TearDown() override { fs::remove_all(root); }

    static void write(const fs::path &path, const std::string &bytes)
    {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before a conversion reads it.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string read(const fs::path &path)
    {
        // A file that cannot be opened reads as an empty string, so a missing output fails a
        // comparison with expected bytes.
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A source with two samples after the 48-byte header.
    static std::string sourceBytes() { return std::string(48, 'H') + "\x12\xFC\x33\x03"; }
    FileConversion convert(const std::string &name)
    {
        return convertFrameFile((root / "frames" / name).string(),
                                (root / "tables").string() + "/");
    }
    std::vector<std::string> frameNames() const
    {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(root / "frames"))
            names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order. Sorted by byte value, the outputs with their
        // capital U come before the sources.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root;
};

TEST_F(FrameFile, WritesTheWordsLittleEndianBesideTheSource)
{
    write(root / "frames" / "ru0001.q10", sourceBytes());
    const FileConversion c = convert("ru0001.q10");
    EXPECT_EQ(c.result, 0);
    EXPECT_TRUE(c.message.empty()) << c.message;
    EXPECT_EQ(c.outputPath, (root / "frames" / "Uru0001.q10").string());
    // The words are 1805, 1805 and 1412 hex. The first line gives 005 with bit 11 for A, held for
    // two steps; the second takes the sample 12 FC, read as FC12 and cut to its low ten bits, 012,
    // with bit 10 for B. Bit 12 is set here, but not in the words the rf source gets from the same
    // table.
    EXPECT_EQ(read(root / "frames" / "Uru0001.q10"), std::string("\x05\x18\x05\x18\x12\x14", 6));
    EXPECT_EQ(frameNames(), (std::vector<std::string>{"Uru0001.q10", "ru0001.q10"}));
}

TEST_F(FrameFile, AnExplicitTableServesEveryChannel)
{
    write(root / "frames" / "rs0001.q10", sourceBytes());
    write(root / "other.tbl", "GRID SIZE 100\nPATTERN ]%\n0.0> 0 0 001\n300.0> 0 0 000\n;\n");
    // The folder does not exist, so success shows that the explicit table is used without looking
    // there. Its one step of 300 on a grid of 100 gives three equal words.
    const FileConversion c = convertFrameFile((root / "frames" / "rs0001.q10").string(),
                                              "/nowhere/", (root / "other.tbl").string());
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(read(root / "frames" / "Urs0001.q10"), std::string("\x01\x00\x01\x00\x01\x00", 6));
}

TEST_F(FrameFile, AShortSourceIsWrittenAndTheOperatorToldSo)
{
    write(root / "frames" / "rf0001.q10", std::string(48, 'H'));
    const FileConversion c = convert("rf0001.q10");
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(c.title, NAMING_TITLE);
    EXPECT_EQ(c.message, "Файл \"rf0001.q10\" короче, чем требует таблица: недостающие "
                         "отсчёты (1) записаны нулями.");
    // Only the data bits of the missing sample are zero: the third word is 0400 hex, still with
    // the B bit of its table line. The length 6 is passed because the bytes include a zero, which
    // would end a plain C string.
    EXPECT_EQ(read(root / "frames" / "Urf0001.q10"), std::string("\x05\x08\x05\x08\x00\x04", 6));
}

struct RefusedCase {
    const char *name;
    std::string sourceName;
    bool writeSource;
    std::string table; // empty: the good table; "-": none
    int result;
    std::string title, message;
    friend void PrintTo(const RefusedCase &c, std::ostream *os) { *os << c.name; }
};

class FrameFileRefused : public FrameFile, public ::testing::WithParamInterface<RefusedCase> {};

// An output from an earlier run is put in place first, so a conversion that truncated or deleted
// it before failing would be caught.
TEST_P(FrameFileRefused, LeavesThePreviousOutputAsItWas)
{
    const RefusedCase &c = GetParam();
    if (c.writeSource)
        write(root / "frames" / c.sourceName, sourceBytes());
    const std::string outputName = "U" + c.sourceName;
    write(root / "frames" / outputName, "previous");
    // Changing table 1 is enough, as the cases that replace or remove a table all use an rs
    // source.
    if (c.table == "-")
        fs::remove(root / "tables" / "kru_m_1.tbl");
    else if (!c.table.empty())
        write(root / "tables" / "kru_m_1.tbl", c.table);

    const FileConversion r = convert(c.sourceName);
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.title, c.title);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(read(root / "frames" / outputName), "previous");
    for (const std::string &name : frameNames())
        EXPECT_FALSE(name.ends_with(".part")) << name;
}

// A name that fits no channel gives 1, the other failures -1. The case names become part of the
// test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Failures, FrameFileRefused,
    ::testing::Values(
        RefusedCase{"WrongName", "ab0001.q10", true, "", 1, NAMING_TITLE, NAMING_MESSAGE},
        RefusedCase{"NoSource", "rs0001.q10", false, "", -1, ERROR_TITLE, ERROR_OPEN},
        RefusedCase{"NoTable", "rs0001.q10", true, "-", -1, ERROR_TITLE, ERROR_OPEN},
        RefusedCase{"MalformedTable", "rs0001.q10", true, "GRID SIZE 0\nPATTERN ]%\n;\n", -1,
                    ERROR_TITLE, "Ошибка в таблице \"kru_m_1.tbl\", строка 1: шаг сетки равен 0"}),
    [](const auto &info) { return std::string(info.param.name); });

// A source or a table that is not a regular file (a folder, a named pipe with no writer) is
// refused at once as one that cannot be opened: nothing waits for a writer.
TEST_F(FrameFile, OnlyRegularFilesAreOpened)
{
    fs::create_directories(root / "frames" / "rs0002.q10");
    ASSERT_EQ(::mkfifo((root / "frames" / "rs0003.q10").c_str(), 0600), 0);
    write(root / "frames" / "rs0004.q10", sourceBytes());
    fs::remove(root / "tables" / "kru_m_1.tbl");
    // The table is removed first because mkfifo fails on an existing path. The source rs0004 is a
    // regular file, so its refusal comes from the table; a blocking open of the pipe would hang
    // the test here.
    ASSERT_EQ(::mkfifo((root / "tables" / "kru_m_1.tbl").c_str(), 0600), 0);
    for (const char *name : {"rs0002.q10", "rs0003.q10", "rs0004.q10"}) {
        SCOPED_TRACE(name);
        const FileConversion c = convert(name);
        EXPECT_EQ(c.result, -1);
        EXPECT_EQ(c.message, ERROR_OPEN);
    }
}

TEST_F(FrameFile, AnOutputThatCannotBeReplacedLeavesNoPartialFile)
{
    write(root / "frames" / "rs0003.q10", sourceBytes());
    // A file cannot be renamed over a folder, and the entry inside keeps the folder from being
    // removed as an empty one, so the last step of the conversion has to fail.
    fs::create_directories(root / "frames" / "Urs0003.q10" / "inside");
    const FileConversion c = convert("rs0003.q10");
    EXPECT_EQ(c.result, -1);
    EXPECT_EQ(c.title, ERROR_TITLE);
    EXPECT_EQ(c.message, ERROR_OPEN);
    EXPECT_EQ(frameNames(), (std::vector<std::string>{"Urs0003.q10", "rs0003.q10"}));
}

} // namespace
} // namespace framefiles

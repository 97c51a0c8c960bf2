// kru_decode's output as its readers meet it: the lines are written on a thread of their own,
// so a reader that is slow to start, two decoder stacks putting annotations at once and an
// output that cannot be written each find every line, in order, or a clear failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/decode/decode_runs.h"
#include "tests/decode/stream_patterns.h"

namespace {

namespace fs = std::filesystem;
using namespace decode_test;

// The texts of one class's annotations in kru_decode's CSV lines, in order.
std::vector<std::string> classTexts(const std::string &csv, const std::string &annotationClass)
{
    std::vector<std::string> texts;
    for (const std::string &line : lines(csv)) {
        std::vector<std::string> fields;
        std::string::size_type from = 0;
        for (std::string::size_type comma; (comma = line.find(',', from)) != std::string::npos;
             from = comma + 1)
            fields.push_back(line.substr(from, comma - from));
        fields.push_back(line.substr(from));
        if (fields.size() == 7 && fields[5] == annotationClass)
            texts.push_back(fields[6]);
    }
    return texts;
}

class DecodeOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process in the name: other checkouts on the machine run the same tests.
        dir_ = (fs::temp_directory_path() /
                ("kru_decode_output_" + std::to_string(::getpid()) + "_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                   .string();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The words of a waveform as kru_decode reads them on standard input.
    std::string wordsFile(const Waveform &w) const
    {
        const std::string path = dir_ + "/words.raw";
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(w.words().data()),
                  static_cast<std::streamsize>(w.words().size() * sizeof(std::uint64_t)));
        return path;
    }

    std::string dir_;
};

// More annotations than the queue, the pipe and the output buffer hold together: the decoder
// waits for the reader, and the reader gets every line in order.
TEST_F(DecodeOutput, AReaderThatStartsLateGetsEveryLineInOrder)
{
    Waveform w;
    const std::vector<int> bytes = bytesFrom(5, 6600);
    uart(w, 4, 4, Parity::None, bytes); // 250,000 baud at 1 us a period
    const std::string words = wordsFile(w);
    const std::string arguments = "-P uart:rx=5:baudrate=250000 --period 1e-6 -O csv";

    const ProgramRun direct = runProgram(KRU_DECODE, arguments, dir_, words);
    ASSERT_EQ(direct.status, 0) << direct.err;
    EXPECT_EQ(classTexts(direct.out, "rx-data"), hexTexts(bytes));
    EXPECT_GT(lines(direct.out).size(), 70000u);

    const std::string late = dir_ + "/late.out", status = dir_ + "/late.status";
    const std::string command = "{ " + std::string(KRU_DECODE) + " " + arguments + " <" + words +
                                "; echo $? >" + status + "; } | { sleep 2; cat; } >" + late;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(fileText(status), "0\n");
    EXPECT_TRUE(fileText(late) == direct.out) << "the late reader's lines differ";
}

// Two stacks decode on two threads of the library and put their annotations at once: each
// stack's lines come out, in order, as they do when it decodes alone.
TEST_F(DecodeOutput, TwoStacksAtOnceGiveEachItsOwnLines)
{
    Waveform rx, tx;
    const std::vector<int> rxBytes = bytesFrom(1, 600), txBytes = bytesFrom(200, 700);
    uart(rx, 4, 4, Parity::None, rxBytes);
    uart(tx, 5, 1e6 / 333333, Parity::None, txBytes);
    Waveform both;
    const std::size_t periods = std::max(rx.words().size(), tx.words().size());
    for (std::size_t e = 0; e < periods; ++e) {
        both.set(4, e < rx.words().size() ? (rx.words()[e] >> 4) & 1 : 1);
        both.set(5, e < tx.words().size() ? (tx.words()[e] >> 5) & 1 : 1);
        both.hold(1);
    }
    const std::string words = wordsFile(both);
    const struct {
        std::string stack, rows;
    } stacks[] = {{"-P uart:rx=5:baudrate=250000", "rx"}, {"-P uart:tx=6:baudrate=333333", "tx"}};

    const ProgramRun run = runProgram(
        KRU_DECODE, stacks[0].stack + " " + stacks[1].stack + " --period 1e-6 -O csv", dir_, words);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(classTexts(run.out, "rx-data"), hexTexts(rxBytes));
    EXPECT_EQ(classTexts(run.out, "tx-data"), hexTexts(txBytes));
    for (const auto &s : stacks) {
        const ProgramRun alone =
            runProgram(KRU_DECODE, s.stack + " --period 1e-6 -O csv", dir_, words);
        ASSERT_EQ(alone.status, 0) << alone.err;
        std::vector<std::string> mine = {lines(run.out).front()}; // the header
        for (const std::string &line : lines(run.out))
            if (line.find(",uart," + s.rows) != std::string::npos)
                mine.push_back(line);
        EXPECT_EQ(mine, lines(alone.out)) << s.stack;
    }
}

// An output that takes nothing is a failure with the system's text, not a success, in every
// form.
TEST_F(DecodeOutput, AnOutputThatCannotBeWrittenIsAFailure)
{
    Waveform w;
    uart(w, 4, 4, Parity::None, bytesFrom(9, 3000));
    const std::string words = wordsFile(w);
    for (const char *format : {"text", "csv", "json"}) {
        const std::string err = dir_ + "/full.err";
        const std::string command = std::string(KRU_DECODE) +
                                    " -P uart:rx=5:baudrate=250000 --period 1e-6 -O " + format +
                                    " <" + words + " >/dev/full 2>" + err;
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << command;
        EXPECT_EQ(WEXITSTATUS(status), 1) << format;
        // The message first (the sanitizer build may say more after it).
        EXPECT_EQ(fileText(err).rfind("kru_decode: standard output: Ошибка записи в файл!\n", 0),
                  0u)
            << format << ": " << fileText(err);
    }
}

} // namespace

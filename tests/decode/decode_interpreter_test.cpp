// The interpreter kru_decode embeds takes the standard library of the Python it was built
// with, wherever the program is started: another installation of the same version first on
// the PATH (pyenv, a Python built into /usr/local, a virtual environment) would otherwise be
// taken for its home and stop it before it decodes anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "tests/decode/decode_runs.h"
#include "tests/decode/stream_patterns.h"

namespace {

namespace fs = std::filesystem;
using namespace decode_test;

TEST(DecodeInterpreter, AnotherPythonFirstOnThePathChangesNothing)
{
    const std::string dir =
        (fs::temp_directory_path() / ("kru_decode_interpreter_" + std::to_string(::getpid())))
            .string();
    fs::remove_all(dir);
    // A python3 with a library of its own beside it: the os module, which the interpreter
    // looks for to find its home, and nothing else of a standard library.
    const std::string other = dir + "/other";
    fs::create_directories(other + "/bin");
    std::ofstream(other + "/bin/python3") << "#!/bin/sh\nexit 1\n";
    fs::permissions(other + "/bin/python3", fs::perms::owner_all);
    for (int minor = 8; minor <= 15; ++minor) {
        const std::string lib = other + "/lib/python3." + std::to_string(minor);
        fs::create_directories(lib);
        std::ofstream(lib + "/os.py") << "raise SystemExit('not the interpreter's library')\n";
    }
    Waveform w;
    const std::vector<int> bytes = bytesFrom(3, 40);
    uart(w, 4, 4, Parity::None, bytes);
    const std::string words = dir + "/words.raw";
    std::ofstream(words, std::ios::binary)
        .write(reinterpret_cast<const char *>(w.words().data()),
               static_cast<std::streamsize>(w.words().size() * sizeof(std::uint64_t)));
    const std::string arguments = "-P uart:rx=5:baudrate=250000 --period 1e-6";

    const ProgramRun plain = runProgram(KRU_DECODE, arguments, dir, words);
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(lines(plain.out).size(), 11 * bytes.size());
    const ProgramRun besideOther =
        runProgram(KRU_DECODE, arguments, dir, words, "PATH=" + other + "/bin:\"$PATH\"");
    EXPECT_EQ(besideOther.status, 0) << besideOther.err;
    EXPECT_TRUE(besideOther.out == plain.out) << "other annotations beside the other Python";
    // A home the user names is still the one taken.
    const ProgramRun named = runProgram(KRU_DECODE, arguments, dir, words, "PYTHONHOME=" + other);
    EXPECT_NE(named.status, 0);
    EXPECT_EQ(named.out, "");
    fs::remove_all(dir);
}

} // namespace

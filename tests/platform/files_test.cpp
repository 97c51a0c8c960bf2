// Where the program finds its own files (timing tables, help, sample frames): beside itself in
// the build folder, in <prefix>/share/kru-panel when installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

struct LookupCase {
    const char *name;
    bool tablesBeside;    // bin/kru_m_1.tbl exists
    bool shareFolder;     // share/kru-panel exists
    const char *expected; // folder found, relative to the tree
    bool documentsAtHome; // the choosers open in the home folder instead of the program's
};

class ProgramFiles : public ::testing::TestWithParam<LookupCase> {
protected:
    void SetUp() override
    {
        tree = fs::temp_directory_path() /
               ("kru_files_" + std::to_string(::getpid()) + "_" + GetParam().name);
        fs::remove_all(tree);
        fs::create_directories(tree / "bin");
    }
    void TearDown() override { fs::remove_all(tree); }
    fs::path tree;
};

TEST_P(ProgramFiles, AreFoundBesideTheProgramOrInTheShareFolder)
{
    const LookupCase &c = GetParam();
    if (c.tablesBeside)
        std::ofstream(tree / "bin" / "kru_m_1.tbl") << "1\n";
    if (c.shareFolder)
        fs::create_directories(tree / "share" / "kru-panel");

    const std::string expected = (tree / c.expected).string() + "/";
    EXPECT_EQ(files::programFilesFolder((tree / "bin").string()), expected);
    // A trailing separator on the program's folder changes nothing.
    EXPECT_EQ(files::programFilesFolder((tree / "bin").string() + "/"), expected);

    // An installed program's files folder is never where the operator's files are chosen.
    const std::string home = std::string(std::getenv("HOME")) + "/";
    const std::string program = (tree / "bin").string() + "/";
    EXPECT_EQ(files::documentsFolderFor((tree / "bin").string()),
              c.documentsAtHome ? home : program);
}

INSTANTIATE_TEST_SUITE_P(
    Lookup, ProgramFiles,
    ::testing::Values(LookupCase{"BuildFolder", true, false, "bin", false},
                      LookupCase{"BuildFolderWinsOverShare", true, true, "bin", false},
                      LookupCase{"Installed", false, true, "share/kru-panel", true},
                      LookupCase{"NeitherFallsBackToTheProgram", false, false, "bin", false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

// The program on a bus with one КРЮ module in the video personality, with "c:\" (the home
// folder) in a temporary folder of the test's own, so that trees list what the test made.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/app_state.h"
#include "tests/support/program_fixture.h"

namespace kru::testing {

constexpr const char *VIDEO_BUS = "instrument VXI0::0::INSTR slot=0 model=0x0FF\n"
                                  "instrument VXI0::24::INSTR slot=4 personality=video\n";

class VideoTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        home = std::filesystem::temp_directory_path() /
               ("kru_video_home_" + std::to_string(::getpid()));
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        ::setenv("HOME", home.c_str(), 1);
    }
    void TearDown() override
    {
        ProgramTest::TearDown();
        ::setenv("HOME", savedHome.c_str(), 1);
        std::filesystem::remove_all(home);
    }

    void startVideo() { ASSERT_EQ(start(VIDEO_BUS), 0); }

    // The driver calls since the last clear, with the session handle written as "h".
    static std::vector<std::string> calls()
    {
        std::vector<std::string> out;
        const std::string handle = "(" + std::to_string(instrumentHandle);
        for (std::string call : journalOf("krudrv_")) {
            if (const size_t at = call.find(handle + ", "); at != std::string::npos)
                call.replace(at, handle.size(), "(h");
            else if (const size_t bare = call.find(handle + ")"); bare != std::string::npos)
                call.replace(bare, handle.size(), "(h");
            out.push_back(call);
        }
        return out;
    }

    void file(const std::string &relative, const std::string &bytes = "abcd") const
    {
        std::filesystem::create_directories((home / relative).parent_path());
        std::ofstream(home / relative, std::ios::binary) << bytes;
    }
    void folder(const std::string &relative) const
    {
        std::filesystem::create_directories(home / relative);
    }

    std::filesystem::path home;
    std::string savedHome;
};

// The first-column texts of a tree's top-level items, in order.
inline std::vector<std::string> treeLabels(int panel, int tree)
{
    std::vector<std::string> out;
    for (int i = 0; i < ui::treeItemCount(panel, tree); ++i)
        out.push_back(ui::treeCellText(panel, tree, i, 0));
    return out;
}

// The top-level item of a tree with this text, or -1.
inline int itemLabelled(int panel, int tree, const std::string &label)
{
    for (int i = 0; i < ui::treeItemCount(panel, tree); ++i)
        if (ui::treeCellText(panel, tree, i, 0) == label)
            return i;
    return -1;
}

} // namespace kru::testing

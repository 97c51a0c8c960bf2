// The operator help beside the program: every page the contents reach, every link and picture
// present; and the pictures of the help, taken from the panels as the operator sees them.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "core/kru_uir.h"
#include "core/panels.h"
#include "platform/files.h"
#include "tests/support/program_fixture.h"

namespace kru::testing {
namespace {

namespace fs = std::filesystem;

fs::path helpFolder()
{
    return fs::path(files::programDirectoryNative()) / "kru_help";
}

std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(OperatorHelp, EveryPageIsReachedFromTheContentsAndEveryReferenceIsBesideIt)
{
    ASSERT_TRUE(fs::is_regular_file(helpFolder() / "index.html"));
    const std::regex reference(R"re((href|src)="([^"#]+)")re");
    std::set<std::string> reached{"index.html"};
    std::vector<std::string> queue{"index.html"};
    while (!queue.empty()) {
        const std::string page = queue.back();
        queue.pop_back();
        const std::string html = readFile(helpFolder() / page);
        EXPECT_NE(html.find("<title>"), std::string::npos) << page;
        EXPECT_NE(html.find("charset=\"utf-8\""), std::string::npos) << page;
        for (std::sregex_iterator it(html.begin(), html.end(), reference), end; it != end; ++it) {
            const std::string target = (*it)[2];
            EXPECT_EQ(target.find(':'), std::string::npos)
                << page << " leaves the help: " << target;
            EXPECT_TRUE(fs::is_regular_file(helpFolder() / target)) << page << " -> " << target;
            if (target.ends_with(".html") && reached.insert(target).second)
                queue.push_back(target);
        }
    }
    // Every page in the folder is part of the help.
    for (const fs::directory_entry &entry : fs::directory_iterator(helpFolder()))
        if (entry.path().extension() == ".html") {
            EXPECT_TRUE(reached.count(entry.path().filename().string()))
                << entry.path().filename() << " is not reached from the contents";
        }
    EXPECT_GE(reached.size(), 9u);
}

// The help's pictures are these panels as the tests show them; a maintainer refreshes
// resources/help/pictures from the files written here (the data panel's picture is the one
// the data panel's tests write, data_forming.png).
TEST_F(ProgramTest, HelpPicturesOfTheMainPanels)
{
    ASSERT_EQ(start(), 0);
    const std::string dir = screenshotDirectory() + "/help";
    fs::create_directories(dir);
    EXPECT_TRUE(ui::testing::grabPanel(panelMP, dir + "/universal.png"));
    EXPECT_TRUE(ui::testing::grabPanel(panelPR, dir + "/registers.png"));
    answer(1);
    ui::testing::chooseMenuItem(ui::menuBarOfPanel(panelMP), MENU_INSTR_SELECT_REJIM1);
    EXPECT_TRUE(ui::testing::grabPanel(panelVR, dir + "/video_output.png"));
    ui::testing::chooseIndex(panelVR, VR_RADIOGROUP2, 1);
    EXPECT_TRUE(ui::testing::grabPanel(panelVR, dir + "/video_reception.png"));
    ui::displayPanel(panelCREATE);
    EXPECT_TRUE(ui::testing::grabPanel(panelCREATE, dir + "/frame_files.png"));
}

} // namespace
} // namespace kru::testing

// "О панели" where the program's folder has no help: the operator is told which file is
// missing, and no help window opens. Run from a copy of this program in an empty folder.
#include <gmock/gmock.h>

#include "core/kru_uir.h"
#include "core/panels.h"
#include "platform/files.h"
#include "tests/support/program_fixture.h"

using ::testing::ElementsAre;

namespace kru::testing {
namespace {

TEST_F(ProgramTest, AMissingHelpIsReportedWithItsPath)
{
    ASSERT_EQ(start(), 0);
    answer(1);
    ASSERT_EQ(ui::testing::chooseMenuItem(ui::menuBarOfPanel(panelMP), MENU_ABOUT_PANEL), 0);
    const std::string document = files::programDirectory() + "kru_help\\index.html";
    EXPECT_THAT(popupSummaries(),
                ElementsAre("КРЮ | Не удалось открыть справку: нет файла \"" + document +
                            "\".\nПереустановите программу вместе с папкой справки kru_help."));
    EXPECT_EQ(ui::testing::shownHelpDocument(), "");
}

} // namespace
} // namespace kru::testing

// Menu bars: items chosen, checked, dimmed, relabelled, inserted before others, discarded.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/qt/toolkit_state.h"
#include "tests/platform_qt/toolkit_fixture.h"

namespace kru_test {
namespace {

// Drives menu bars through the ui:: calls and, in two tests, also looks at the QAction and QMenu
// behind them. The fixture loads a main panel and then puts MENUBAR_MAIN on it, so a test body
// starts with a live panel handle and a live bar handle. Choices made by a callback gather in
// menuChoices() as bar, item and panel; the list grows through a test, so an expected size also
// counts the earlier choices.
class MenuTest : public Toolkit {
protected:
    void SetUp() override
    {
        // An override replaces the base SetUp, so it has to be called by hand, and before a panel
        // is loaded.
        Toolkit::SetUp();
        p = loadMain();
        bar = ui::loadMenuBar(p, uir, MENUBAR_MAIN);
        // A fatal failure in SetUp keeps the test body from running, so no test works on a bar
        // that failed to load.
        ASSERT_GT(bar, 0);
    }
    int p = 0, bar = 0;
};

TEST_F(MenuTest, LoadingPutsTheBarOnThePanelAboveItsClientArea)
{
    EXPECT_EQ(ui::menuBarOfPanel(p), bar);
    // The two refused loads must leave the bar already on the panel usable; the queries below
    // still go to it.
    EXPECT_EQ(ui::loadMenuBar(p, uir, 77), UIE_RESOURCE_NOT_FOUND);
    EXPECT_EQ(ui::loadMenuBar(999, uir, MENUBAR_MAIN), UIE_NO_SUCH_PANEL);
    EXPECT_EQ(ui::panelHeight(p), 520); // the client area keeps its size
    EXPECT_EQ(ui::menuLabel(bar, MENU_FILE_OPEN), "Открыть");
    EXPECT_TRUE(ui::isMenuChecked(bar, MENU_MODE_A));
    EXPECT_EQ(ui::menuItemCount(bar, MENU_FILE), 3);
}

TEST_F(MenuTest, ChoosingAnItemCallsItsCallbackWithBarItemAndPanel)
{
    EXPECT_EQ(ui::testing::chooseMenuItem(bar, MENU_FILE_QUIT), 0);
    EXPECT_EQ(menuChoices(), (std::vector<MenuChoice>{{bar, MENU_FILE_QUIT, p}}));
    ui::setMenuDimmed(bar, MENU_FILE_QUIT, true);
    EXPECT_TRUE(ui::isMenuDimmed(bar, MENU_FILE_QUIT));
    EXPECT_EQ(ui::testing::chooseMenuItem(bar, MENU_FILE_QUIT), UIE_BAD_ARGUMENT);
    // A separator is a known item that cannot be chosen, so its error differs from that of the
    // unknown id 555.
    EXPECT_EQ(ui::testing::chooseMenuItem(bar, MENU_FILE_SEPARATOR), UIE_BAD_ARGUMENT);
    EXPECT_EQ(ui::testing::chooseMenuItem(bar, 555), UIE_NO_SUCH_ITEM);
    ui::setMenuDimmed(bar, MENU_MODE, true); // a dimmed menu dims its items
    EXPECT_EQ(ui::testing::chooseMenuItem(bar, MENU_MODE_B), UIE_BAD_ARGUMENT);
    // Just the first choice of MENU_FILE_QUIT counts; the four refused ones reached no callback.
    EXPECT_EQ(menuChoices().size(), 1u);
}

TEST_F(MenuTest, TriggeringTheRealActionCallsBackAndLeavesTheCheckMarkAlone)
{
    QAction *action = ui::qt::rt().menuBars.at(bar)->nodes.at(MENU_MODE_A).action;
    ASSERT_NE(action, nullptr);
    action->trigger();
    EXPECT_EQ(menuChoices(), (std::vector<MenuChoice>{{bar, MENU_MODE_A, p}}));
    // A checkable QAction flips its own mark when triggered. Both the toolkit's state and the
    // action must still read checked, so changing the mark is left to setMenuChecked.
    EXPECT_TRUE(ui::isMenuChecked(bar, MENU_MODE_A));
    EXPECT_TRUE(action->isChecked());
    ui::setMenuChecked(bar, MENU_MODE_A, false);
    ui::setMenuChecked(bar, MENU_MODE_B, true);
    EXPECT_FALSE(action->isChecked());
    EXPECT_TRUE(ui::isMenuChecked(bar, MENU_MODE_B));
}

TEST_F(MenuTest, InsertBeforeDiscardAndCount)
{
    const int extra = ui::insertMenuItem(bar, MENU_MODE, MENU_MODE_A, "Технология", recordMenu);
    ASSERT_GT(extra, MENU_MODE_B);
    // As the item to insert before, -1 means the end of the menu.
    const int last = ui::insertMenuItem(bar, MENU_MODE, -1, "Последний", recordMenu);
    EXPECT_EQ(ui::menuItems(bar, MENU_MODE),
              (std::vector<int>{extra, MENU_MODE_A, MENU_MODE_B, last}));
    EXPECT_EQ(ui::menuItemCount(bar, MENU_MODE), 4);
    QMenu *menu = ui::qt::rt().menuBars.at(bar)->nodes.at(MENU_MODE).menu;
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions().front()->text().toStdString(), "Технология");

    EXPECT_EQ(ui::testing::chooseMenuItem(bar, extra), 0);
    EXPECT_EQ(menuChoices(), (std::vector<MenuChoice>{{bar, extra, p}}));
    EXPECT_EQ(ui::setMenuLabel(bar, extra, "Отключение фазовой манипуляции"), 0);
    EXPECT_EQ(ui::menuLabel(bar, extra), "Отключение фазовой манипуляции");

    EXPECT_EQ(ui::discardMenuItem(bar, extra), 0);
    EXPECT_EQ(ui::menuItems(bar, MENU_MODE), (std::vector<int>{MENU_MODE_A, MENU_MODE_B, last}));
    EXPECT_EQ(ui::discardMenuItem(bar, extra), UIE_NO_SUCH_ITEM);
    // A discarded id is refused as the place to insert before, and nothing is added.
    EXPECT_EQ(ui::insertMenuItem(bar, MENU_MODE, extra, "x", recordMenu), UIE_NO_SUCH_ITEM);
    // A new item never takes a discarded item's id.
    EXPECT_GT(ui::insertMenuItem(bar, MENU_MODE, -1, "again", recordMenu), last);
    ui::processSystemEvents();
    // MENU_MODE_A, MENU_MODE_B, last and the item just added make 4; the discarded action must be
    // gone from the real menu too.
    EXPECT_EQ(menu->actions().size(), 4);
}

TEST_F(MenuTest, DiscardingTheBarOrItsPanel)
{
    EXPECT_EQ(ui::discardMenuBar(bar), 0);
    EXPECT_EQ(ui::menuBarOfPanel(p), 0);
    EXPECT_EQ(ui::setMenuChecked(bar, MENU_MODE_A, true), UIE_BAD_ARGUMENT);
    const int again = ui::loadMenuBar(p, uir, MENUBAR_MAIN);
    EXPECT_GT(again, bar);
    ui::discardPanel(p);
    // The bar goes with its panel, and a dead bar gives the same error as above.
    EXPECT_EQ(ui::menuItemCount(again, MENU_FILE), UIE_BAD_ARGUMENT);
}

} // namespace
} // namespace kru_test

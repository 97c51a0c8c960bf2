// The test tree's result marks on IMAGES, as the program loads them: two 16 x 16 pictures that
// the tree takes as its first (failure) and second (success) picture, told apart by colour.
#include <gtest/gtest.h>

#include "core/kru_uir.h"
#include "core/panels.h"
#include "tests/support/program_fixture.h"

namespace kru::testing {
namespace {

bool reddish(int rgb)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return r > 160 && g < 120 && b < 120;
}

bool greenish(int rgb)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return g > 160 && r < 120 && b < 120;
}

TEST_F(ProgramTest, TestTreeMarksAreTheTreesFailureAndSuccessPictures)
{
    ASSERT_EQ(start(), 0);
    const int failed = ui::getCtrlBitmap(panelIMAGES, IMAGES_TEST_FAILED);
    const int passed = ui::getCtrlBitmap(panelIMAGES, IMAGES_TEST_PASSED);
    ASSERT_GT(failed, 0);
    ASSERT_GT(passed, 0);
    for (int bitmap : {failed, passed}) {
        EXPECT_EQ(ui::bitmapWidth(bitmap), 16);
        EXPECT_EQ(ui::bitmapHeight(bitmap), 16);
    }
    // The cross is red at its centre, the check mark green along its stroke.
    EXPECT_TRUE(reddish(ui::testing::pixelAt(panelIMAGES, IMAGES_TEST_FAILED, 7, 7)));
    EXPECT_TRUE(greenish(ui::testing::pixelAt(panelIMAGES, IMAGES_TEST_PASSED, 10, 7)));
    EXPECT_FALSE(greenish(ui::testing::pixelAt(panelIMAGES, IMAGES_TEST_FAILED, 7, 7)));

    // A tree takes them in that order and shows either on an item.
    const int tree = MP_TREE;
    const int top = ui::insertTreeItem(panelMP, tree, ui::TreeRelation::Child, -1,
                                       ui::TreePosition::Last, "ОК отключен", "", 0);
    ASSERT_GE(top, 0);
    const int check = ui::insertTreeItem(panelMP, tree, ui::TreeRelation::Child, top,
                                         ui::TreePosition::Last, "Проверка 1", "", 0);
    ASSERT_GE(check, 0);
    const int failure = ui::addTreeImage(panelMP, tree, failed);
    const int success = ui::addTreeImage(panelMP, tree, passed);
    EXPECT_EQ(success, failure + 1);
    EXPECT_EQ(ui::setTreeItemImage(panelMP, tree, check, success), 0);
    EXPECT_EQ(ui::treeItemImage(panelMP, tree, check), success);
    EXPECT_EQ(ui::setTreeItemImage(panelMP, tree, check, failure), 0);
    EXPECT_EQ(ui::treeItemImage(panelMP, tree, check), failure);
}

} // namespace
} // namespace kru::testing

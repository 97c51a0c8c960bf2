// Trees: depth-first indices that shift with inserts and deletes, paths of labels, tags,
// marks, selection, collapse, images and the events of the operator's actions.
#include <QApplication>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

#include "platform/qt/toolkit_state.h"
#include "tests/platform_qt/toolkit_fixture.h"

namespace kru_test {
namespace {

using ui::TreePosition;
using ui::TreeRelation;

// Checks the tree calls of the toolkit on a small tree of four items, which SetUp builds afresh
// for each test. The tests name items by depth-first index, change the tree through ui calls,
// simulated operator actions or the QTreeWidget underneath, and compare what the ui calls answer
// with the widget and the recorded events. Toolkit::SetUp has to run before loadMain, and the
// panel that loadMain returns has to be in p before the first insert, because insert and labels
// both work on p.
class TreeTest : public Toolkit {
protected:
    void SetUp() override
    {
        Toolkit::SetUp();
        p = loadMain();
        // c:\ (0) { frames (1) { a.q10 (2) } b.q10 (3) }
        insert(TreeRelation::Child, -1, TreePosition::Last, "c:\\", "root");
        // Each relative index counts on the inserts before it: frames becomes item 1, so a.q10 can
        // name 1 as its parent, and b.q10, added last under item 0, lands behind that whole branch
        // at 3.
        insert(TreeRelation::Child, 0, TreePosition::Last, "frames", "dir1");
        insert(TreeRelation::Child, 1, TreePosition::Last, "a.q10", "file1");
        insert(TreeRelation::Child, 0, TreePosition::Last, "b.q10", "file2");
    }
    int insert(TreeRelation relation, int relative, TreePosition position, const std::string &label,
               const std::string &tag)
    {
        // Each item inserted here gets the value 7, which the value test reads back. The result is
        // the index of the new item, or an error code such as UIE_NO_SUCH_ITEM when the relative
        // item does not exist.
        return ui::insertTreeItem(p, MAIN_TREE, relation, relative, position, label, tag, 7);
    }
    std::vector<std::string> labels()
    {
        // Reads column 0 by rising index, so the result shows the order that the indices
        // themselves give. Tests compare it with a written list or with a walk over the widget.
        std::vector<std::string> all;
        for (int i = 0; i < ui::treeItemCount(p, MAIN_TREE); ++i)
            all.push_back(ui::treeCellText(p, MAIN_TREE, i, 0));
        return all;
    }
    int p = 0;
};

TEST_F(TreeTest, IndicesAreDepthFirstAndShift)
{
    EXPECT_EQ(labels(), (std::vector<std::string>{"c:\\", "frames", "a.q10", "b.q10"}));
    // The new first child of frames takes index 2 and pushes a.q10 to 3 and b.q10 to 4, which is
    // why the tag file2 is found at 4 next.
    EXPECT_EQ(insert(TreeRelation::Child, 1, TreePosition::First, "0.q10", "f0"), 2);
    EXPECT_EQ(ui::findTreeItemByTag(p, MAIN_TREE, "file2"), 4);
    EXPECT_EQ(insert(TreeRelation::Sibling, 4, TreePosition::Before, "ab.q10", "f3"), 4);
    // After a sibling means after its whole branch: frames is 1 and its children are 2 and 3, so z
    // gets 4, and ab.q10 and b.q10 move on to 5 and 6.
    EXPECT_EQ(insert(TreeRelation::Sibling, 1, TreePosition::After, "z", "f4"), 4);
    EXPECT_EQ(labels(), (std::vector<std::string>{"c:\\", "frames", "0.q10", "a.q10", "z", "ab.q10",
                                                  "b.q10"}));
    EXPECT_EQ(ui::treeParent(p, MAIN_TREE, 3), 1);
    // -1 stands for the level above the top items, both as the answer for the parent of a top item
    // and as the argument that asks for the top items.
    EXPECT_EQ(ui::treeParent(p, MAIN_TREE, 0), -1);
    EXPECT_EQ(ui::treeChildren(p, MAIN_TREE, 0), (std::vector<int>{1, 4, 5, 6}));
    EXPECT_EQ(ui::treeChildren(p, MAIN_TREE, -1), (std::vector<int>{0}));
    EXPECT_EQ(ui::treeLevel(p, MAIN_TREE, 3), 2);

    // The seven items drop to four, since frames goes together with 0.q10 and a.q10. The tag file1
    // sat on a.q10, so looking it up must now give -1 and not a stale index.
    EXPECT_EQ(ui::deleteTreeItem(p, MAIN_TREE, 1), 0); // with its two children
    EXPECT_EQ(labels(), (std::vector<std::string>{"c:\\", "z", "ab.q10", "b.q10"}));
    EXPECT_EQ(ui::findTreeItemByTag(p, MAIN_TREE, "file1"), -1);
    EXPECT_EQ(ui::deleteTreeItem(p, MAIN_TREE, 9), UIE_NO_SUCH_ITEM);
    EXPECT_EQ(insert(TreeRelation::Sibling, 9, TreePosition::After, "x", ""), UIE_NO_SUCH_ITEM);
    // Item 0 exists here, so it is the position that is refused: Before has no meaning for a
    // child, which can be placed First or Last.
    EXPECT_EQ(insert(TreeRelation::Child, 0, TreePosition::Before, "x", ""), UIE_BAD_ARGUMENT);
    EXPECT_EQ(ui::clearTree(p, MAIN_TREE), 0);
    EXPECT_EQ(ui::treeItemCount(p, MAIN_TREE), 0);
}

TEST_F(TreeTest, PathsTagsValuesAndColumns)
{
    // The separator is put between labels without looking at them. The top label already ends in a
    // backslash, so two of them stand before frames.
    EXPECT_EQ(ui::treeItemPath(p, MAIN_TREE, 2, "\\"), "c:\\\\frames\\a.q10");
    EXPECT_EQ(ui::treeItemTag(p, MAIN_TREE, 2), "file1");
    EXPECT_EQ(ui::treeItemValue(p, MAIN_TREE, 2), 7);
    EXPECT_EQ(ui::setTreeItemTag(p, MAIN_TREE, 2, "renamed"), 0);
    EXPECT_EQ(ui::findTreeItemByTag(p, MAIN_TREE, "renamed"), 2);
    EXPECT_EQ(ui::setTreeCellText(p, MAIN_TREE, 2, 1, "1024"), 0);
    EXPECT_EQ(ui::setTreeCellText(p, MAIN_TREE, 2, 2, "12.12.2025"), 0);
    EXPECT_EQ(ui::treeCellText(p, MAIN_TREE, 2, 1), "1024");
    EXPECT_EQ(ui::treeCellText(p, MAIN_TREE, 2, 2), "12.12.2025");
    EXPECT_EQ(ui::setTreeColumnLabel(p, MAIN_TREE, 2, "Дата"), 0);
    auto *tree = qobject_cast<QTreeWidget *>(ui::qt::findControl(p, MAIN_TREE)->widget.data());
    // Column 0 keeps the heading it was loaded with, which shows that relabelling column 2 leaves
    // the others alone.
    EXPECT_EQ(tree->headerItem()->text(0).toStdString(), "Имя");
    EXPECT_EQ(tree->headerItem()->text(2).toStdString(), "Дата");
}

TEST_F(TreeTest, MarksSelectionCollapseAndImages)
{
    // a.q10 is the sole child of frames, so this tick alone ticks frames; the root follows once
    // b.q10 is ticked as well.
    EXPECT_EQ(ui::setTreeItemMarked(p, MAIN_TREE, 2, true), 0);
    EXPECT_EQ(ui::setTreeItemMarked(p, MAIN_TREE, 3, true), 0);
    // All their parents' children are ticked, so the parents are.
    EXPECT_EQ(ui::markedTreeItems(p, MAIN_TREE), (std::vector<int>{0, 1, 2, 3}));
    // A mark stays with its item when indices shift; a new unticked child leaves its
    // parents ticked only in part.
    insert(TreeRelation::Child, 1, TreePosition::First, "new", "");
    // The insert at index 2 moved a.q10 to 3 and b.q10 to 4. Items 0 and 1 drop out because a
    // partly ticked item does not count as marked.
    EXPECT_EQ(ui::markedTreeItems(p, MAIN_TREE), (std::vector<int>{3, 4}));
    EXPECT_FALSE(ui::isTreeItemMarked(p, MAIN_TREE, 2));

    // Item 4 is selected before item 1, yet the list comes back in index order and not in the
    // order of selection.
    EXPECT_EQ(ui::setTreeItemSelected(p, MAIN_TREE, 4, true), 0);
    EXPECT_EQ(ui::setTreeItemSelected(p, MAIN_TREE, 1, true), 0);
    EXPECT_EQ(ui::selectedTreeItems(p, MAIN_TREE), (std::vector<int>{1, 4}));
    // The active item is kept apart from the selection: making item 3 active leaves items 1 and 4
    // selected.
    EXPECT_EQ(ui::setActiveTreeItem(p, MAIN_TREE, 3), 0);
    EXPECT_EQ(ui::activeTreeItem(p, MAIN_TREE), 3);
    EXPECT_EQ(ui::selectedTreeItems(p, MAIN_TREE), (std::vector<int>{1, 4}));

    // Expanding first makes the collapse below a real change, whatever state the item was in
    // before.
    EXPECT_EQ(ui::setTreeItemCollapsed(p, MAIN_TREE, 1, false), 0);
    EXPECT_FALSE(ui::isTreeItemCollapsed(p, MAIN_TREE, 1));
    EXPECT_EQ(ui::setTreeItemCollapsed(p, MAIN_TREE, 1, true), 0);
    EXPECT_TRUE(ui::isTreeItemCollapsed(p, MAIN_TREE, 1));

    const int images = ui::loadPanel(0, uir, PANEL_IMAGES);
    const int bitmap = ui::getCtrlBitmap(images, IMAGES_PICTURE);
    ASSERT_GT(bitmap, 0);
    // The call returns the image's place in the tree's own list. Adding the same bitmap twice
    // makes two entries, 0 and 1, so 2 is the first number that setTreeItemImage must refuse.
    EXPECT_EQ(ui::addTreeImage(p, MAIN_TREE, bitmap), 0);
    EXPECT_EQ(ui::addTreeImage(p, MAIN_TREE, bitmap), 1);
    EXPECT_EQ(ui::setTreeItemImage(p, MAIN_TREE, 3, 1), 0);
    EXPECT_EQ(ui::treeItemImage(p, MAIN_TREE, 3), 1);
    // An item without an image answers -1, since 0 is a valid image number.
    EXPECT_EQ(ui::treeItemImage(p, MAIN_TREE, 2), -1);
    EXPECT_EQ(ui::setTreeItemImage(p, MAIN_TREE, 3, 2), UIE_BAD_ARGUMENT);
    // The changes above were made by the program and not by the operator, so none of them may
    // reach the callback.
    EXPECT_TRUE(events().empty());
}

// One tick rule, whoever ticks: a parent's tick ticks its branch, and a parent shows
// partly ticked while only some of its children are.
TEST_F(TreeTest, AParentsTickTicksItsBranchAndShowsPartTicks)
{
    auto *tree = qobject_cast<QTreeWidget *>(ui::qt::findControl(p, MAIN_TREE)->widget.data());
    QTreeWidgetItem *root = tree->topLevelItem(0), *frames = root->child(0);
    // Three ways to tick the same item: the program's call, a simulated click and the widget's own
    // check state. The item pointers stay valid throughout because the test adds and deletes
    // nothing.
    const std::vector<std::function<void(int, bool)>> tickers = {
        [&](int item, bool mark) { ui::setTreeItemMarked(p, MAIN_TREE, item, mark); },
        [&](int item, bool mark) {
            // A click toggles, so it is sent just when the state has to change. A partly ticked
            // parent reads as not marked and therefore does get its click.
            if (ui::isTreeItemMarked(p, MAIN_TREE, item) != mark)
                ui::testing::clickTreeMark(p, MAIN_TREE, item);
        },
        [&](int item, bool mark) {
            // The array lists the items in depth-first order, so the index used by the ui calls
            // picks the same item here.
            QTreeWidgetItem *items[] = {root, frames, frames->child(0), root->child(1)};
            items[item]->setCheckState(0, mark ? Qt::Checked : Qt::Unchecked);
        },
    };
    for (size_t t = 0; t < tickers.size(); ++t) {
        SCOPED_TRACE(t);
        tickers[t](0, true);
        EXPECT_EQ(ui::markedTreeItems(p, MAIN_TREE), (std::vector<int>{0, 1, 2, 3}));
        // With b.q10 unticked, frames and a.q10 stay ticked and the root is left partly ticked, so
        // it is missing from the list.
        tickers[t](3, false);
        EXPECT_EQ(ui::markedTreeItems(p, MAIN_TREE), (std::vector<int>{1, 2}));
        EXPECT_EQ(root->checkState(0), Qt::PartiallyChecked);
        // Unticking the last ticked leaf clears upwards: frames has no ticked child left, and then
        // neither has the root.
        tickers[t](2, false);
        EXPECT_TRUE(ui::markedTreeItems(p, MAIN_TREE).empty());
        EXPECT_EQ(root->checkState(0), Qt::Unchecked);
        EXPECT_EQ(frames->checkState(0), Qt::Unchecked);
        tickers[t](2, true);
        EXPECT_EQ(ui::markedTreeItems(p, MAIN_TREE), (std::vector<int>{1, 2}));
        EXPECT_EQ(root->checkState(0), Qt::PartiallyChecked);
        // A click on the partly ticked parent ticks it whole.
        tickers[t](0, true);
        EXPECT_EQ(ui::markedTreeItems(p, MAIN_TREE), (std::vector<int>{0, 1, 2, 3}));
        // This also leaves the tree without ticks, which is the state the next way of ticking
        // starts from.
        tickers[t](0, false);
        EXPECT_TRUE(ui::markedTreeItems(p, MAIN_TREE).empty());
    }
}

TEST_F(TreeTest, OperatorActionsFireTreeEvents)
{
    using namespace ui::testing;
    // The click ticks all four items but reports one mark change and one commit, for the item
    // clicked. In the mark event data1 is the new state and data2 the item's index.
    EXPECT_EQ(clickTreeMark(p, MAIN_TREE, 0), 0);
    EXPECT_TRUE(ui::isTreeItemMarked(p, MAIN_TREE, 0));
    EXPECT_EQ(ui::activeTreeItem(p, MAIN_TREE), 0);
    EXPECT_EQ(selectTreeItem(p, MAIN_TREE, 2), 0);
    EXPECT_EQ(ui::activeTreeItem(p, MAIN_TREE), 2);
    EXPECT_EQ(ui::selectedTreeItems(p, MAIN_TREE), (std::vector<int>{2}));
    EXPECT_EQ(expandTreeItem(p, MAIN_TREE, 1, true), 0);
    EXPECT_FALSE(ui::isTreeItemCollapsed(p, MAIN_TREE, 1));
    EXPECT_EQ(expandTreeItem(p, MAIN_TREE, 1, false), 0);
    EXPECT_EQ(events(), (std::vector<Event>{{p, MAIN_TREE, EVENT_MARK_STATE_CHANGE, 1, 0},
                                            {p, MAIN_TREE, EVENT_COMMIT, 0, 0},
                                            {p, MAIN_TREE, EVENT_SELECTION_CHANGE, 1, 2},
                                            {p, MAIN_TREE, EVENT_EXPAND, 0, 1},
                                            {p, MAIN_TREE, EVENT_COLLAPSE, 0, 1}}));

    // The same on the widget (the top item's tick ticked its branch, so b is unticked).
    events().clear();
    auto *tree = qobject_cast<QTreeWidget *>(ui::qt::findControl(p, MAIN_TREE)->widget.data());
    QTreeWidgetItem *b = tree->topLevelItem(0)->child(1);
    // The root turns partly ticked through this, yet the events name item 3 alone.
    b->setCheckState(0, Qt::Unchecked);
    tree->topLevelItem(0)->child(0)->setExpanded(true);
    EXPECT_EQ(events(), (std::vector<Event>{{p, MAIN_TREE, EVENT_MARK_STATE_CHANGE, 0, 3},
                                            {p, MAIN_TREE, EVENT_COMMIT, 0, 3},
                                            {p, MAIN_TREE, EVENT_EXPAND, 0, 1}}));
    EXPECT_FALSE(ui::isTreeItemMarked(p, MAIN_TREE, 3));
}

// On a tree whose ticks are its selection, the operator's click on a row or on its box ticks
// and highlights that row alone (a second click takes both back), with the events of a mark
// click; the program's tick or highlight brings the other along.
TEST_F(Toolkit, ATickIsTheSelectionOfATickedTree)
{
    // The shared test panel is not used here; the test registers a resource file of its own whose
    // tree has tickSelects set.
    ResourceFile file;
    file.name = "ticks.uir";
    PanelDef panel;
    panel.id = 1;
    panel.name = "TICKS";
    panel.width = 320;
    panel.height = 220;
    ControlDef tree;
    tree.id = 2;
    tree.kind = CtrlKind::Tree;
    tree.name = "TREE";
    tree.at(10, 10).size(180, 300);
    tree.treeMarks = true;
    tree.tickSelects = true;
    tree.columnLabels = {"Файл", "Размер"};
    tree.callback = {&recordEvent, "recordEvent"};
    panel.controls.push_back(tree);
    file.panels.push_back(panel);
    ui::registerResourceFile(file);
    const int p = ui::loadPanel(0, "ticks.uir", 1);
    ui::displayPanel(p);
    ui::insertTreeItem(p, 2, TreeRelation::Child, -1, TreePosition::Last, "c:\\", "c:\\", 0);
    for (const char *name : {"Urs0001.q10", "Urs0002.q10", "Urs0003.q10"})
        ui::insertTreeItem(p, 2, TreeRelation::Child, 0, TreePosition::Last, name, name, 0);
    // The children need an expanded parent, as a row that is not shown has no rectangle to click.
    ui::setTreeItemCollapsed(p, 2, 0, false);
    auto *widget = qobject_cast<QTreeWidget *>(ui::qt::findControl(p, 2)->widget.data());
    // Lets Qt finish the pending layout before row positions are read.
    QApplication::processEvents();
    // Index 0 is the top item and its children have none of their own, so index i is child i - 1.
    auto rowOf = [&](int index) {
        return widget->visualItemRect(widget->topLevelItem(0)->child(index - 1));
    };
    auto click = [&](QPoint at) { QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, at); };

    events().clear();
    // A quarter of the row's width right of its centre keeps the click well clear of the box at
    // the left.
    click(rowOf(1).center() + QPoint(rowOf(1).width() / 4, 0)); // on the name
    QStyleOptionButton box;
    // Taking the box width from the style in use keeps the click on the box when the style
    // changes.
    const int boxWidth = widget->style()->pixelMetric(QStyle::PM_IndicatorWidth, &box, widget);
    const QRect row3 = rowOf(3);
    click(QPoint(row3.left() + boxWidth / 2 + 3, row3.center().y())); // on the box
    EXPECT_EQ(ui::markedTreeItems(p, 2), (std::vector<int>{1, 3}));
    EXPECT_EQ(ui::selectedTreeItems(p, 2), (std::vector<int>{1, 3}));
    EXPECT_EQ(eventsOf(EVENT_MARK_STATE_CHANGE).size(), 2u);
    EXPECT_EQ(eventsOf(EVENT_COMMIT).size(), 2u);
    // Row 1 is clicked a second time, so it loses tick and highlight together while row 3 keeps
    // both.
    click(rowOf(1).center());
    EXPECT_EQ(ui::markedTreeItems(p, 2), (std::vector<int>{3}));
    EXPECT_EQ(ui::selectedTreeItems(p, 2), (std::vector<int>{3}));

    ui::setTreeItemMarked(p, 2, 2, true);
    EXPECT_TRUE(ui::isTreeItemSelected(p, 2, 2));
    ui::setTreeItemSelected(p, 2, 3, false);
    EXPECT_FALSE(ui::isTreeItemMarked(p, 2, 3));
}

void walk(QTreeWidgetItem *item, std::vector<std::string> &out)
{
    // Adds an item before its children, which is the depth-first order the indices must follow. It
    // reads the widget directly, so it serves as a yardstick independent of the ui calls.
    out.push_back(item->text(0).toStdString());
    for (int i = 0; i < item->childCount(); ++i)
        walk(item->child(i), out);
}

TEST_F(TreeTest, IndicesStayTrueToTheTreeThroughManyEdits)
{
    auto *tree = qobject_cast<QTreeWidget *>(ui::qt::findControl(p, MAIN_TREE)->widget.data());
    unsigned seed = 12345;
    // Gives a number from 0 to n - 1 out of the upper bits of a fixed sequence. n must not be 0,
    // hence the checks of count before next(count). With 32-bit unsigned the first draws are 54236
    // and 42756, both multiples of 4, so step 0 deletes item 0 and with it the whole tree.
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    const TreePosition positions[] = {TreePosition::First, TreePosition::Last, TreePosition::Before,
                                      TreePosition::After};
    for (int step = 0; step < 300; ++step) {
        const int count = ui::treeItemCount(p, MAIN_TREE);
        const std::string label = "n" + std::to_string(step);
        if (count > 0 && next(4) == 0) {
            ASSERT_EQ(ui::deleteTreeItem(p, MAIN_TREE, next(count)), 0);
        } else if (count > 0 && next(2) == 0) {
            const int at =
                insert(TreeRelation::Sibling, next(count), positions[next(4)], label, label);
            ASSERT_GE(at, 0);
            ASSERT_EQ(ui::treeCellText(p, MAIN_TREE, at, 0), label);
        } else {
            // next(count + 1) - 1 runs from -1 to count - 1, so a child can also become a new top
            // item; in an empty tree -1 is the one parent possible.
            const int at = insert(TreeRelation::Child, count > 0 ? next(count + 1) - 1 : -1,
                                  next(2) ? TreePosition::First : TreePosition::Last, label, label);
            ASSERT_GE(at, 0);
            ASSERT_EQ(ui::treeCellText(p, MAIN_TREE, at, 0), label);
        }
        std::vector<std::string> actual;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            walk(tree->topLevelItem(i), actual);
        // Comparing after each step stops the test at the first edit that goes wrong, and the
        // message names it.
        ASSERT_EQ(labels(), actual) << "after step " << step;
    }
}

TEST_F(TreeTest, ScrollingKeepsTheFirstVisibleItem)
{
    for (int i = 0; i < 40; ++i)
        insert(TreeRelation::Child, 0, TreePosition::Last, "f" + std::to_string(i), "");
    ui::setTreeItemCollapsed(p, MAIN_TREE, 0, false);
    EXPECT_EQ(ui::setAttr(p, MAIN_TREE, ui::Attr::FirstVisibleLine, 20), 0);
    EXPECT_EQ(ui::getAttrInt(p, MAIN_TREE, ui::Attr::FirstVisibleLine), 20);
    // Deleting items above the view shifts the indices of the items shown.
    auto *tree = qobject_cast<QTreeWidget *>(ui::qt::findControl(p, MAIN_TREE)->widget.data());
    // Each deletion makes the next item the new item 1. The first takes frames with its child, so
    // the five calls remove six items: frames, a.q10, b.q10, f0, f1 and f2.
    for (int i = 0; i < 5; ++i)
        ui::deleteTreeItem(p, MAIN_TREE, 1);
    ui::processSystemEvents();
    QTreeWidgetItem *top = tree->itemAt(QPoint(1, 1));
    ASSERT_NE(top, nullptr);
    const auto all = labels();
    // The labels in this tree all differ, so searching for the top row's text gives its index. The
    // attribute must agree with what is really on screen, whichever row that is.
    const int shown = static_cast<int>(
        std::find(all.begin(), all.end(), top->text(0).toStdString()) - all.begin());
    EXPECT_GT(shown, 0);
    EXPECT_EQ(ui::getAttrInt(p, MAIN_TREE, ui::Attr::FirstVisibleLine), shown);
}

} // namespace
} // namespace kru_test

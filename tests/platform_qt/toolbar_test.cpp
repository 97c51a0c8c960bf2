// The toolbar kit: items on a host panel, look-ups by description, widths, pictures and a
// control copied into a placeholder slot that keeps its callback.
#include "tests/platform_qt/toolkit_fixture.h"

namespace kru_test {
namespace {

// Each test builds a toolbar on a freshly loaded host panel and drives it through the ui calls,
// checking return codes, control attributes and the events recorded by the callbacks. Items are
// addressed in two ways, by a position counted from 1 or by their description, and a look-up turns
// a description into the panel and control ids that the general control calls take. The fixture
// loads the main panel before the host, because the host is its child, while the panel holding the
// template ring and picture has no parent. The toolbar starts hidden, so tests that press items or
// draw them show it first.
class ToolbarTest : public Toolkit {
protected:
    void SetUp() override
    {
        Toolkit::SetUp();
        panel = loadMain();
        host = ui::loadPanel(panel, uir, PANEL_HOST);
        images = ui::loadPanel(0, uir, PANEL_IMAGES);
        ui::displayPanel(host);
        toolbar = ui::toolbarNew(host, 0, 1, false, false);
        // A fatal failure here makes the framework skip the test body, so no test runs with an
        // invalid toolbar handle.
        ASSERT_GT(toolbar, 0);
    }
    int panel = 0, host = 0, images = 0, toolbar = 0;
};

TEST_F(ToolbarTest, ItemsAreFoundByDescription)
{
    EXPECT_EQ(ui::toolbarInsertItem(toolbar, -1, ui::TOOLBAR_PLACEHOLDER, true, "Режим", nullptr),
              1);
    EXPECT_EQ(ui::toolbarInsertItem(toolbar, -1, ui::TOOLBAR_SEPARATOR, true, "", nullptr), 2);
    EXPECT_EQ(ui::toolbarInsertItem(toolbar, -1, ui::TOOLBAR_COMMAND_BUTTON, true,
                                    "Диск С:", recordEvent),
              3);
    // Position -1 appends, while 1 inserts in front and moves the rest along: "Режим" goes from 1
    // to 2, the separator from 2 to 3 and "Диск С:" from 3 to 4. A position kept from before an
    // insertion can therefore name another item afterwards.
    EXPECT_EQ(
        ui::toolbarInsertItem(toolbar, 1, ui::TOOLBAR_COMMAND_BUTTON, true, "Диск D:", recordEvent),
        1);
    EXPECT_EQ(ui::toolbarItemCount(toolbar), 4);
    EXPECT_EQ(ui::toolbarItemIndex(toolbar, "Режим"), 2);
    EXPECT_EQ(ui::toolbarItemIndex(toolbar, "Диск С:"), 4);
    // Found positions start at 1, so a negative result cannot be mistaken for an item.
    EXPECT_LT(ui::toolbarItemIndex(toolbar, "нет такого"), 0);
    EXPECT_EQ(ui::toolbarInsertItem(toolbar, 9, ui::TOOLBAR_SEPARATOR, true, "", nullptr),
              UIE_BAD_ARGUMENT);
    EXPECT_EQ(ui::toolbarInsertItem(toolbar, -1, 3, true, "", nullptr), UIE_BAD_ARGUMENT);

    int itemPanel = 0, itemCtrl = 0;
    ASSERT_EQ(ui::toolbarItemPanelCtrl(toolbar, "Диск С:", &itemPanel, &itemCtrl), 0);
    EXPECT_EQ(itemPanel, host);
    EXPECT_EQ(ui::toolbarPanel(toolbar), host);
    EXPECT_EQ(ui::controlKind(itemPanel, itemCtrl), CtrlKind::CommandButton);
    EXPECT_EQ(ui::toolbarItemPanelCtrl(toolbar, "нет такого", &itemPanel, &itemCtrl),
              UIE_NO_SUCH_ITEM);

    // Hidden until shown; then a press reaches the item's callback on the host panel.
    EXPECT_EQ(ui::testing::toolbarPress(toolbar, "Диск С:"), UIE_BAD_ARGUMENT);
    ui::toolbarShow(toolbar);
    EXPECT_TRUE(ui::isVisible(itemPanel, itemCtrl));
    EXPECT_EQ(ui::testing::toolbarPress(toolbar, "Диск С:"), 0);
    // The list holds exactly one commit, which also shows that the refused press on the hidden
    // toolbar recorded nothing.
    EXPECT_EQ(events(), (std::vector<Event>{{host, itemCtrl, EVENT_COMMIT, 0, 0}}));
    EXPECT_EQ(ui::testing::toolbarPress(toolbar, "Режим"), UIE_WRONG_KIND);
    // Dimming goes by position, and 4 is where "Диск С:" stands after the insertion at the front.
    ui::toolbarSetItemDimmed(toolbar, 4, true);
    EXPECT_EQ(ui::testing::toolbarPress(toolbar, "Диск С:"), UIE_BAD_ARGUMENT);
}

TEST_F(ToolbarTest, WidthsLayTheItemsOutInARow)
{
    ui::toolbarInsertItem(toolbar, -1, ui::TOOLBAR_PLACEHOLDER, true, "Режим", nullptr);
    ui::toolbarInsertItem(toolbar, -1, ui::TOOLBAR_SEPARATOR, true, "", nullptr);
    ui::toolbarInsertItem(toolbar, -1, ui::TOOLBAR_PLACEHOLDER, true, "Тип", nullptr);
    ui::toolbarShow(toolbar);
    int p1, c1, p3, c3;
    ui::toolbarItemPanelCtrl(toolbar, "Режим", &p1, &c1);
    ui::toolbarItemPanelCtrl(toolbar, "Тип", &p3, &c3);
    EXPECT_EQ(ui::toolbarSetItemWidth(toolbar, 1, 70), 0);
    // The separator takes position 2, so the second placeholder is item 3.
    EXPECT_EQ(ui::toolbarSetItemWidth(toolbar, 3, 70), 0);
    EXPECT_EQ(ui::getAttrInt(p1, c1, ui::Attr::Left), 1);
    EXPECT_EQ(ui::getAttrInt(p1, c1, ui::Attr::Width), 70);
    const int left3 = ui::getAttrInt(p3, c3, ui::Attr::Left);
    // The first item covers 1 to 71; the strict comparison demands extra room for the separator
    // between the two.
    EXPECT_GT(left3, 1 + 70);
    EXPECT_EQ(ui::getAttrInt(p3, c3, ui::Attr::Width), 70);
    EXPECT_EQ(ui::toolbarSetItemWidth(toolbar, 4, 70), UIE_NO_SUCH_ITEM);
}

TEST_F(ToolbarTest, APlaceholderCopyKeepsTheTemplatesCallback)
{
    ui::toolbarInsertItem(toolbar, -1, ui::TOOLBAR_PLACEHOLDER, true, "Режим", nullptr);
    ui::toolbarShow(toolbar);
    int slotPanel = 0, slotCtrl = 0;
    ui::toolbarItemPanelCtrl(toolbar, "Режим", &slotPanel, &slotCtrl);
    ui::setSize(images, IMAGES_RING, 20, 70);
    ui::toolbarSetItemWidth(toolbar, 1, 70);
    // The copy gets the slot's left edge and no callback argument, so the events recorded below
    // come through the callback it took from the template ring.
    const int copy = ui::duplicateCtrl(images, IMAGES_RING, slotPanel, "", 1,
                                       ui::getAttrInt(slotPanel, slotCtrl, ui::Attr::Left));
    ASSERT_GT(copy, 0);
    EXPECT_NE(copy, slotCtrl);
    EXPECT_EQ(ui::getAttrInt(slotPanel, copy, ui::Attr::Left), 1);
    EXPECT_EQ(ui::getAttrInt(slotPanel, copy, ui::Attr::Width), 70);
    EXPECT_EQ(ui::testing::operate(slotPanel, copy, 2), 0);
    // Both events carry the copy's own id on the host panel, with the value change ahead of the
    // commit.
    EXPECT_EQ(events(), (std::vector<Event>{{slotPanel, copy, EVENT_VAL_CHANGED, 0, 0},
                                            {slotPanel, copy, EVENT_COMMIT, 0, 0}}));
    EXPECT_EQ(ui::getInt(slotPanel, copy), 2);
}

TEST_F(ToolbarTest, PicturesAndBackground)
{
    ui::toolbarInsertItem(toolbar, -1, ui::TOOLBAR_COMMAND_BUTTON, true, "Выбор папки",
                          recordEvent);
    const int bitmap = ui::getCtrlBitmap(images, IMAGES_PICTURE);
    EXPECT_EQ(ui::toolbarSetItemImage(toolbar, 1, bitmap), 0);
    // Setting a picture leaves the description usable as the look-up key.
    EXPECT_EQ(ui::toolbarItemIndex(toolbar, "Выбор папки"), 1);
    EXPECT_EQ(ui::toolbarSetItemImage(toolbar, 1, 9999), UIE_BAD_ARGUMENT);
    EXPECT_EQ(ui::toolbarSetBackground(toolbar, bitmap), 0);
    ui::toolbarShow(toolbar);
    ui::processSystemEvents();
    // The background picture is drawn behind the items (red in the corner of the host).
    EXPECT_TRUE(ui::testing::grabPanel(host, ::testing::TempDir() + "toolbar.png"));
    EXPECT_EQ(ui::toolbarHide(toolbar), 0);
    int p = 0, c = 0;
    // The ids are fetched while the toolbar still exists, since they are needed after the discard
    // to check that the item's control went with it.
    ui::toolbarItemPanelCtrl(toolbar, "Выбор папки", &p, &c);
    EXPECT_FALSE(ui::isVisible(p, c));
    EXPECT_EQ(ui::toolbarDiscard(toolbar), 0);
    EXPECT_FALSE(ui::controlExists(p, c));
    EXPECT_EQ(ui::toolbarItemCount(toolbar), UIE_BAD_ARGUMENT);
}

} // namespace
} // namespace kru_test

// Integer tables in hexadecimal format: shown and typed in hexadecimal digits.
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "platform/qt/toolkit_state.h"
#include "tests/platform_qt/toolkit_fixture.h"

namespace kru_test {
namespace {

using HexCellsTest = Toolkit;

// A 2 by 2 table is built in memory and registered as a resource, so the test needs no file on
// disk. Edits then go in as the operator's typing and as program calls.
TEST_F(HexCellsTest, CellsShowAndTakeHexadecimalDigits)
{
    ResourceFile file;
    file.name = "hex.uir";
    PanelDef panel;
    panel.id = 1;
    panel.name = "HEX";
    ControlDef table;
    table.id = 2;
    table.kind = CtrlKind::Table;
    table.name = "TABLE";
    table.rows = 2;
    table.columns = 2;
    table.cellType = static_cast<int>(ui::CellType::Integer);
    table.hexFormat = true;
    // The recorder must be attached before registration and loading, since the commit count below
    // is read from what it records.
    table.callback = {&recordEvent, "recordEvent"};
    panel.controls.push_back(table);
    file.panels.push_back(panel);
    ui::registerResourceFile(file);
    const int p = ui::loadPanel(0, "hex.uir", 1);
    ui::displayPanel(p);

    EXPECT_EQ(ui::testing::editCell(p, 2, 1, 1, "F000"), 0);
    EXPECT_EQ(ui::cellInt(p, 2, 1, 1), 0xF000);
    EXPECT_EQ(eventsOf(EVENT_COMMIT).size(), 1u);
    // X, Y and Z are not hexadecimal digits, so the edit is refused with an error code.
    EXPECT_EQ(ui::testing::editCell(p, 2, 2, 1, "XYZ"), UIE_BAD_ARGUMENT);
    ui::setCellInt(p, 2, 2, 2, 0xABCD);

    auto *widget = static_cast<QTableWidget *>(ui::qt::findControl(p, 2)->widget.data());
    // The ui calls number cells from 1 and the Qt model from 0, so cell 2, 2 is index(1, 1).
    const QModelIndex index = widget->model()->index(1, 1);
    auto *delegate = static_cast<QStyledItemDelegate *>(widget->itemDelegate());
    EXPECT_EQ(delegate->displayText(index.data(), QLocale()), QStringLiteral("ABCD"));
    // Words with the top bit set are shown unsigned, as typed.
    ui::setCellInt(p, 2, 1, 2, static_cast<int>(0xDEADBEEFu));
    EXPECT_EQ(ui::testing::shownCellText(p, 2, 1, 2), "DEADBEEF");
    // FFFFFFFF is 4294967295, above the largest 32-bit int, 2147483647, so typed text must be
    // taken as a full unsigned word.
    EXPECT_EQ(ui::testing::editCell(p, 2, 2, 1, "FFFFFFFF"), 0);
    EXPECT_EQ(ui::testing::shownCellText(p, 2, 2, 1), "FFFFFFFF");
}

} // namespace
} // namespace kru_test

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace kru_test {
namespace {

using TextLinesTest = Toolkit;

TEST_F(TextLinesTest, EachLineOfATextBoxTakesTheGivenHeight)
{
    const int panel = loadMain();
    ui::hidePanel(panel); // set while hidden, as a panel is before it opens
    ui::setText(panel, MAIN_TEXTBOX, "1\n2\n3");
    ASSERT_EQ(ui::setTextLineHeight(panel, MAIN_TEXTBOX, 16), 0);
    ui::displayPanel(panel);
    ui::processSystemEvents();
    auto *edit =
        static_cast<QPlainTextEdit *>(ui::qt::findControl(panel, MAIN_TEXTBOX)->widget.data());
    QAbstractTextDocumentLayout *layout = edit->document()->documentLayout();
    // Each newline starts a new block, so "1\n2\n3" gives three to measure. Heights are floating
    // point, hence the rounding.
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next())
        EXPECT_EQ(std::lround(layout->blockBoundingRect(b).height()), 16);
    // The height stays when the text is replaced.
    ui::setText(panel, MAIN_TEXTBOX, "4\n5");
    // The layout pointer fetched earlier is used again, which relies on setText keeping the same
    // document and layout.
    EXPECT_EQ(std::lround(layout->blockBoundingRect(edit->document()->begin()).height()), 16);
    // A control of another kind and a height out of range are told apart by their error codes.
    EXPECT_EQ(ui::setTextLineHeight(panel, MAIN_BUTTON, 16), UIE_WRONG_KIND);
    EXPECT_EQ(ui::setTextLineHeight(panel, MAIN_TEXTBOX, 1), UIE_BAD_ARGUMENT);
}

} // namespace
} // namespace kru_test

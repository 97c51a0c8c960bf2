// Integer tables in hexadecimal format: shown and typed in hexadecimal digits.
#include <QStyledItemDelegate>
#include <QTableView>

#include "platform/qt/toolkit_state.h"
#include "tests/platform_qt/toolkit_fixture.h"

namespace kru_test {
namespace {

using HexCellsTest = Toolkit;

// A panel (id 1) of resource file `name` with one hex table (id 2) of the given size.
int loadHexTable(const char *name, int rows, int columns, int height = 20, int width = 60)
{
    ResourceFile file;
    file.name = name;
    PanelDef panel;
    panel.id = 1;
    panel.name = "HEX";
    ControlDef table;
    table.id = 2;
    table.kind = CtrlKind::Table;
    table.name = "TABLE";
    table.rows = rows;
    table.columns = columns;
    table.width = width;
    table.height = height;
    table.cellType = static_cast<int>(ui::CellType::Integer);
    table.hexFormat = true;
    table.callback = {&recordEvent, "recordEvent"};
    panel.controls.push_back(table);
    file.panels.push_back(panel);
    ui::registerResourceFile(file);
    return ui::loadPanel(0, name, 1);
}

TEST_F(HexCellsTest, CellsShowAndTakeHexadecimalDigits)
{
    const int p = loadHexTable("hex.uir", 2, 2);
    ui::displayPanel(p);

    EXPECT_EQ(ui::testing::editCell(p, 2, 1, 1, "F000"), 0);
    EXPECT_EQ(ui::cellInt(p, 2, 1, 1), 0xF000);
    EXPECT_EQ(eventsOf(EVENT_COMMIT).size(), 1u);
    EXPECT_EQ(ui::testing::editCell(p, 2, 2, 1, "XYZ"), UIE_BAD_ARGUMENT);
    ui::setCellInt(p, 2, 2, 2, 0xABCD);

    auto *widget = static_cast<QTableView *>(ui::qt::findControl(p, 2)->widget.data());
    const QModelIndex index = widget->model()->index(1, 1);
    auto *delegate = static_cast<QStyledItemDelegate *>(widget->itemDelegate());
    EXPECT_EQ(delegate->displayText(index.data(), QLocale()), QStringLiteral("ABCD"));
    // Words with the top bit set are shown unsigned, as typed.
    ui::setCellInt(p, 2, 1, 2, static_cast<int>(0xDEADBEEFu));
    EXPECT_EQ(ui::testing::shownCellText(p, 2, 1, 2), "DEADBEEF");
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

#include <QImage>
#include <QRect>

namespace kru_test {
namespace {

// A hex table of 2 x 3 cells, shown.
int loadShownHexTable()
{
    const int p = loadHexTable("hex3.uir", 3, 2, 120, 200);
    ui::setColumnWidth(p, 2, 1, 60);
    ui::setColumnWidth(p, 2, 2, 60);
    ui::displayPanel(p);
    return p;
}

// The picture of cell (column, row) as the table draws it now.
QImage cellPicture(int panel, int column, int row)
{
    ui::processSystemEvents();
    auto *table = static_cast<QTableView *>(ui::qt::findControl(panel, 2)->widget.data());
    const QRect cell = table->visualRect(table->model()->index(row - 1, column - 1));
    const QImage drawn = table->viewport()->grab().toImage();
    return drawn.copy(cell.adjusted(0, 0, -1, -1)); // without the grid line
}

// Cells are drawn once per look and copied after: a cell shows its own word and colours,
// whatever another cell or its own former word drew, and one look draws alike anywhere.
TEST_F(HexCellsTest, EachCellShowsItsOwnWordAndColours)
{
    const int p = loadShownHexTable();
    ui::setActiveCell(p, 2, 2, 3); // away from the cells compared
    ui::setCellInt(p, 2, 1, 1, 0xABCD);
    ui::setCellInt(p, 2, 1, 2, 0xABCD);
    ui::setCellInt(p, 2, 2, 1, 0x1234);
    const QImage abcd = cellPicture(p, 1, 1);
    EXPECT_EQ(cellPicture(p, 1, 2), abcd);
    EXPECT_NE(cellPicture(p, 2, 1), abcd);
    ui::setCellInt(p, 2, 2, 1, 0xABCD);
    EXPECT_EQ(cellPicture(p, 2, 1), abcd);
    ui::setCellInt(p, 2, 1, 2, 0x1234);
    EXPECT_NE(cellPicture(p, 1, 2), abcd);
    ui::setCellColours(p, 2, 1, 1, COLOUR_BLACK, COLOUR_RED);
    const QImage red = cellPicture(p, 1, 1);
    EXPECT_NE(red, abcd);
    EXPECT_EQ(red.pixel(1, 1) & 0xFFFFFF, static_cast<unsigned>(COLOUR_RED));
    ui::setCellColours(p, 2, 1, 1, COLOUR_BLACK, COLOUR_WHITE);
    EXPECT_EQ(cellPicture(p, 1, 1), abcd);
    EXPECT_EQ(ui::testing::shownCellText(p, 2, 1, 1), "ABCD");
}

} // namespace
} // namespace kru_test

// Tables: typed cells, colours, dimmed cells and the active cell, which moves one column to
// the right when the operator commits an edit.
#include <QCoreApplication>
#include <QTableView>
#include <QTest>

#include <climits>

#include "platform/qt/toolkit_state.h"
#include "tests/platform_qt/toolkit_fixture.h"

namespace kru_test {
namespace {

using TableTest = Toolkit;

struct Seen {
    int event;
    int data1, data2;
    int activeColumn, activeRow;
    int valueLeftOfActive;
};
std::vector<Seen> seen;

// What the system does: read the active cell and the cell left of it during the event.
int watchTable(int panel, int control, int event, void *, int data1, int data2)
{
    int column = 0, row = 0;
    ui::activeCell(panel, control, &column, &row);
    seen.push_back({event, data1, data2, column, row,
                    column > 1 ? ui::cellInt(panel, control, column - 1, row) : -1});
    return 0;
}

TEST_F(TableTest, TypedCellsRoundTrip)
{
    const int p = loadMain();
    EXPECT_EQ(ui::tableRows(p, MAIN_TABLE), 2);
    EXPECT_EQ(ui::tableColumns(p, MAIN_TABLE), 4);
    EXPECT_EQ(ui::setCellInt(p, MAIN_TABLE, 4, 2, 15), 0);
    EXPECT_EQ(ui::cellInt(p, MAIN_TABLE, 4, 2), 15);
    EXPECT_EQ(ui::cellText(p, MAIN_TABLE, 4, 2), "15");
    EXPECT_EQ(ui::setCellType(p, MAIN_TABLE, 1, 1, ui::CellType::Double), 0);
    EXPECT_EQ(ui::setCellDouble(p, MAIN_TABLE, 1, 1, 2.5), 0);
    EXPECT_DOUBLE_EQ(ui::cellDouble(p, MAIN_TABLE, 1, 1), 2.5);
    EXPECT_EQ(ui::setCellType(p, MAIN_TABLE, 2, 1, ui::CellType::Text), 0);
    EXPECT_EQ(ui::setCellText(p, MAIN_TABLE, 2, 1, "Пакет"), 0);
    EXPECT_EQ(ui::cellText(p, MAIN_TABLE, 2, 1), "Пакет");
    EXPECT_EQ(ui::setCellText(p, MAIN_TABLE, 3, 1, "12"), 0); // parsed into the integer cell
    EXPECT_EQ(ui::cellInt(p, MAIN_TABLE, 3, 1), 12);
    EXPECT_EQ(ui::setCellText(p, MAIN_TABLE, 3, 1, "abc"), UIE_BAD_ARGUMENT);
    EXPECT_EQ(ui::cellInt(p, MAIN_TABLE, 3, 1), 12);
    EXPECT_EQ(ui::setCellInt(p, MAIN_TABLE, 5, 1, 1), UIE_BAD_ARGUMENT);
    EXPECT_EQ(ui::setCellInt(p, MAIN_TABLE, 1, 0, 1), UIE_BAD_ARGUMENT);
    EXPECT_EQ(ui::setTableSize(p, MAIN_TABLE, 50, 67), 0);
    EXPECT_EQ(ui::cellInt(p, MAIN_TABLE, 67, 50), 0);
    EXPECT_EQ(ui::cellInt(p, MAIN_TABLE, 4, 2), 15);
    EXPECT_TRUE(events().empty());
}

// A smaller table and a larger one again: the cells inside keep their value, type, colours,
// dimming and column's width and label; the cells that come back start as new ones do.
TEST_F(TableTest, ResizingKeepsTheCellsInsideAndNewCellsStartPlain)
{
    const int p = loadMain();
    auto *table = qobject_cast<QTableView *>(ui::qt::findControl(p, MAIN_TABLE)->widget.data());
    ui::setCellType(p, MAIN_TABLE, 1, 2, ui::CellType::Text);
    for (int column : {1, 3}) {
        ui::setCellText(p, MAIN_TABLE, column, 2, "Пакет");
        ui::setCellInt(p, MAIN_TABLE, column, 1, 7);
        ui::setCellColours(p, MAIN_TABLE, column, 1, COLOUR_RED, COLOUR_GRAY);
        ui::setCellDimmed(p, MAIN_TABLE, column, 1, true);
        ui::setColumnLabel(p, MAIN_TABLE, column, "Циклы");
    }
    ui::setColumnWidth(p, MAIN_TABLE, 1, 33);
    ASSERT_EQ(ui::setTableSize(p, MAIN_TABLE, 1, 2), 0);
    ASSERT_EQ(ui::setTableSize(p, MAIN_TABLE, 3, 4), 0);
    EXPECT_EQ(ui::tableRows(p, MAIN_TABLE), 3);
    EXPECT_EQ(ui::tableColumns(p, MAIN_TABLE), 4);
    EXPECT_EQ(table->columnWidth(0), 33);
    struct Cell {
        int column, row;
        std::string text;
        int textColour, backColour;
        bool dimmed;
        QVariant label;
    };
    const Cell cells[] = {
        {1, 1, "7", COLOUR_RED, COLOUR_GRAY, true, QStringLiteral("Циклы")}, // kept
        {1, 2, "0", COLOUR_BLACK, COLOUR_WHITE, false, {}}, // came back: an integer again
        {3, 1, "0", COLOUR_BLACK, COLOUR_WHITE, false, 3},  // came back: numbered header
        {3, 2, "0", COLOUR_BLACK, COLOUR_WHITE, false, 3},
        {2, 3, "0", COLOUR_BLACK, COLOUR_WHITE, false, 2}, // new
    };
    for (const Cell &c : cells) {
        SCOPED_TRACE(std::to_string(c.column) + ", " + std::to_string(c.row));
        EXPECT_EQ(ui::cellText(p, MAIN_TABLE, c.column, c.row), c.text);
        EXPECT_EQ(ui::cellTextColour(p, MAIN_TABLE, c.column, c.row), c.textColour);
        EXPECT_EQ(ui::cellBackColour(p, MAIN_TABLE, c.column, c.row), c.backColour);
        EXPECT_EQ(ui::testing::editCell(p, MAIN_TABLE, c.column, c.row, "5") != 0, c.dimmed);
        if (c.label.isValid()) {
            EXPECT_EQ(table->model()->headerData(c.column - 1, Qt::Horizontal), c.label);
        }
    }
}

// Recolouring a range tells the view once, and not at all when the cells have those colours.
TEST_F(TableTest, ARangeRecolouringTellsTheViewOnceAndNotForColoursThatStand)
{
    const int p = loadMain();
    ASSERT_EQ(ui::setTableSize(p, MAIN_TABLE, 50, 67), 0);
    auto *table = qobject_cast<QTableView *>(ui::qt::findControl(p, MAIN_TABLE)->widget.data());
    int notices = 0;
    QObject::connect(table->model(), &QAbstractItemModel::dataChanged, table,
                     [&notices] { ++notices; });
    struct Step {
        int back, notices;
    };
    for (const Step step : {Step{COLOUR_GRAY, 1}, Step{COLOUR_GRAY, 0}, Step{COLOUR_RED, 1}}) {
        notices = 0;
        ASSERT_EQ(ui::setRangeColours(p, MAIN_TABLE, 1, 1, 67, 50, COLOUR_BLACK, step.back), 0);
        EXPECT_EQ(notices, step.notices);
        EXPECT_EQ(ui::cellBackColour(p, MAIN_TABLE, 67, 50), step.back);
    }
}

// A double read as an integer, or given to an integer cell, is the nearest int, also beyond
// int's range.
TEST_F(TableTest, DoublesBecomeTheNearestIntegerWithinRange)
{
    const int p = loadMain();
    ui::setCellType(p, MAIN_TABLE, 1, 1, ui::CellType::Double);
    const std::pair<double, int> cases[] = {
        {2.5, 3}, {-2.5, -3}, {1e30, INT_MAX}, {-1e30, INT_MIN}, {4294967296.0, INT_MAX}};
    for (const auto &[value, nearest] : cases) {
        SCOPED_TRACE(value);
        ASSERT_EQ(ui::setCellDouble(p, MAIN_TABLE, 1, 1, value), 0);
        EXPECT_EQ(ui::cellInt(p, MAIN_TABLE, 1, 1), nearest);
        ASSERT_EQ(ui::setCellDouble(p, MAIN_TABLE, 2, 1, value), 0); // an integer cell
        EXPECT_EQ(ui::cellInt(p, MAIN_TABLE, 2, 1), nearest);
    }
}

TEST_F(TableTest, ColoursOfCellsAndRanges)
{
    const int p = loadMain();
    EXPECT_EQ(ui::cellBackColour(p, MAIN_TABLE, 1, 1), COLOUR_WHITE);
    EXPECT_EQ(ui::setCellColours(p, MAIN_TABLE, 2, 1, COLOUR_WHITE, COLOUR_RED), 0);
    EXPECT_EQ(ui::cellBackColour(p, MAIN_TABLE, 2, 1), COLOUR_RED);
    EXPECT_EQ(ui::cellTextColour(p, MAIN_TABLE, 2, 1), COLOUR_WHITE);
    EXPECT_EQ(ui::setRangeColours(p, MAIN_TABLE, 2, 1, 3, 2, COLOUR_BLACK, COLOUR_GRAY), 0);
    for (int col = 2; col <= 4; ++col)
        for (int row = 1; row <= 2; ++row)
            EXPECT_EQ(ui::cellBackColour(p, MAIN_TABLE, col, row), COLOUR_GRAY);
    EXPECT_EQ(ui::cellBackColour(p, MAIN_TABLE, 1, 2), COLOUR_WHITE);
    EXPECT_EQ(ui::setRangeColours(p, MAIN_TABLE, 3, 1, 3, 1, 0, 0), UIE_BAD_ARGUMENT);

    // The colour is what the table draws.
    ui::setCellColours(p, MAIN_TABLE, 2, 2, COLOUR_BLACK, COLOUR_RED);
    ui::processSystemEvents();
    auto *table = qobject_cast<QTableView *>(ui::qt::findControl(p, MAIN_TABLE)->widget.data());
    const QRect cell = table->visualRect(table->model()->index(1, 1));
    const QPoint at = table->viewport()->mapTo(table, cell.topLeft() + QPoint(3, 3));
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_TABLE, at.y(), at.x()), COLOUR_RED);
}

TEST_F(TableTest, CommitMovesTheActiveCellOneColumnRight)
{
    const int p = loadMain();
    seen.clear();
    ui::setCallback(p, MAIN_TABLE, watchTable);
    ui::setActiveCell(p, MAIN_TABLE, 1, 1);
    EXPECT_EQ(ui::testing::editCell(p, MAIN_TABLE, 2, 1, "9"), 0);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].event, EVENT_ACTIVE_CELL_CHANGE);
    EXPECT_EQ(seen[0].data1, 1); // row
    EXPECT_EQ(seen[0].data2, 2); // column
    EXPECT_EQ(seen[1].event, EVENT_KEYPRESS);
    EXPECT_EQ(seen[1].data1, '9');
    EXPECT_EQ(seen[1].activeColumn, 2); // the key press sees the edited cell active
    EXPECT_EQ(seen[2].event, EVENT_COMMIT);
    EXPECT_EQ(seen[2].data1, 1);
    EXPECT_EQ(seen[2].data2, 2);
    EXPECT_EQ(seen[2].activeColumn, 3);
    EXPECT_EQ(seen[2].valueLeftOfActive, 9);

    // At the last column the active cell stays.
    seen.clear();
    EXPECT_EQ(ui::testing::editCell(p, MAIN_TABLE, 4, 1, "3"), 0);
    EXPECT_EQ(seen.back().activeColumn, 4);

    // A rejected entry changes nothing and fires nothing.
    seen.clear();
    EXPECT_EQ(ui::testing::editCell(p, MAIN_TABLE, 1, 2, "x1"), UIE_BAD_ARGUMENT);
    EXPECT_TRUE(seen.empty());
    ui::setCellDimmed(p, MAIN_TABLE, 1, 2, true);
    EXPECT_EQ(ui::testing::editCell(p, MAIN_TABLE, 1, 2, "1"), UIE_BAD_ARGUMENT);
    EXPECT_EQ(ui::cellInt(p, MAIN_TABLE, 1, 2), 0);
}

TEST_F(TableTest, TheWidgetsCommitMovesTheActiveCellToo)
{
    const int p = loadMain();
    seen.clear();
    ui::setCallback(p, MAIN_TABLE, watchTable);
    auto *table = qobject_cast<QTableView *>(ui::qt::findControl(p, MAIN_TABLE)->widget.data());
    const QModelIndex cell = table->model()->index(1, 0);
    table->setCurrentIndex(cell);                   // the operator clicks cell (1, 2)
    table->model()->setData(cell, 6, Qt::EditRole); // and the editor commits 6
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].event, EVENT_ACTIVE_CELL_CHANGE);
    EXPECT_EQ(seen[0].data1, 2);
    EXPECT_EQ(seen[0].data2, 1);
    EXPECT_EQ(seen[1].event, EVENT_COMMIT);
    EXPECT_EQ(seen[1].activeColumn, 2);
    EXPECT_EQ(seen[1].activeRow, 2);
    EXPECT_EQ(seen[1].valueLeftOfActive, 6);
}

// Qt's warnings while a test body runs.
std::vector<std::string> warnings;
void keepWarning(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg)
        warnings.push_back(text.toStdString());
}

// What a commit callback may do that takes the editor away: a popup, a table made smaller,
// the table hidden.
int shrinkTable(int panel, int control, int event, void *, int, int)
{
    if (event == EVENT_COMMIT) {
        seen.push_back({event, 0, 0, 0, 0, ui::cellInt(panel, control, 2, 2)});
        ui::setTableSize(panel, control, 1, 4);
    }
    return 0;
}

// The operator's edit in the cell's own editor, ended with Enter: the callback hears the
// commit once the editor has closed, so that whatever it does to the table leaves the view
// with no editor it does not know.
TEST_F(TableTest, AnEditorCommitReachesTheCallbackAfterTheEditorHasClosed)
{
    for (CtrlCallback callback : {watchTable, shrinkTable}) {
        const int p = loadMain();
        ui::displayPanel(p);
        seen.clear();
        ui::setCallback(p, MAIN_TABLE, callback);
        auto *table = qobject_cast<QTableView *>(ui::qt::findControl(p, MAIN_TABLE)->widget.data());
        // The operator clicks cell (2, 2): its editor opens.
        table->setCurrentIndex(table->model()->index(1, 1));
        seen.clear();
        QWidget *editor = table->indexWidget(table->model()->index(1, 1));
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, "7");
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        qInstallMessageHandler(previous);
        EXPECT_EQ(warnings, std::vector<std::string>{});
        std::erase_if(seen, [](const Seen &s) { return s.event != EVENT_COMMIT; });
        ASSERT_EQ(seen.size(), 1u);
        if (callback == watchTable) {
            EXPECT_EQ(seen[0].activeColumn, 3);
            EXPECT_EQ(seen[0].valueLeftOfActive, 7);
        } else {
            EXPECT_EQ(seen[0].valueLeftOfActive, 7);
            EXPECT_EQ(table->model()->rowCount(), 1);
        }
        EXPECT_EQ(table->indexWidget(table->model()->index(0, 1)), nullptr) << "editor closed";
        ui::discardPanel(p);
    }
}

TEST_F(TableTest, ClickingACellFiresOnlyWhenTheActiveCellChanges)
{
    const int p = loadMain();
    ui::setActiveCell(p, MAIN_TABLE, 1, 1);
    EXPECT_EQ(ui::testing::clickCell(p, MAIN_TABLE, 3, 2), 0);
    EXPECT_EQ(ui::testing::clickCell(p, MAIN_TABLE, 3, 2), 0);
    EXPECT_EQ(events(), (std::vector<Event>{{p, MAIN_TABLE, EVENT_ACTIVE_CELL_CHANGE, 2, 3}}));
    int column = 0, row = 0;
    ui::activeCell(p, MAIN_TABLE, &column, &row);
    EXPECT_EQ(column, 3);
    EXPECT_EQ(row, 2);
}

// Rows set lower than the font's natural height keep the height set, and an unframed table's
// first row starts at the table's top: cells line up with a canvas laid over the table.
TEST_F(TableTest, RowsKeepTheirHeightAndAnUnframedTableStartsAtItsTop)
{
    const int p = loadMain();
    auto *table = qobject_cast<QTableView *>(ui::qt::findControl(p, MAIN_TABLE)->widget.data());
    ASSERT_NE(table, nullptr);
    struct Case {
        int height;
        bool framed;
    };
    for (const Case c : {Case{16, true}, Case{16, false}, Case{10, false}, Case{30, true}}) {
        SCOPED_TRACE(std::to_string(c.height) + (c.framed ? " framed" : " unframed"));
        EXPECT_EQ(ui::setRowHeight(p, MAIN_TABLE, 1, c.height), 0);
        EXPECT_EQ(ui::setRowHeight(p, MAIN_TABLE, 2, c.height), 0);
        EXPECT_EQ(ui::setTableFramed(p, MAIN_TABLE, c.framed), 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(table->rowHeight(0), c.height);
        EXPECT_EQ(table->rowViewportPosition(1), c.height);
        const int top = table->viewport()->mapTo(table, QPoint(0, 0)).y();
        if (c.framed)
            EXPECT_GT(top, 0);
        else
            EXPECT_EQ(top, 0);
    }
    EXPECT_EQ(ui::setTableFramed(p, MAIN_TABLE + 1000, false), UIE_NO_SUCH_CONTROL);
}

} // namespace
} // namespace kru_test

namespace kru_test {
namespace {

// The code tables answer a click by toggling the cell and parking the active cell on a spare
// column, so that a second click on the same cell is again a change.
int parkActiveCell(int panel, int control, int event, void *, int row, int column)
{
    if (event != EVENT_ACTIVE_CELL_CHANGE)
        return 0;
    seen.push_back({event, row, column, 0, 0, 0});
    ui::setCellInt(panel, control, column, row, ui::cellInt(panel, control, column, row) ? 0 : 1);
    ui::setActiveCell(panel, control, 4, 1);
    return 0;
}

TEST_F(TableTest, AClickedCellCanParkTheActiveCellElsewhere)
{
    const int p = loadMain();
    seen.clear();
    ui::setCallback(p, MAIN_TABLE, parkActiveCell);
    ui::setActiveCell(p, MAIN_TABLE, 4, 1);
    ui::processSystemEvents();
    auto *table = qobject_cast<QTableView *>(ui::qt::findControl(p, MAIN_TABLE)->widget.data());
    const QPoint cell = table->visualRect(table->model()->index(0, 1)).center();
    for (int click = 0; click < 2; ++click)
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].data1, 1);
    EXPECT_EQ(seen[1].data2, 2);
    EXPECT_EQ(ui::cellInt(p, MAIN_TABLE, 2, 1), 0); // toggled twice
    int column = 0, row = 0;
    ui::activeCell(p, MAIN_TABLE, &column, &row);
    EXPECT_EQ(column, 4);
}

} // namespace
} // namespace kru_test

namespace kru_test {
namespace {

// The colour a table cell is drawn in, at a pixel inside it.
int drawnColour(int panel, int column, int row)
{
    ui::processSystemEvents();
    auto *table = qobject_cast<QTableView *>(ui::qt::findControl(panel, MAIN_TABLE)->widget.data());
    const QRect cell = table->visualRect(table->model()->index(row - 1, column - 1));
    const QPoint at = table->viewport()->mapTo(table, cell.topLeft() + QPoint(3, 3));
    return ui::testing::pixelAt(panel, MAIN_TABLE, at.y(), at.x());
}

// Cells set again in the colours they have, then in others, then back: the table keeps and
// draws each time what was set last, whether set by range or by cell, and an edit of the
// cell keeps its colours.
TEST_F(TableTest, RecolouringShowsTheLastColoursSet)
{
    const int p = loadMain();
    ui::displayPanel(p);
    for (int col = 1; col <= 4; ++col)
        ui::setColumnWidth(p, MAIN_TABLE, col, 40); // every cell in view
    struct Step {
        bool range; // the 3 x 2 range from (2, 1), else the cell (3, 2)
        int text, back;
    };
    const Step steps[] = {{true, COLOUR_BLACK, COLOUR_GRAY},  {true, COLOUR_BLACK, COLOUR_GRAY},
                          {false, COLOUR_WHITE, COLOUR_RED},  {true, COLOUR_BLACK, COLOUR_GRAY},
                          {false, COLOUR_BLACK, COLOUR_GRAY}, {false, COLOUR_WHITE, COLOUR_RED},
                          {false, COLOUR_BLACK, COLOUR_RED}};
    int back[5][3] = {}; // [column][row], 1-based
    for (int col = 1; col <= 4; ++col)
        for (int row = 1; row <= 2; ++row)
            back[col][row] = COLOUR_WHITE;
    for (const Step &step : steps) {
        SCOPED_TRACE(std::to_string(step.back) + (step.range ? " range" : " cell"));
        if (step.range) {
            ASSERT_EQ(ui::setRangeColours(p, MAIN_TABLE, 2, 1, 3, 2, step.text, step.back), 0);
            for (int col = 2; col <= 4; ++col)
                back[col][1] = back[col][2] = step.back;
        } else {
            ASSERT_EQ(ui::setCellColours(p, MAIN_TABLE, 3, 2, step.text, step.back), 0);
            back[3][2] = step.back;
        }
        for (int col = 1; col <= 4; ++col)
            for (int row = 1; row <= 2; ++row) {
                EXPECT_EQ(ui::cellBackColour(p, MAIN_TABLE, col, row), back[col][row]);
                if (col > 1 || row > 1) { // the active cell (1, 1) is drawn as the active one
                    EXPECT_EQ(drawnColour(p, col, row), back[col][row]) << col << "," << row;
                }
            }
        EXPECT_EQ(ui::cellTextColour(p, MAIN_TABLE, 3, 2), step.range ? COLOUR_BLACK : step.text);
    }
    EXPECT_EQ(ui::testing::editCell(p, MAIN_TABLE, 3, 2, "5"), 0);
    EXPECT_EQ(ui::cellInt(p, MAIN_TABLE, 3, 2), 5);
    EXPECT_EQ(ui::cellBackColour(p, MAIN_TABLE, 3, 2), COLOUR_RED);
    EXPECT_EQ(drawnColour(p, 3, 2), COLOUR_RED);
    // A table made larger gets cells of the first colours, which a range then recolours.
    ASSERT_EQ(ui::setTableSize(p, MAIN_TABLE, 3, 4), 0);
    EXPECT_EQ(ui::cellBackColour(p, MAIN_TABLE, 2, 3), COLOUR_WHITE);
    ASSERT_EQ(ui::setRangeColours(p, MAIN_TABLE, 1, 3, 4, 1, COLOUR_BLACK, COLOUR_GRAY), 0);
    EXPECT_EQ(ui::cellBackColour(p, MAIN_TABLE, 2, 3), COLOUR_GRAY);
}

} // namespace
} // namespace kru_test

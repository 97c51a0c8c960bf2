// The data panel as the operator sees it: every visible row of the listing, the hex view and
// the bit grid stands whole above the horizontal scroll bar, and the channel strips stand only
// over the grid's visible columns with their numbers whole.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLabel>
#include <QRect>
#include <QScrollBar>
#include <QTableView>
#include <QWidget>

#include <ostream>
#include <string>
#include <vector>

#include "tests/data/data_panel_fixture.h"

namespace data_test {
namespace {

using DataPanelLayout = DataPanelTest;

QWidget *widgetOf(int panel, int control)
{
    return static_cast<QWidget *>(ui::testing::controlWidget(panel, control));
}

QWidget *windowOf(int panel)
{
    return static_cast<QWidget *>(ui::testing::panelWindow(panel));
}

// The piece of rect (in w's coordinates) that shows inside every widget from w up to top, in
// top's coordinates; empty when some widget on the way is hidden.
QRect shownPart(QWidget *w, QRect rect, QWidget *top)
{
    for (QWidget *at = w; at; at = at->parentWidget()) {
        if (!at->isVisible())
            return {};
        rect = rect.intersected(at->rect());
        if (at == top)
            return rect;
        rect.translate(at->pos());
    }
    return {};
}

// The rect of a table's row in its viewport's coordinates.
QRect rowRect(QTableView *table, int row)
{
    return {0, table->rowViewportPosition(row), table->viewport()->width(), table->rowHeight(row)};
}

// The top of the horizontal scroll bar in the data panel's window.
int scrollBarTop(int d)
{
    QWidget *bar = widgetOf(panelDAN[d], hScrollBar[d]);
    return bar->mapTo(windowOf(panelDAN[d]), QPoint(0, 0)).y();
}

struct RowsCase {
    const char *name;
    int d;
    int noMask;
    std::vector<Packet> packets;
    int rows;
};

void PrintTo(const RowsCase &c, std::ostream *os)
{
    *os << c.name;
}

class DataPanelRows : public DataPanelTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(DataPanelRows, EveryVisibleRowStandsWholeAboveTheScrollBar)
{
    const RowsCase &c = GetParam();
    formNoMask = c.noMask;
    setPackets(c.d, c.packets);
    openDataPanel(c.d);
    ASSERT_EQ(visRows[c.d], c.rows);
    QWidget *window = windowOf(panelDAN[c.d]);
    const int barTop = scrollBarTop(c.d);
    auto *grid = qobject_cast<QTableView *>(widgetOf(panelM[c.d], M_TABL));
    auto *hexView = qobject_cast<QTableView *>(widgetOf(panelWWW[c.d], WWW_TABLE_2));
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(hexView, nullptr);
    for (int row = 0; row < c.rows; ++row) {
        SCOPED_TRACE("row " + std::to_string(row + 1));
        const QRect gridRow = shownPart(grid->viewport(), rowRect(grid, row), window);
        EXPECT_EQ(gridRow.height(), ROW_HEIGHT);
        EXPECT_LE(gridRow.bottom(), barTop - 1);
        const QRect hexRow = shownPart(hexView->viewport(), rowRect(hexView, row), window);
        EXPECT_EQ(hexRow.height(), ROW_HEIGHT);
        EXPECT_LE(hexRow.bottom(), barTop - 1);
        // The characters of the grid stand on the colour cells of their row.
        QWidget *canvas = widgetOf(panelM[c.d], M_CANVAS);
        const QRect cell = shownPart(
            canvas,
            QRect(COLUMN_WIDTH * firstColumn[c.d], ROW_HEIGHT * row, COLUMN_WIDTH, ROW_HEIGHT),
            window);
        EXPECT_EQ(cell.height(), ROW_HEIGHT);
        EXPECT_EQ(cell.top(), gridRow.top());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, DataPanelRows,
    ::testing::Values(RowsCase{"TwelvePeriods", DIR_REGISTRATION, 1, {{100, 1}}, 12},
                      RowsCase{"FormingTwelvePeriods", DIR_FORMING, 1, {{100, 1}}, 12},
                      RowsCase{"OnePeriodWithTheMask", DIR_FORMING, 0, {{1, 1}}, 2},
                      RowsCase{"SixPeriodsWithTheMask", DIR_FORMING, 0, {{6, 1}}, 12}),
    [](const ::testing::TestParamInfo<RowsCase> &info) { return std::string(info.param.name); });

// Where the strip of slot s shows in the data panel's window (empty: not shown).
QRect shownStrip(int d, int s)
{
    QWidget *strip = windowOf(dirData[d].slotPanel[s]);
    return shownPart(strip, strip->rect(), windowOf(panelDAN[d]));
}

// Where the bit grid's visible columns stand in the data panel's window.
QRect gridColumns(int d)
{
    QWidget *canvas = widgetOf(panelM[d], M_CANVAS);
    const QRect columns(COLUMN_WIDTH * firstColumn[d], 0, COLUMN_WIDTH * visColumns, ROW_HEIGHT);
    return shownPart(canvas, columns, windowOf(panelDAN[d]));
}

struct ScrollCase {
    const char *name;
    int firstColumn;
};

void PrintTo(const ScrollCase &c, std::ostream *os)
{
    *os << c.name;
}

class DataPanelStrips : public DataPanelTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(DataPanelStrips, OnlyTheStripsOfTheVisibleColumnsShowAndAboveThem)
{
    formNoMask = 1;
    setPackets(DIR_REGISTRATION, {{100, 1}});
    panelWidth[0] = COLUMN_WIDTH * 9 + FIXED_WIDTH;
    openDataPanel(DIR_REGISTRATION);
    if (GetParam().firstColumn >= 0) {
        ui::testing::scroll(panelDAN[0], hScrollBar[0], SCROLL_THUMB, GetParam().firstColumn);
        processEvents();
    }
    const QRect columns = gridColumns(0);
    ASSERT_FALSE(columns.isEmpty());
    for (int s = 0; s < CHANNELS; ++s) {
        SCOPED_TRACE("slot " + std::to_string(s));
        const QRect shown = shownStrip(0, s);
        if (s < firstColumn[0] || s >= firstColumn[0] + visColumns) {
            EXPECT_TRUE(shown.isEmpty()) << shown.x() << "," << shown.y();
            continue;
        }
        EXPECT_EQ(shown.width(), COLUMN_WIDTH);
        EXPECT_EQ(shown.left(), columns.left() + COLUMN_WIDTH * (s - firstColumn[0]));
    }
}

INSTANTIATE_TEST_SUITE_P(Scrolls, DataPanelStrips,
                         ::testing::Values(ScrollCase{"OnOpen", -1}, ScrollCase{"Scrolled", 10},
                                           ScrollCase{"AtTheLeft", 0}),
                         [](const ::testing::TestParamInfo<ScrollCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(DataPanelLayout, EveryStripNumberShowsWhole)
{
    formNoMask = 1;
    setPackets(DIR_REGISTRATION, {{100, 1}});
    panelWidth[0] = COLUMN_WIDTH * 9 + FIXED_WIDTH;
    openDataPanel(DIR_REGISTRATION);
    for (int s = firstColumn[0]; s < firstColumn[0] + visColumns; ++s) {
        SCOPED_TRACE("slot " + std::to_string(s));
        auto *number = qobject_cast<QLabel *>(widgetOf(dirData[0].slotPanel[s], CH_TEXTMSG));
        ASSERT_NE(number, nullptr);
        const QSize needed = number->sizeHint();
        EXPECT_LE(needed.height(), number->height()) << number->text().toStdString();
        EXPECT_LE(needed.width(), number->width()) << number->text().toStdString();
    }
}

} // namespace
} // namespace data_test

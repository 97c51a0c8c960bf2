/*
 * Turns the part of an image that is on screen into listing text, hex cells, bit characters and
 * cell colours, separately for each direction. The shared state is topLine, visRows, firstColumn
 * and visColumns: the callbacks for opening, resizing, scrolling and the hint change these, then
 * place the panels and draw from them. DrawListing may move topLine, so it runs before the grid
 * and hex drawing that read it. Scroll events note their direction in scrollDir and post
 * ApplyVScroll or ApplyHScroll, which read the bar later. Changes to the image arrive in
 * showImageChange, which picks the redraw by the kind of change.
 */
#include "data/data_views.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/kru_uir.h"
#include "core/panels.h"
#include "data/channel_strips.h"
#include "data/view_state.h"
#include "datafiles/channel_data.h"
#include "datafiles/image_notices.h"
#include "datafiles/line_words.h"
#include "platform/ui.h"

int vScrollBar[2] = {0, 0}, hScrollBar[2] = {0, 0};

namespace {

constexpr int GRID_WIDTH = CHANNELS * COLUMN_WIDTH;
constexpr int LISTING_BAR_WIDTH = 260;
// The three extra columns are the zero-width ones between the four groups of 16 slots;
// tableColumnOfSlot steps over them.
constexpr int GRID_COLUMNS = CHANNELS + 3;
constexpr int SCROLL_CODE_RELEASED = 6;
constexpr int SCROLL_CODE_LINE_UP = 1;

// Table columns count from 1 and skip one column after each 16 slots: slot 15 is column 16, slot
// 16 is column 18 and slot 63 is column 67. Canvas positions have no such gap and use the slot
// number directly.
int tableColumnOfSlot(int s)
{
    return s + s / 16 + 1;
}

int groupColour(int s)
{
    return GROUP_COLOURS[s / 16];
}

bool channelEnabled(int d, int s)
{
    // The mask by 63 keeps the index within 0 to 63 whatever number the slot holds.
    return dirData[d].channelOn[dirData[d].slotChannel[s] & 63] != 0;
}

// The grid's cell colour of slot s in a forming period entry.
int formingColour(int entry, int s)
{
    // The disabled colour wins over the undriven one, so the mask is looked up for enabled
    // channels alone.
    if (!channelEnabled(DIR_FORMING, s))
        return DISABLED_COLOUR;
    // Each period entry has two mask words, so entry 3 starts at word 6; slotWord picks one of the
    // pair and slotBit the bit in it. A clear bit means undriven.
    const std::uint32_t *mask = formMask + 2 * entry;
    const DirectionData &dir = dirData[DIR_FORMING];
    if ((mask[dir.slotWord[s] & 1] & dir.slotBit[s]) == 0)
        return UNDRIVEN_COLOUR;
    return groupColour(s);
}

// The line extent the listing was last drawn for: the listing shows numbers, packets and
// periods, which change with the extent (a file load), not with the words.
int listedExtent[2] = {-1, -1};

// The drawing functions return early until all four panels of the direction exist, so they can be
// called before the data panel is first opened.
bool panelsBuilt(int d)
{
    return panelDAN[d] > 0 && panelM[d] > 0 && panelWW[d] > 0 && panelWWW[d] > 0;
}

// Ends the canvas batch when the scope is left, whichever way that happens. Copying is deleted
// because a copy would end the same batch a second time.
class CanvasBatch {
public:
    CanvasBatch(int panel, int control) : panel_(panel), control_(control)
    {
        ui::canvasStartBatch(panel_, control_);
    }
    ~CanvasBatch() { ui::canvasEndBatch(panel_, control_); }
    CanvasBatch(const CanvasBatch &) = delete;
    CanvasBatch &operator=(const CanvasBatch &) = delete;

private:
    int panel_, control_;
};

void drawCell(int d, int row, int s, const std::uint32_t *words, bool mask)
{
    // The rectangle is given as top, left, height, width. The cell is not cleared here: callers
    // clear the area first, or the new character would be drawn over the old one.
    const ui::Rect cell{ROW_HEIGHT * row, COLUMN_WIDTH * s, ROW_HEIGHT, COLUMN_WIDTH};
    ui::canvasDrawText(panelM[d], M_CANVAS, slotSet(d, words, s) ? "1" : "0",
                       mask ? MASK_FONT : DATA_FONT, cell, ui::TextAlign::Centre);
}

// The listing's vertical bar, the hint and every scroll keep the first line in range.
void clampTopLine(int d)
{
    const int extent = lineExtent(d);
    if (topLine[d] + visRows[d] > extent)
        topLine[d] = extent - visRows[d];
    if (topLine[d] <= 0)
        topLine[d] = 0;
    // With the mask shown, even lines hold data and odd lines the mask, so an odd first line is
    // rounded up to start the view on a data line.
    if (maskShown(d) && (topLine[d] & 1))
        ++topLine[d];
}

// The grid panel shows the columns from firstColumn on, right of the hex view.
void placeGrid(int d)
{
    if (panelM[d] <= 0)
        return;
    // Scrolling sideways moves the whole panel left under the hex view instead of redrawing it.
    // The width grows by the same number of columns, so the right edge stays put: with firstColumn
    // at 10 the panel starts 10 columns further left and is 10 columns wider.
    ui::setPanelPos(panelM[d], GRID_TOP,
                    HEX_WIDTH - COLUMN_WIDTH * firstColumn[d] + LISTING_WIDTH + HEX_GAP);
    ui::setPanelSize(panelM[d], std::max(0, panelHeight[d] - GRID_TOP - SCROLL_THICKNESS),
                     COLUMN_WIDTH * (firstColumn[d] + visColumns));
    PlaceChannelStrips(d);
}

void sizeViews(int d)
{
    // A panel too small for its header and scroll bar gives height 0, not a negative size.
    const int height = std::max(0, panelHeight[d] - VIEW_TOP - SCROLL_THICKNESS);
    ui::setPanelSize(panelWW[d], height, LISTING_WIDTH);
    ui::setPanelPos(panelWW[d], VIEW_TOP, 0);
    ui::setSize(panelWW[d], WW_TEXTBOX_2, height, 62);
    ui::setSize(panelWW[d], WW_TEXTBOX, height, LISTING_WIDTH - 62);
    ui::setSize(panelWW[d], WW_CANVAS, height, LISTING_WIDTH);
    ui::setPanelSize(panelWWW[d], height, HEX_WIDTH);
    ui::setPanelPos(panelWWW[d], VIEW_TOP, LISTING_WIDTH + LISTING_GAP);
    // The table holds all 50 rows and the panel shows the visible ones: the view scrolls
    // through the image, never the table inside it.
    ui::setSize(panelWWW[d], WWW_TABLE_2, MAX_VIEW_ROWS * ROW_HEIGHT + 8, HEX_WIDTH);
}

// Row heights, column widths and the group colours that never change.
void layoutTables(int d)
{
    // The listing's lines stand beside the grid's rows (where the fonts allow it).
    ui::setTextLineHeight(panelWW[d], WW_TEXTBOX_2, ROW_HEIGHT);
    ui::setTextLineHeight(panelWW[d], WW_TEXTBOX, ROW_HEIGHT);
    // The grid's colour cells stand under the characters of its canvases, and the hex rows
    // beside them: neither table has a frame to push its rows down.
    ui::setTableFramed(panelM[d], M_TABL, false);
    ui::setTableFramed(panelWWW[d], WWW_TABLE_2, false);
    // All the rows the table can hold are set here, so a later resize of the panel needs no new
    // layout.
    for (int r = 1; r <= MAX_VIEW_ROWS; ++r) {
        ui::setRowHeight(panelM[d], M_TABL, r, ROW_HEIGHT);
        ui::setRowHeight(panelWWW[d], WWW_TABLE_2, r, ROW_HEIGHT);
    }
    // Columns 17, 34 and 51 get no width. They separate the groups in the table without shifting
    // its cells away from the canvas characters above them.
    for (int col = 1; col <= GRID_COLUMNS; ++col)
        ui::setColumnWidth(panelM[d], M_TABL, col, col % 17 == 0 ? 0 : COLUMN_WIDTH);
    for (int g = 0; g < 4; ++g) {
        ui::setColumnWidth(panelWWW[d], WWW_TABLE_2, g + 1, HEX_COLUMN_WIDTH);
        // The first column of group g, the same as tableColumnOfSlot(16 * g): group 1 starts at
        // column 18, group 2 at column 35.
        ui::setRangeColours(panelM[d], M_TABL, 16 * g + g + 1, 1, 16, MAX_VIEW_ROWS, COLOUR_BLACK,
                            GROUP_COLOURS[g]);
        ui::setRangeColours(panelWWW[d], WWW_TABLE_2, g + 1, 1, 1, MAX_VIEW_ROWS, COLOUR_BLACK,
                            GROUP_COLOURS[g]);
    }
}

void placeHint(int d)
{
    if (panelHINT <= 0 || panelDAN[d] <= 0)
        return;
    const int extent = std::max(lineExtent(d), 1); // no division by zero on an empty image
    const std::int64_t travel = std::max(0, panelHeight[d] - 4 * ROW_HEIGHT - 21 - 22);
    const std::int64_t offset = travel * std::clamp(topLine[d], 0, extent) / extent;
    const int top =
        ui::panelTop(panelDAN[d]) + GRID_TOP + SCROLL_THICKNESS - 2 + static_cast<int>(offset);
    ui::setPanelPos(panelHINT, top, ui::panelLeft(panelDAN[d]) + ui::panelWidth(panelDAN[d]) + 10);
}

int shownPosition(int d)
{
    return maskShown(d) ? topLine[d] / 2 + 1 : topLine[d] + 1;
}

} // namespace

int directionOfDataPanel(int panel)
{
    if (panel == panelDAN[0] || panel == panelM[0] || panel == panelWW[0] || panel == panelWWW[0])
        return DIR_REGISTRATION;
    return DIR_FORMING;
}

// The upper bound is the number of rows the tables hold, so a row index below this result always
// has a table row. A negative count becomes 0.
int drawnRows(int d)
{
    return std::clamp(std::min(visRows[d], lineExtent(d)), 0, MAX_VIEW_ROWS);
}

void ActivateDataViews(int d)
{
    // The hex view is activated last and so ends up as the active panel.
    if (panelWW[d] > 0)
        ui::setActivePanel(panelWW[d]);
    if (panelWWW[d] > 0)
        ui::setActivePanel(panelWWW[d]);
}

void DrawListing(int d)
{
    if (!panelsBuilt(d))
        return;
    const int extent = lineExtent(d);
    // Remembered so that showImageChange can tell whether a change of several periods also needs a
    // new listing.
    listedExtent[d] = extent;
    // The image may have become shorter, or ShowDataEntry may have asked for a line near the end.
    // The first line is then moved up and the scroll bar follows, before anything is drawn from
    // topLine.
    if (topLine[d] + visRows[d] > extent) {
        topLine[d] = dataLines[d] < MAX_VIEW_ROWS
                         ? 0
                         : extent - (panelHeight[d] - SCROLL_THICKNESS - VIEW_TOP) / ROW_HEIGHT;
        topLine[d] = std::max(topLine[d], 0);
        if (vScrollBar[d] > 0)
            ui::setScrollValue(panelDAN[d], vScrollBar[d], topLine[d]);
    }
    const DirectionData &dir = dirData[d];
    std::string numbers, packets;
    char text[64];
    const int rows = drawnRows(d);
    for (int i = 0; i < rows; ++i) {
        const int line = topLine[d] + i;
        if (line >= lineCapacity(d))
            break;
        // The line break goes before each line but the first, so the text ends without an empty
        // extra line.
        if (i > 0) {
            numbers += '\n';
            packets += '\n';
        }
        // A mask line gets a blank in both boxes, which keeps the following entries level with
        // their grid rows.
        if (isMaskLine(d, line)) {
            numbers += ' ';
            packets += ' ';
            continue;
        }
        const int e = entryOfLine(d, line);
        std::snprintf(text, sizeof text, "%7d", e + 1);
        numbers += text;
        std::snprintf(text, sizeof text, "%4d : %u", dir.entryPacket[e],
                      static_cast<unsigned>(dir.entryPeriod[e]));
        packets += text;
    }
    ui::setText(panelWW[d], WW_TEXTBOX_2, numbers);
    ui::setText(panelWW[d], WW_TEXTBOX, packets);
    if (d != DIR_FORMING)
        return;
    CanvasBatch batch(panelWW[d], WW_CANVAS);
    ui::canvasClear(panelWW[d], WW_CANVAS, ui::Rect{});
    ui::setFillColour(panelWW[d], WW_CANVAS, COLOUR_BLACK);
    // Forming also gets a thin bar at the top of each data row. Mask lines have none, so a period
    // and its mask read as one block.
    for (int i = 0; i < rows; ++i)
        if (!isMaskLine(d, topLine[d] + i))
            ui::canvasDrawRect(panelWW[d], WW_CANVAS,
                               ui::Rect{ROW_HEIGHT * i + 2, 0, 2, LISTING_BAR_WIDTH},
                               ui::DrawMode::Fill);
}

void DrawHex(int d)
{
    if (!panelsBuilt(d))
        return;
    // Rows past the drawn ones keep their old numbers, since hex cells are written and not
    // cleared.
    const int rows = drawnRows(d);
    for (int i = 0; i < rows; ++i)
        WriteHexRow(d, i);
    if (d == DIR_FORMING)
        ColourHexForm();
}

namespace {

// The characters of the grid's rows first .. end - 1, and the line above each period's data
// row with the mask shown (in the two pixels at the foot of the row above it). Only those
// rows are cleared: the rows below the panel's foot are drawn when a taller panel exposes
// them.
void drawGridRows(int d, int first, int end)
{
    const int rows = std::min(end, drawnRows(d));
    CanvasBatch characters(panelM[d], M_CANVAS);
    CanvasBatch separators(panelM[d], M_CANVAS2);
    const int height = ROW_HEIGHT * (end - first);
    ui::canvasClear(panelM[d], M_CANVAS, ui::Rect{ROW_HEIGHT * first, 0, height, GRID_WIDTH});
    // The line above a data row lies in the last two pixels of the row before it, so clearing
    // starts two pixels higher than the first row. Row 0 has nothing above it, hence the lower
    // bound of 0.
    const int top = std::max(ROW_HEIGHT * first - 2, 0);
    ui::canvasClear(panelM[d], M_CANVAS2, ui::Rect{top, 0, ROW_HEIGHT * end - top, GRID_WIDTH});
    ui::setPenColour(panelM[d], M_CANVAS, COLOUR_BLACK);
    ui::setFillColour(panelM[d], M_CANVAS2, COLOUR_BLACK);
    for (int i = first; i < rows; ++i) {
        const int line = topLine[d] + i;
        if (line >= lineCapacity(d))
            break;
        const std::uint32_t *words = lineWords(d, line);
        const bool mask = isMaskLine(d, line);
        for (int s = 0; s < CHANNELS; ++s)
            drawCell(d, i, s, words, mask);
        // The first row on screen gets no line, because there is no row above it to carry one.
        if (maskShown(d) && !mask && i > 0)
            ui::canvasDrawRect(panelM[d], M_CANVAS2, ui::Rect{ROW_HEIGHT * i - 2, 0, 2, GRID_WIDTH},
                               ui::DrawMode::Fill);
    }
}

} // namespace

void DrawGrid(int d)
{
    if (!panelsBuilt(d))
        return;
    // The range covers the visible rows even when the image has fewer lines, so that characters
    // left below the last line are cleared.
    drawGridRows(d, 0, std::max(visRows[d], drawnRows(d)));
    ColourGrid(d);
}

void DrawExposedRows(int d, int first, int end)
{
    // An empty range is normal here: a panel made shorter exposes no rows, and first is then past
    // end.
    if (!panelsBuilt(d) || first >= end)
        return;
    drawGridRows(d, first, end);
    ColourGrid(d);
    const int rows = std::min(end, drawnRows(d));
    for (int i = first; i < rows; ++i)
        WriteHexRow(d, i);
    if (d == DIR_FORMING)
        ColourHexForm();
}

namespace {

// The cells "Следующее различие" marked: one period entry of each direction and its channels.
struct DifferenceMarks {
    int entry = -1;
    std::vector<int> channels;
};
DifferenceMarks differenceMarks[2];

// Over the colours of the grid, the marked cells while their line is on screen.
void paintDifferenceMarks(int d)
{
    const DifferenceMarks &marks = differenceMarks[d];
    if (marks.entry < 0)
        return;
    const int row = (maskShown(d) ? 2 * marks.entry : marks.entry) - topLine[d];
    if (row < 0 || row >= drawnRows(d))
        return;
    // The marks are kept by channel and looked up by slot at each painting, so they follow their
    // channels when the display order changes.
    for (int s = 0; s < CHANNELS; ++s)
        for (int channel : marks.channels)
            if (dirData[d].slotChannel[s] == channel)
                ui::setRangeColours(panelM[d], M_TABL, tableColumnOfSlot(s), row + 1, 1, 1,
                                    COLOUR_BLACK, DIFFERENCE_COLOUR);
}

} // namespace

void MarkDifferences(int d, int entry, const std::vector<int> &channels)
{
    if (entry < 0 && differenceMarks[d].entry < 0)
        return; // nothing marked before or now: the colours stand
    // The new marks replace the old ones. Recolouring the grid first restores the normal colours,
    // which removes the old marks, and then paints the new ones.
    differenceMarks[d] = {entry, channels};
    ColourGrid(d);
}

void ColourGrid(int d)
{
    if (!panelsBuilt(d))
        return;
    if (d == DIR_FORMING) {
        ColourGridForm();
        paintDifferenceMarks(d);
        return;
    }
    // For registration the colour depends on the channel alone, so one call colours the whole
    // column and it stays right while scrolling.
    for (int s = 0; s < CHANNELS; ++s)
        ui::setRangeColours(panelM[d], M_TABL, tableColumnOfSlot(s), 1, 1, MAX_VIEW_ROWS,
                            COLOUR_BLACK, channelEnabled(d, s) ? groupColour(s) : DISABLED_COLOUR);
    paintDifferenceMarks(d);
}

// Works down each slot's column and gathers periods of equal colour into a run, which is written
// when the colour changes. The values -1 and -2 are markers for no run yet and for the end, so
// real colours must not be negative.
void ColourGridForm()
{
    constexpr int d = DIR_FORMING;
    if (!panelsBuilt(d))
        return;
    const int rows = drawnRows(d);
    const int perPeriod = maskShown(d) ? 2 : 1;
    // Runs of equal colour down each column go to the table in one call.
    for (int s = 0; s < CHANNELS; ++s) {
        int runStart = 0, runColour = -1;
        // The loop takes one step past the last row, where the colour becomes -2; without that
        // step the last run would not be written.
        for (int i = 0; i < rows + perPeriod; i += perPeriod) {
            const int line = topLine[d] + i;
            const int colour =
                i < rows && line < lineCapacity(d) ? formingColour(entryOfLine(d, line), s) : -2;
            if (colour == runColour)
                continue;
            // With the mask shown i moves by two and can pass an odd row count. For 5 rows it ends
            // at 6, and the minimum cuts the run at row 5.
            if (runColour >= 0)
                ui::setRangeColours(panelM[d], M_TABL, tableColumnOfSlot(s), runStart + 1, 1,
                                    std::min(i, rows) - runStart, COLOUR_BLACK, runColour);
            runStart = i;
            runColour = colour;
        }
    }
}

void ColourHexForm()
{
    constexpr int d = DIR_FORMING;
    if (!panelsBuilt(d))
        return;
    const int rows = drawnRows(d);
    const int perPeriod = maskShown(d) ? 2 : 1;
    // The group colours go back over all rows first, because an undriven mark from the previous
    // position would otherwise stay.
    for (int g = 0; g < 4; ++g)
        ui::setRangeColours(panelWWW[d], WWW_TABLE_2, g + 1, 1, 1, MAX_VIEW_ROWS, COLOUR_BLACK,
                            GROUP_COLOURS[g]);
    for (int i = 0; i < rows; i += perPeriod) {
        const int line = topLine[d] + i;
        if (line >= lineCapacity(d))
            break;
        const int e = entryOfLine(d, line);
        // The mark covers the data row and, with the mask shown, the mask row under it, but does
        // not run past the foot of the table.
        for (int g = 0; g < 4; ++g)
            if (groupHasUndriven(e, g))
                ui::setRangeColours(panelWWW[d], WWW_TABLE_2, g + 1, i + 1, 1,
                                    std::min(perPeriod, MAX_VIEW_ROWS - i), COLOUR_BLACK,
                                    UNDRIVEN_COLOUR);
    }
}

void RedrawDataPanel(int d)
{
    // The listing comes first as it may correct topLine; the grid and hex view would otherwise
    // show other lines than the listing.
    DrawListing(d);
    DrawGrid(d);
    DrawHex(d);
}

void ShowDataEntry(int d, int entry)
{
    if (panelDAN[d] <= 0 || !ui::isPanelVisible(panelDAN[d]))
        return;
    int line = maskShown(d) ? 2 * entry : entry;
    if (vScrollBar[d] > 0) {
        line = std::min(line, ui::scrollMaximum(panelDAN[d], vScrollBar[d]));
        ui::setScrollValue(panelDAN[d], vScrollBar[d], line);
    }
    topLine[d] = std::max(line, 0);
    RedrawDataPanel(d);
}

void RedrawGridRow(int d, int row)
{
    // Rows outside the view are ignored, so callers can pass the row of a line that is scrolled
    // away.
    if (!panelsBuilt(d) || row < 0 || row >= drawnRows(d))
        return;
    const int line = topLine[d] + row;
    if (line >= lineCapacity(d))
        return;
    {
        // The inner block ends the batch before the hex row and colours are written.
        CanvasBatch batch(panelM[d], M_CANVAS);
        ui::canvasClear(panelM[d], M_CANVAS, ui::Rect{ROW_HEIGHT * row, 0, ROW_HEIGHT, GRID_WIDTH});
        const std::uint32_t *words = lineWords(d, line);
        for (int s = 0; s < CHANNELS; ++s)
            drawCell(d, row, s, words, isMaskLine(d, line));
    }
    WriteHexRow(d, row);
    // The row may be a mask line, whose bits decide the colours of both views.
    if (d == DIR_FORMING) {
        ColourGridForm();
        ColourHexForm();
    }
}

// Redraws the character alone; the hex row and the colours are left to the caller. The row must be
// one on screen, as it is checked against the end of the image and not against the view.
void DrawGridCell(int d, int row, int slot)
{
    const int line = topLine[d] + row;
    if (!panelsBuilt(d) || line >= lineCapacity(d))
        return;
    CanvasBatch batch(panelM[d], M_CANVAS);
    ui::canvasClear(panelM[d], M_CANVAS,
                    ui::Rect{ROW_HEIGHT * row, COLUMN_WIDTH * slot, ROW_HEIGHT, COLUMN_WIDTH});
    drawCell(d, row, slot, lineWords(d, line), isMaskLine(d, line));
}

// Writes one number per group of slots. The panels must already be built, which is not checked
// here.
void WriteHexRow(int d, int row)
{
    const int line = topLine[d] + row;
    if (line >= lineCapacity(d))
        return;
    const auto values = hexValues(d, lineWords(d, line));
    for (int g = 0; g < 4; ++g)
        ui::setCellInt(panelWWW[d], WWW_TABLE_2, g + 1, row + 1, values[g]);
}

namespace {

// The rows showing period entry e: its data line, and its mask line with the mask shown.
void redrawPeriodRows(int d, std::int64_t entry)
{
    const std::int64_t first = maskShown(d) ? 2 * entry : entry;
    for (std::int64_t line = first; line <= first + (maskShown(d) ? 1 : 0); ++line)
        RedrawGridRow(d, static_cast<int>(line - topLine[d]));
}

void showImageChange(const ImageNotice &notice)
{
    const int d = notice.direction != 0 ? DIR_FORMING : DIR_REGISTRATION;
    switch (notice.change) {
    case ImageChange::Periods:
        if (notice.count == 1) {
            redrawPeriodRows(d, notice.first);
        } else if (lineExtent(d) != listedExtent[d]) {
            RedrawDataPanel(d);
        } else {
            DrawGrid(d);
            DrawHex(d);
        }
        return;
    case ImageChange::ChannelOrder:
        DrawGrid(d); // the characters in the new order, then the colours
        DrawHex(d);
        return;
    case ImageChange::ChannelSet:
        ColourGrid(d);
        if (d == DIR_FORMING)
            ColourHexForm();
        return;
    }
}

// Lives as long as the program, because dataViewsNotices hands out a reference to it.
ImageSubscription dataViewsSubscription;

} // namespace

void SubscribeDataViews()
{
    dataViewsSubscription = ImageSubscription(showImageChange);
}

const ImageSubscription &dataViewsNotices()
{
    return dataViewsSubscription;
}

void PlaceScrollBars(int d)
{
    if (panelDAN[d] <= 0)
        return;
    const int vTop = GRID_TOP - 1, vLeft = panelWidth[d] - SCROLL_THICKNESS;
    const int vLength = std::max(1, panelHeight[d] - GRID_TOP - SCROLL_THICKNESS);
    const int hTop = panelHeight[d] - SCROLL_THICKNESS;
    const int hLength = std::max(1, panelWidth[d] - SCROLL_THICKNESS);
    // The bars are created once and afterwards moved and resized, so this can be called after
    // every change of size or position.
    if (vScrollBar[d] <= 0)
        vScrollBar[d] = ui::createScrollBar(panelDAN[d], ui::Orientation::Vertical, vTop, vLeft,
                                            vLength, SCROLL_THICKNESS, CollbakVScroll);
    if (hScrollBar[d] <= 0)
        hScrollBar[d] = ui::createScrollBar(panelDAN[d], ui::Orientation::Horizontal, hTop, 0,
                                            hLength, SCROLL_THICKNESS, CollbakHScroll);
    ui::setPos(panelDAN[d], vScrollBar[d], vTop, vLeft);
    ui::setScrollLength(panelDAN[d], vScrollBar[d], vLength);
    ui::setScrollMaximum(panelDAN[d], vScrollBar[d], std::max(lineExtent(d) - 1, 0));
    ui::setScrollValue(panelDAN[d], vScrollBar[d], topLine[d]);
    ui::setAttr(panelDAN[d], vScrollBar[d], ui::Attr::PageSize, std::max(visRows[d], 1));
    ui::setPos(panelDAN[d], hScrollBar[d], hTop, 0);
    ui::setScrollLength(panelDAN[d], hScrollBar[d], hLength);
    // The bar's range goes up to CHANNELS, beyond the last useful first column; ApplyHScroll
    // limits the value.
    ui::setScrollMaximum(panelDAN[d], hScrollBar[d], CHANNELS);
    ui::setScrollValue(panelDAN[d], hScrollBar[d], firstColumn[d]);
    ui::setAttr(panelDAN[d], hScrollBar[d], ui::Attr::PageSize, std::max(visColumns, 1));
}

// ---- opening, resizing and closing -------------------------------------------------------

int CollbakDan(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int d = panel == panelOSN[0] ? DIR_REGISTRATION : DIR_FORMING;
    if (!panelsBuilt(d))
        return 0;
    ui::hidePanel(panelDAN[d]);
    HideHint();
    HideDataPopups();
    fileLines[1] = 0;
    CountDataLines(d);
    UpdateEntryIndex(d);
    // The width is cut to whole columns, so room for 20 and a half columns gives 20. The bounds
    // keep at least one column and at most one per channel.
    visColumns = std::clamp((panelWidth[d] - FIXED_WIDTH) / COLUMN_WIDTH, 1, CHANNELS);
    panelWidth[d] = COLUMN_WIDTH * visColumns + FIXED_WIDTH;
    const int lines = d == DIR_FORMING && formNoMask == 0 ? dataLines[d] : periodTotal[d];
    visRows[d] = std::clamp(std::min(INITIAL_ROWS, lines), 1, MAX_VIEW_ROWS);
    panelHeight[d] = ROW_HEIGHT * visRows[d] + VIEW_TOP + SCROLL_THICKNESS;
    ui::setPanelSize(panelDAN[d], panelHeight[d], panelWidth[d]);
    ui::setPanelTitle(panelDAN[d], DATA_TITLES[d]);
    sizeViews(d);
    layoutTables(d);
    ColourGrid(d);
    topLine[d] = 0;
    // The view opens on the last columns: with 40 of 64 visible, the first is 24.
    firstColumn[d] = CHANNELS - visColumns;
    // The bars copy topLine and firstColumn, so both must be set before this call.
    PlaceScrollBars(d);
    placeGrid(d);
    RedrawDataPanel(d);
    ui::displayPanel(panelWW[d]);
    ui::displayPanel(panelWWW[d]);
    ui::displayPanel(panelDAN[d]);
    ActivateDataViews(d);
    return 0;
}

int CollbakPanelDan(int panel, int event, void *, int, int)
{
    const int d = directionOfDataPanel(panel);
    // Closing hides the panel and does not destroy it, so the next opening finds it built.
    if (event == EVENT_CLOSE) {
        HideHint();
        HideDataPopups();
        ui::hidePanel(panel);
        fileLines[1] = 0;
        return 0;
    }
    if (event != EVENT_PANEL_SIZE)
        return 0;
    HideHint();
    visColumns = std::clamp((ui::panelWidth(panel) - FIXED_WIDTH) / COLUMN_WIDTH, 1, CHANNELS);
    const int width = COLUMN_WIDTH * visColumns + FIXED_WIDTH;
    const int rows = (ui::panelHeight(panel) - VIEW_TOP - SCROLL_THICKNESS) / ROW_HEIGHT;
    visRows[d] = std::clamp(std::min(rows, lineExtent(d)), 1, MAX_VIEW_ROWS);
    // With the mask shown an odd number of rows would cut the last period from its mask line, so 7
    // rows become 8.
    if (maskShown(d) && (visRows[d] & 1))
        visRows[d] = std::min(visRows[d] + 1, MAX_VIEW_ROWS);
    const int height = SCROLL_THICKNESS + ROW_HEIGHT * visRows[d] + VIEW_TOP;
    const bool heightChanged = height != panelHeight[d];
    // The old row count has to be taken before panelHeight is overwritten below.
    const int rowsBefore = (panelHeight[d] - SCROLL_THICKNESS - VIEW_TOP) / ROW_HEIGHT;
    panelWidth[d] = width;
    panelHeight[d] = height;
    ui::setPanelSize(panel, height, width);
    firstColumn[d] = CHANNELS - visColumns;
    sizeViews(d);
    placeGrid(d);
    if (heightChanged) {
        // The rows that stay in view keep their drawing, unless the listing had to move
        // the first line up (a taller panel at the end of the image): then every row shows
        // another line.
        const int firstLine = topLine[d];
        DrawListing(d);
        if (topLine[d] != firstLine || rowsBefore <= 0) {
            DrawGrid(d);
            DrawHex(d);
        } else {
            DrawExposedRows(d, rowsBefore, visRows[d]);
        }
    }
    // Comes after the drawing, since DrawListing may have moved the first line that the bar has to
    // show.
    PlaceScrollBars(d);
    ActivateDataViews(d);
    return 0;
}

// ---- scrolling ----------------------------------------------------------------------------

int CollbakVScroll(int panel, int, int event, void *, int eventData1, int)
{
    if (event != EVENT_VAL_CHANGED)
        return 0;
    const int d = directionOfDataPanel(panel);
    scrollDir = d;
    // Set anew by each event, so a line-up step does not affect the next scroll of another kind.
    scrollUp = eventData1 == SCROLL_CODE_LINE_UP ? 1 : 0;
    HideDataPopups();
    ui::postDeferred(ApplyVScroll, nullptr);
    if (eventData1 == SCROLL_CODE_RELEASED)
        RedrawDataPanel(d);
    return 0;
}

void ApplyVScroll(void *)
{
    const int d = scrollDir;
    if (panelDAN[d] <= 0 || vScrollBar[d] <= 0)
        return;
    topLine[d] = ui::scrollValue(panelDAN[d], vScrollBar[d]);
    // A line up on the mask shown lands on the mask line of the period above; two more
    // take it to that period's data line (rounded below). One line per period moves one.
    if (maskShown(d) && scrollUp)
        topLine[d] -= 2;
    clampTopLine(d);
    // Written back so that the bar stands at the corrected line.
    ui::setScrollValue(panelDAN[d], vScrollBar[d], topLine[d]);
    if (panelHINT > 0) {
        ui::setInt(panelHINT, HINT_TEXTMSG, shownPosition(d));
        placeHint(d);
        ui::displayPanel(panelHINT);
    }
    RedrawDataPanel(d);
}

int CollbakHScroll(int panel, int, int event, void *, int eventData1, int)
{
    if (event != EVENT_VAL_CHANGED)
        return 0;
    const int d = directionOfDataPanel(panel);
    scrollDir = d;
    ColourGridForm();
    HideDataPopups();
    ui::postDeferred(ApplyHScroll, nullptr);
    if (eventData1 == SCROLL_CODE_RELEASED)
        ActivateDataViews(d);
    return 0;
}

void ApplyHScroll(void *)
{
    const int d = scrollDir;
    if (panelDAN[d] <= 0 || hScrollBar[d] <= 0)
        return;
    // visColumns lies between 1 and CHANNELS, so the upper bound is not negative. With 40 of 64
    // columns visible, a bar value of 64 becomes 24.
    firstColumn[d] =
        std::clamp(ui::scrollValue(panelDAN[d], hScrollBar[d]), 0, CHANNELS - visColumns);
    ui::setScrollValue(panelDAN[d], hScrollBar[d], firstColumn[d]);
    placeGrid(d);
    // The moved grid runs under the listing and the hex view, which must be brought in front
    // again. No characters are redrawn, as the canvas holds all the channels.
    ActivateDataViews(d);
}

int CollbakHint(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    // The hint belongs to the direction scrolled last.
    const int d = scrollDir;
    const int n = ui::getInt(panelHINT, HINT_TEXTMSG);
    const int extent = lineExtent(d);
    topLine[d] = maskShown(d) ? 2 * n - 2 : n - 1;
    if (topLine[d] + visRows[d] >= extent)
        topLine[d] = extent - visRows[d];
    clampTopLine(d);
    ui::setInt(panelHINT, HINT_TEXTMSG, shownPosition(d));
    if (vScrollBar[d] > 0)
        ui::setScrollValue(panelDAN[d], vScrollBar[d], topLine[d]);
    placeHint(d);
    RedrawDataPanel(d);
    return 0;
}

/*
 * Draws each direction's channels as traces over a time axis, with decoded protocol rows beneath
 * and two measuring cursors. A Diagram per direction holds the levels copied from the channel
 * image, the view (first period and scale) and the pointer state. Mouse and button callbacks
 * change that state and then call DrawTimingDiagram, which refreshes the levels and rows, clamps
 * the view and repaints everything in one batch. Image notices mark the levels stale, and a hidden
 * diagram rereads them only when it is next used. Positions are in periods throughout and become
 * pixels or seconds only for display.
 */
#include "data/timing_diagram.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/kru_uir.h"
#include "core/panels.h"
#include "data/file_dialogs.h"
#include "data/protocol_decoding.h"
#include "data/view_state.h"
#include "datafiles/channel_data.h"
#include "datafiles/image_notices.h"
#include "datafiles/line_words.h"
#include "datafiles/timing_axis.h"
#include "datafiles/timing_decimation.h"
#include "datafiles/timing_edges.h"
#include "datafiles/timing_image.h"
#include "datafiles/vcd_names.h"
#include "platform/ui.h"

namespace {

// D_TimingDiagram creates this font if it does not exist yet, before the first drawing.
constexpr const char *TIMING_FONT = "TD7";
constexpr int AXIS_COLOUR = 0x909090;
constexpr int GRID_COLOUR = 0x2A2A2A;
constexpr int NAME_COLOUR = 0xE0E0E0;
constexpr int CHOSEN_NAME_COLOUR = 0xFFFF00;
constexpr int LABEL_SPACING = 90; // pixels between time labels at the least
// The least scale ShowTimingPeriod asks for when it jumps to a period.
constexpr double DIFFERENCE_PIXELS_PER_PERIOD = 8;
// Marks a cursor not yet placed. Zero would not do, as it is a valid position; NaN has to be
// tested with isnan, since it compares unequal even to itself.
constexpr double NOT_PLACED = std::numeric_limits<double>::quiet_NaN();
constexpr int DECODED_NAME_COLOUR = 0x9FD0FF;
constexpr int DECODED_TEXT_COLOUR = 0xFFFFFF;
// Used to estimate whether a label fits its box without measuring the text.
constexpr int DECODED_CHAR_WIDTH = 6; // pixels a character of the diagram's font takes at most

struct Diagram {
    TimingImage image;
    // Set by image notices and cleared by refreshImage once the levels are copied again.
    bool stale = true;
    TimingView view;
    double cursor[2] = {NOT_PLACED, NOT_PLACED};
    // The cursor placed last, which is the one the edge buttons move.
    int lastCursor = 0;
    // The chosen channel, -1 for none: its name is highlighted, and clicks and edge steps look for
    // edges on it.
    int channel = -1;
    std::vector<int> rows; // channels, in the display order
    // The left button's press, while it is held.
    bool pressed = false;
    int pressX = 0;
    // The view's first period at the press. A drag is worked out from here and not from the
    // previous move, so rounding and clamping do not add up.
    double pressFirst = 0;
    // Stays set until the next press, so a drag that returns to where it began does not count as a
    // click.
    bool dragged = false;
    std::vector<LevelSets> columns; // reused from redraw to redraw
};

Diagram diagrams[2];

int dirOf(int d)
{
    return d != 0 ? 1 : 0;
}

int directionOfTiming(int panel)
{
    return panel == panelTD[0] ? DIR_REGISTRATION : DIR_FORMING;
}

bool shown(int d)
{
    return panelTD[d] > 0 && ui::isPanelVisible(panelTD[d]);
}

int canvasWidth(int d)
{
    return ui::getAttrInt(panelTD[d], TD_CANVAS, ui::Attr::Width);
}

int canvasHeight(int d)
{
    return ui::getAttrInt(panelTD[d], TD_CANVAS, ui::Attr::Height);
}

// Never less than 1, which keeps the scales and the divisions by them positive on a very narrow
// canvas.
int plotWidth(int d)
{
    return std::max(1, canvasWidth(d) - TIMING_NAMES_WIDTH - TIMING_RIGHT_MARGIN);
}

// The periods the data panel shows for the direction.
std::int64_t shownPeriods(int d)
{
    const int lines = lineExtent(d);
    return maskShown(d) ? (lines + 1) / 2 : lines;
}

// The generator period in seconds, or 0 when time is counted in periods.
double periodSeconds(int d)
{
    const DirectionData &dir = dirData[d];
    const bool known =
        dir.clockSource == 0 && dir.stepRun == 0 && std::isfinite(dir.period) && dir.period > 0;
    return known ? dir.period : 0.0;
}

// Prefers the text in the channel's strip while that panel exists, and falls back to the stored
// name.
std::string channelName(int d, int channel)
{
    const int strip = dirData[d].chanPanel[channel];
    if (strip > 0 && ui::panelExists(strip))
        return ui::getText(strip, CH_STRING);
    return dirData[d].channelName[channel];
}

// The display slot holding the channel, or 0 if no slot holds it.
int slotOf(int d, int channel)
{
    for (int s = 0; s < CHANNELS; ++s)
        if (dirData[d].slotChannel[s] == channel)
            return s;
    return 0;
}

void refreshImage(int d)
{
    Diagram &g = diagrams[d];
    const std::int64_t periods = shownPeriods(d);
    // The period count is compared as well, so a changed extent causes a reread even when no
    // notice has marked the image stale.
    if (!g.stale && g.image.periods() == periods)
        return;
    // Only forming has a mask; without one no undriven levels are marked for registration.
    g.image.assign(dirData[d].data, d == DIR_FORMING ? formMask : nullptr, periods);
    g.stale = false;
}

double fitScale(int d)
{
    // An empty image counts as one period to avoid dividing by zero. A plot of 1000 pixels over
    // 4000 periods gives a scale of 0.25.
    const std::int64_t n = std::max<std::int64_t>(diagrams[d].image.periods(), 1);
    return static_cast<double>(plotWidth(d)) / static_cast<double>(n);
}

// Keeps the scale between the whole image across the plot and the closest zoom, and the
// view inside the image.
void clampView(int d)
{
    Diagram &g = diagrams[d];
    const double fit = fitScale(d);
    // A short image may need a scale above the zoom limit just to fill the plot. Taking the larger
    // of the two as the upper bound keeps it from falling below the lower one, which std::clamp
    // requires.
    g.view.pixelsPerPeriod =
        std::clamp(g.view.pixelsPerPeriod, fit, std::max(fit, TIMING_MAX_PIXELS_PER_PERIOD));
    const double span = plotWidth(d) / g.view.pixelsPerPeriod;
    // When the whole image fits, the last allowed start is 0, so the view cannot scroll at all.
    const double last = std::max(0.0, static_cast<double>(g.image.periods()) - span);
    g.view.first = std::clamp(g.view.first, 0.0, last);
}

// The rows of the protocol decoding under the channel rows (see DecodedResult::rowPlace),
// shown while a decode runs or once it has ended.
bool decodedRowsShown(int d)
{
    const DecodeState state = decodedResult(d).state;
    return state == DecodeState::Running || state == DecodeState::Done;
}

int decodedRowCount(int d)
{
    return decodedRowsShown(d) ? decodedResult(d).shownRows : 0;
}

// Channel and decoded rows share one height, so decoded rows appearing make the traces lower. With
// 480 pixels to share, 10 rows would get 48 and are cut to 24, while 64 rows would get 7 and are
// raised to 8.
int rowHeightOf(int d)
{
    const int rows =
        std::max<int>(static_cast<int>(diagrams[d].rows.size()) + decodedRowCount(d), 1);
    return std::clamp((canvasHeight(d) - TIMING_AXIS_HEIGHT - 4) / rows, 8, 24);
}

// A number of the diagram with the decimal mark of the panel's period fields.
std::string inPanelMark(std::string text)
{
    const char mark = ui::decimalMark();
    for (char &c : text)
        if (c == ',')
            c = mark;
    return text;
}

// A cursor's time, read to a pixel of the view as it is now.
std::string timeText(int d, double position)
{
    // One pixel covers seconds / pixelsPerPeriod, and that is the resolution passed to the
    // formatter. Without a known period the position is given in periods.
    const double seconds = periodSeconds(d);
    if (seconds <= 0)
        return inPanelMark(FormatPeriods(position));
    return inPanelMark(
        FormatSecondsTo(position * seconds, seconds / diagrams[d].view.pixelsPerPeriod));
}

void showReadout(int d)
{
    const Diagram &g = diagrams[d];
    std::string line1, line2;
    for (int k = 0; k < 2; ++k) {
        line1 += "Курсор " + std::to_string(k + 1) + ": ";
        line1 += std::isnan(g.cursor[k]) ? std::string("—") : timeText(d, g.cursor[k]);
        line1 += k == 0 ? "     " : "";
    }
    if (!std::isnan(g.cursor[0]) && !std::isnan(g.cursor[1])) {
        // The absolute value makes the order of the cursors irrelevant. Cursors 100 periods apart
        // at 10 ns are 1 µs apart, and 1/Δt is 1 MHz.
        const double delta = std::fabs(g.cursor[1] - g.cursor[0]);
        const double seconds = periodSeconds(d);
        line2 = "Δt = " + timeText(d, delta) + "     1/Δt = ";
        // The frequency needs a known period and two different positions; otherwise a dash stands
        // in for a division by zero.
        line2 += delta > 0 && seconds > 0 ? inPanelMark(FormatHertz(1.0 / (delta * seconds))) : "—";
    } else {
        line2 = "Δt = —     1/Δt = —";
    }
    if (g.channel >= 0)
        line2 += "     Канал: " + channelName(d, g.channel);
    ui::setText(panelTD[d], TD_READOUT, line1 + "\n" + line2);
}

ui::Rect toRect(const TraceSpan &s)
{
    return ui::Rect{s.top, s.left, s.height, s.width};
}

void drawAxis(int d, int width)
{
    const Diagram &g = diagrams[d];
    const int panel = panelTD[d];
    const double seconds = periodSeconds(d);
    std::string caption;
    if (seconds > 0) {
        char text[128];
        std::snprintf(text, sizeof text, TIMING_CAPTION_PERIOD,
                      inPanelMark(FormatSeconds(seconds)).c_str());
        caption = text;
    } else {
        caption = dirData[d].clockSource == 1 ? TIMING_CAPTION_EXTERNAL : TIMING_CAPTION_UNKNOWN;
    }
    ui::setPenColour(panel, TD_CANVAS, NAME_COLOUR);
    ui::canvasDrawText(panel, TD_CANVAS, caption, TIMING_FONT,
                       ui::Rect{0, TIMING_NAMES_WIDTH, 14, width - TIMING_NAMES_WIDTH},
                       ui::TextAlign::Left);
    const double span = plotWidth(d) / g.view.pixelsPerPeriod;
    // Collected over all ticks and filled in one call per colour after the loop.
    std::vector<ui::Rect> marks, grid;
    const int bottom = canvasHeight(d);
    for (const AxisTick &tick : AxisTicks(g.view.first, g.view.first + span, g.view.pixelsPerPeriod,
                                          seconds, LABEL_SPACING)) {
        // Rounded down just as timingColumnOf does, so a tick and a cursor at the same period
        // share a column.
        const int x =
            TIMING_NAMES_WIDTH +
            static_cast<int>(std::floor((tick.period - g.view.first) * g.view.pixelsPerPeriod));
        grid.push_back(ui::Rect{TIMING_AXIS_HEIGHT, x, bottom - TIMING_AXIS_HEIGHT, 1});
        marks.push_back(ui::Rect{TIMING_AXIS_HEIGHT - 5, x, 5, 1});
        if (x + LABEL_SPACING / 2 > width)
            continue; // a label cut by the edge reads wrong
        ui::canvasDrawText(panel, TD_CANVAS, inPanelMark(tick.label), TIMING_FONT,
                           ui::Rect{14, x - LABEL_SPACING / 2, 12, LABEL_SPACING},
                           ui::TextAlign::Centre);
    }
    ui::canvasFillRects(panel, TD_CANVAS, grid, GRID_COLOUR);
    ui::canvasFillRects(panel, TD_CANVAS, marks, AXIS_COLOUR);
    ui::canvasFillRects(
        panel, TD_CANVAS,
        {ui::Rect{TIMING_AXIS_HEIGHT - 1, TIMING_NAMES_WIDTH, 1, width - TIMING_NAMES_WIDTH}},
        AXIS_COLOUR);
}

void drawTraces(int d)
{
    Diagram &g = diagrams[d];
    const int panel = panelTD[d];
    const int rowHeight = rowHeightOf(d);
    // Reduces the visible periods to one entry per pixel column, once for all channels. The loop
    // below then only picks each channel's part out of it.
    DecimateColumns(g.image, g.view, plotWidth(d), g.columns);
    // One fill per colour: the four channel groups of the data panel and the undriven one.
    std::vector<ui::Rect> byGroup[4], undriven;
    std::vector<TraceSpan> drivenSpans, undrivenSpans;
    for (std::size_t r = 0; r < g.rows.size(); ++r) {
        const int channel = g.rows[r];
        const int top = TIMING_AXIS_HEIGHT + static_cast<int>(r) * rowHeight;
        const TraceRows levels{top + 1, top + rowHeight / 2 - 1, top + rowHeight - 3};
        drivenSpans.clear();
        undrivenSpans.clear();
        TraceSpans(g.columns, channel, levels, TIMING_NAMES_WIDTH, drivenSpans, undrivenSpans);
        // The colour follows the slot where the channel is displayed, not its number: slot 37
        // falls into group 37 / 16 = 2.
        std::vector<ui::Rect> &group = byGroup[slotOf(d, channel) / 16];
        for (const TraceSpan &s : drivenSpans)
            group.push_back(toRect(s));
        for (const TraceSpan &s : undrivenSpans)
            undriven.push_back(toRect(s));
    }
    for (int k = 0; k < 4; ++k)
        ui::canvasFillRects(panel, TD_CANVAS, byGroup[k], GROUP_COLOURS[k]);
    ui::canvasFillRects(panel, TD_CANVAS, undriven, UNDRIVEN_COLOUR);
}

void drawNames(int d, int width)
{
    const Diagram &g = diagrams[d];
    const int panel = panelTD[d];
    const int rowHeight = rowHeightOf(d);
    std::vector<ui::Rect> separators;
    for (std::size_t r = 0; r < g.rows.size(); ++r) {
        const int top = TIMING_AXIS_HEIGHT + static_cast<int>(r) * rowHeight;
        ui::setPenColour(panel, TD_CANVAS,
                         g.rows[r] == g.channel ? CHOSEN_NAME_COLOUR : NAME_COLOUR);
        ui::canvasDrawText(panel, TD_CANVAS, channelName(d, g.rows[r]), TIMING_FONT,
                           ui::Rect{top, 4, rowHeight, TIMING_NAMES_WIDTH - 8},
                           ui::TextAlign::Left);
        // The separator takes the row's last pixel line and runs across the names and the plot.
        separators.push_back(ui::Rect{top + rowHeight - 1, 0, 1, width});
    }
    ui::canvasFillRects(panel, TD_CANVAS, separators, GRID_COLOUR);
}

// A box per annotation from its start to its end period, in its class's colour, with the
// longest of its texts that fits; boxes narrower than a pixel column after the one drawn
// there are left out, so the whole RAM draws as fast as what fits across.
void drawDecodedRows(int d, int width)
{
    const Diagram &g = diagrams[d];
    const int panel = panelTD[d];
    const int rowHeight = rowHeightOf(d);
    const DecodedResult &r = decodedResult(d);
    if (!decodedRowsShown(d))
        return;
    const std::vector<int> &places = r.rowPlace;
    const int channelRows = static_cast<int>(g.rows.size());
    const int left = TIMING_NAMES_WIDTH, right = TIMING_NAMES_WIDTH + plotWidth(d);
    std::vector<ui::Rect> separators;
    // First pass: names and separators of the shown rows, drawn even for a row that has no
    // annotations yet.
    for (std::size_t k = 0; k < places.size(); ++k) {
        if (places[k] < 0)
            continue;
        const int top = TIMING_AXIS_HEIGHT + (channelRows + places[k]) * rowHeight;
        const DecodedRow &row = r.rows[k];
        ui::setPenColour(panel, TD_CANVAS, DECODED_NAME_COLOUR);
        ui::canvasDrawText(panel, TD_CANVAS, row.decoder + ": " + row.desc, TIMING_FONT,
                           ui::Rect{top, 4, rowHeight, TIMING_NAMES_WIDTH - 8},
                           ui::TextAlign::Left);
        separators.push_back(ui::Rect{top + rowHeight - 1, 0, 1, width});
    }
    ui::canvasFillRects(panel, TD_CANVAS, separators, GRID_COLOUR);
    // Gathered over all rows so that each colour needs a single fill.
    std::map<int, std::vector<ui::Rect>> boxes; // by colour
    struct Label {
        ui::Rect at;
        // Points into the decoding result, which must therefore not change before the labels are
        // drawn below.
        const std::string *text;
    };
    std::vector<Label> labels;
    const TimingView &view = g.view;
    // The inverse of timingColumnOf: the period at a canvas column's left edge.
    const auto periodAt = [&](int column) {
        return view.first + (column - TIMING_NAMES_WIDTH) / view.pixelsPerPeriod;
    };
    for (std::size_t row = 0; row < places.size() && row < r.byRow.size(); ++row) {
        if (places[row] < 0)
            continue;
        const std::vector<int> &list = r.byRow[row];
        const auto startOf = [&](int i) {
            return static_cast<double>(r.annotations[static_cast<std::size_t>(i)].start);
        };
        // From the last annotation that starts before the view; after each box, on to the
        // annotations that start in the next free column (the ones hidden under the box are
        // skipped by a search, not one by one).
        const auto firstAfter = [&](std::size_t from, double period) {
            // The binary search relies on placeRows having sorted each row's list by start.
            return static_cast<std::size_t>(
                std::lower_bound(list.begin() + static_cast<std::ptrdiff_t>(from), list.end(),
                                 period, [&](int i, double p) { return startOf(i) < p; }) -
                list.begin());
        };
        // Steps back one entry, because an annotation that starts left of the view may still reach
        // into it.
        std::size_t k = firstAfter(0, view.first);
        k = k > 0 ? k - 1 : 0;
        const int top = TIMING_AXIS_HEIGHT + (channelRows + places[row]) * rowHeight;
        // The rightmost column taken by a box in this row so far; at the beginning, the one just
        // before the plot.
        int last = left - 1;
        while (k < list.size()) {
            const DecodedAnnotation &a = r.annotations[static_cast<std::size_t>(list[k])];
            const int x0 = std::max(timingColumnOf(d, static_cast<double>(a.start)), left);
            if (x0 >= right)
                break;
            const int x1 = std::min(timingColumnOf(d, static_cast<double>(a.end)), right);
            // Skips a box that ends left of the plot or lies wholly under the one already drawn.
            if (x1 >= left && (x1 > last || x0 > last)) {
                // A box partly covered by its neighbour starts in the next free column. With last
                // at 210 and an annotation over columns 205 to 215, from is 211, w is 4, last
                // becomes 214 and the box is drawn 3 wide.
                const int from = std::max(x0, last + 1);
                const int w = std::max(x1 - from, 1);
                last = from + w - 1;
                // A column between boxes that have room for it keeps neighbours apart.
                const ui::Rect box{top + 2, from, rowHeight - 5, w > 3 ? w - 1 : w};
                boxes[a.colour].push_back(box);
                // The texts come longest first, so the first that fits is the longest possible.
                // Five characters need 5 * 6 + 4 = 34 pixels; size() counts bytes, so non-ASCII
                // text in UTF-8 is judged wider than it looks.
                for (const std::string &text : a.texts)
                    if (static_cast<int>(text.size()) * DECODED_CHAR_WIDTH + 4 <= w) {
                        labels.push_back({box, &text});
                        break;
                    }
            }
            // Finds the first annotation starting at or after the next free column, then goes back
            // one, since that one may stick out from under the box. The maximum with k + 1
            // guarantees that the loop advances.
            const std::size_t next = firstAfter(k + 1, periodAt(last + 1));
            k = std::max(k + 1, next > 0 ? next - 1 : 0);
        }
    }
    // Boxes are filled before the labels are written, otherwise they would cover them.
    for (const auto &[colour, rects] : boxes)
        ui::canvasFillRects(panel, TD_CANVAS, rects, colour);
    ui::setPenColour(panel, TD_CANVAS, DECODED_TEXT_COLOUR);
    for (const Label &l : labels)
        ui::canvasDrawText(panel, TD_CANVAS, *l.text, TIMING_FONT, l.at, ui::TextAlign::Centre);
}

void drawCursors(int d)
{
    const Diagram &g = diagrams[d];
    const int bottom = canvasHeight(d);
    for (int k = 0; k < 2; ++k) {
        if (std::isnan(g.cursor[k]))
            continue;
        const int x = timingColumnOf(d, g.cursor[k]);
        // A cursor outside the view keeps its position but is not drawn, as its line would cross
        // the names or the right margin.
        if (x < TIMING_NAMES_WIDTH || x >= TIMING_NAMES_WIDTH + plotWidth(d))
            continue;
        ui::canvasFillRects(panelTD[d], TD_CANVAS,
                            {ui::Rect{TIMING_AXIS_HEIGHT, x, bottom - TIMING_AXIS_HEIGHT, 1}},
                            TIMING_CURSOR_COLOURS[k]);
    }
}

void placeCursor(int d, int k, double position)
{
    Diagram &g = diagrams[d];
    // The upper limit is the period count itself, so a cursor can stand on the end of the last
    // period.
    g.cursor[k] = std::clamp(position, 0.0, static_cast<double>(g.image.periods()));
    g.lastCursor = k;
}

// A click at (y, x) of the canvas: the channel of its row is chosen and cursor k goes there,
// onto an edge of that channel when one is near.
void clickAt(int d, int k, int y, int x)
{
    Diagram &g = diagrams[d];
    // Clicks on the names neither choose a channel nor move a cursor.
    if (x < TIMING_NAMES_WIDTH)
        return;
    // Integer division rounds towards zero, so a click just above the rows would also give row 0;
    // hence the separate test of y below. A click under the channel rows keeps the chosen channel
    // but still moves the cursor.
    const int row = (y - TIMING_AXIS_HEIGHT) / rowHeightOf(d);
    if (y >= TIMING_AXIS_HEIGHT && row < static_cast<int>(g.rows.size()))
        g.channel = g.rows[static_cast<std::size_t>(row)];
    double position = periodAtColumn(g.view, x - TIMING_NAMES_WIDTH);
    // The snapping distance is fixed in pixels, so in periods it shrinks as the view is zoomed in.
    if (g.channel >= 0)
        position =
            SnapToEdge(g.image, g.channel, position, TIMING_SNAP_PIXELS / g.view.pixelsPerPeriod);
    placeCursor(d, k, position);
    DrawTimingDiagram(d);
}

// Scale by factor keeping the period under column x where it is.
void zoomAround(int d, int x, double factor)
{
    Diagram &g = diagrams[d];
    const double at = periodAtColumn(g.view, x - TIMING_NAMES_WIDTH);
    g.view.pixelsPerPeriod *= factor;
    // Clamped twice: first to settle the scale, because the new start must be computed from the
    // scale really in use, and then to bring that start back inside the image.
    clampView(d);
    g.view.first = at - (x - TIMING_NAMES_WIDTH) / g.view.pixelsPerPeriod;
    clampView(d);
    DrawTimingDiagram(d);
}

void fitAll(int d)
{
    Diagram &g = diagrams[d];
    g.view.first = 0;
    g.view.pixelsPerPeriod = fitScale(d);
    clampView(d);
}

void centreOn(int d, double position)
{
    Diagram &g = diagrams[d];
    // Half the plot's width in periods goes to the left of the position: 800 pixels at 8 pixels
    // per period put it 50 periods from the left edge.
    g.view.first = position - plotWidth(d) / (2 * g.view.pixelsPerPeriod);
    clampView(d);
}

} // namespace

void DrawTimingDiagram(int d)
{
    d = dirOf(d);
    if (!shown(d))
        return;
    Diagram &g = diagrams[d];
    // The levels come first, because their period count bounds the view clamped below; the rows
    // come next, because the row height depends on how many there are.
    refreshImage(d);
    g.rows = displayOrderChannels(d);
    clampView(d);
    const int panel = panelTD[d];
    const int width = canvasWidth(d);
    ui::canvasStartBatch(panel, TD_CANVAS);
    ui::canvasClear(panel, TD_CANVAS, ui::Rect{});
    if (g.rows.empty()) {
        ui::setPenColour(panel, TD_CANVAS, NAME_COLOUR);
        ui::canvasDrawText(panel, TD_CANVAS, TIMING_NO_CHANNELS, TIMING_FONT,
                           ui::Rect{TIMING_AXIS_HEIGHT, TIMING_NAMES_WIDTH, 20, 300},
                           ui::TextAlign::Left);
    } else {
        drawAxis(d, width);
        drawNames(d, width);
        drawTraces(d);
        drawDecodedRows(d, width);
        drawCursors(d);
    }
    ui::canvasEndBatch(panel, TD_CANVAS);
    // Updated on each redraw, since the precision of the times depends on the scale and the
    // channel name may have changed.
    showReadout(d);
}

void D_TimingDiagram(int, int, void *, int panel)
{
    HideHint();
    const int d = directionOfMenu(panel);
    // Nothing to open while the direction has no diagram panel.
    if (panelTD[d] <= 0)
        return;
    if (!ui::fontExists(TIMING_FONT))
        ui::createMetaFont(TIMING_FONT, "NIAppMetaFont", 7, false);
    ui::setPanelTitle(panelTD[d], TIMING_TITLES[d]);
    AddDecodeListener(DrawTimingDiagram);
    // Noted before the panel is displayed: opening from hidden fits the whole image, while
    // choosing the menu again on an open diagram keeps its zoom and position.
    const bool wasShown = shown(d);
    ui::displayPanel(panelTD[d]);
    // Needed before fitAll, which takes its scale from the number of periods loaded.
    refreshImage(d);
    if (!wasShown)
        fitAll(d);
    DrawTimingDiagram(d);
}

int CollbakTimingFit(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int d = directionOfTiming(panel);
    refreshImage(d);
    fitAll(d);
    DrawTimingDiagram(d);
    return 0;
}

int CollbakTimingEdge(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int d = directionOfTiming(panel);
    Diagram &g = diagrams[d];
    refreshImage(d);
    g.rows = displayOrderChannels(d);
    if (g.rows.empty())
        return 0;
    // A chosen channel that is no longer displayed gives way to the first displayed one, so the
    // edges found belong to a visible trace.
    if (g.channel < 0 || std::find(g.rows.begin(), g.rows.end(), g.channel) == g.rows.end())
        g.channel = g.rows.front();
    const int k = g.lastCursor;
    // A cursor not placed yet starts the search at the left edge of the view.
    const double from = std::isnan(g.cursor[k]) ? g.view.first : g.cursor[k];
    // Rounding goes away from the search direction: from 12.4 the next edge is sought from 12 and
    // the previous one from 13, so an edge right beside the cursor is not passed over.
    const std::int64_t edge =
        control == TD_NEXT_EDGE
            ? NextEdge(g.image, g.channel, static_cast<std::int64_t>(std::floor(from)))
            : PreviousEdge(g.image, g.channel, static_cast<std::int64_t>(std::ceil(from)));
    // A negative result means there is no such edge, and the cursor stays where it is.
    if (edge >= 0) {
        placeCursor(d, k, static_cast<double>(edge));
        // The view moves only if the cursor has landed outside it, so stepping between visible
        // edges does not shift the picture.
        const int x = timingColumnOf(d, g.cursor[k]);
        if (x < TIMING_NAMES_WIDTH || x >= TIMING_NAMES_WIDTH + plotWidth(d))
            centreOn(d, g.cursor[k]);
    }
    DrawTimingDiagram(d);
    return 0;
}

// Button events give y in eventData1 and x in eventData2; for the wheel eventData1 is the number
// of steps. Cursor 1 is placed when the left button is released, as only then is it known that the
// press was not a drag.
int CollbakTimingCanvas(int panel, int control, int event, void *, int eventData1, int eventData2)
{
    const int d = directionOfTiming(panel);
    Diagram &g = diagrams[d];
    switch (event) {
    case EVENT_LEFT_CLICK:
        g.pressed = true;
        g.dragged = false;
        g.pressX = eventData2;
        g.pressFirst = g.view.first;
        return 0;
    case EVENT_MOUSE_DRAG:
        if (!g.pressed)
            return 0;
        // Small movements of a held button are ignored, so an unsteady click does not shift the
        // view.
        if (std::abs(eventData2 - g.pressX) > TIMING_DRAG_PIXELS)
            g.dragged = true;
        if (g.dragged) {
            // The picture follows the pointer: 80 pixels to the right at 4 pixels per period bring
            // the start back by 20 periods.
            g.view.first = g.pressFirst - (eventData2 - g.pressX) / g.view.pixelsPerPeriod;
            clampView(d);
            DrawTimingDiagram(d);
        }
        return 0;
    case EVENT_LEFT_CLICK_UP: {
        const bool click =
            g.pressed && !g.dragged && std::abs(eventData2 - g.pressX) <= TIMING_DRAG_PIXELS;
        g.pressed = false;
        if (click)
            clickAt(d, 0, eventData1, eventData2);
        return 0;
    }
    case EVENT_RIGHT_CLICK:
        clickAt(d, 1, eventData1, eventData2);
        return 0;
    case EVENT_MOUSE_WHEEL: {
        int y = 0, x = 0;
        ui::relativeMousePos(panel, control, &y, &x);
        // Each step scales by 1.5, so 2 steps give 2.25 and -1 gives about 0.67. With the pointer
        // over the names, the zoom holds the plot's left edge.
        zoomAround(d, std::max(x, TIMING_NAMES_WIDTH), std::pow(1.5, eventData1));
        return 0;
    }
    default:
        return 0;
    }
}

namespace {

// Every change of the image, its channels or their order makes the levels stale; they are
// read again when the diagram is drawn, which it is only when shown.
void followImage(const ImageNotice &notice)
{
    const int d = dirOf(notice.direction);
    diagrams[d].stale = true;
    // Returns at once for a hidden diagram, which leaves the stale mark for the next refresh.
    DrawTimingDiagram(d);
}

ImageSubscription timingSubscription;

} // namespace

void SubscribeTimingDiagram()
{
    timingSubscription = ImageSubscription(followImage);
}

void ShowTimingPeriod(int d, std::int64_t period, int channel)
{
    d = dirOf(d);
    if (!shown(d))
        return;
    Diagram &g = diagrams[d];
    // The levels must be current before the cursor is placed, since placeCursor limits it to their
    // period count.
    refreshImage(d);
    g.channel = channel;
    placeCursor(d, 0, static_cast<double>(period));
    // Close enough to see the period and its neighbours, unless the operator is closer.
    g.view.pixelsPerPeriod = std::max(g.view.pixelsPerPeriod, DIFFERENCE_PIXELS_PER_PERIOD);
    // Centres with the scale just raised; clampView then shifts the view if the period lies near
    // either end of the image.
    centreOn(d, static_cast<double>(period));
    DrawTimingDiagram(d);
}

TimingDiagramView timingDiagramView(int d)
{
    const Diagram &g = diagrams[dirOf(d)];
    return {g.view.first,
            g.view.pixelsPerPeriod,
            {g.cursor[0], g.cursor[1]},
            g.channel,
            g.image.periods()};
}

// The column may lie outside the plot, so callers check it. With first 100 and scale 2, period
// 103.5 is 7 columns into the plot; rounding down puts a position slightly left of the view at -1
// and not at column 0.
int timingColumnOf(int d, double position)
{
    const Diagram &g = diagrams[dirOf(d)];
    return TIMING_NAMES_WIDTH +
           static_cast<int>(std::floor((position - g.view.first) * g.view.pixelsPerPeriod));
}

// Rows count from the top: the channels first, then the shown decoded rows.
int timingRowTop(int d, int row)
{
    return TIMING_AXIS_HEIGHT + row * rowHeightOf(dirOf(d));
}

// Turns an index into the decoding's rows into a diagram row that timingRowTop accepts, or -1 if
// that row is not shown. With 10 channels, a decoded row at place 1 is diagram row 11.
int timingDecodedRow(int d, int row)
{
    d = dirOf(d);
    const std::vector<int> &places = decodedResult(d).rowPlace;
    if (!decodedRowsShown(d) || row < 0 || row >= static_cast<int>(places.size()) ||
        places[static_cast<std::size_t>(row)] < 0)
        return -1;
    return static_cast<int>(diagrams[d].rows.size()) + places[static_cast<std::size_t>(row)];
}

int timingRowHeight(int d)
{
    return rowHeightOf(dirOf(d));
}

// The timing diagram as the operator uses it: opened from the data menu, drawn from the
// image, zoomed, panned, measured with the cursors and following the data.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/timing_diagram.h"
#include "platform/qt/toolkit_state.h"
#include "tests/data/data_panel_fixture.h"

namespace data_test {
namespace {

// Each test fills the shared image and mask, enables channels, opens the diagram from the data
// panel's menu and then checks what came out: canvas pixels, the view state or the readout text.
// The image holds two 32-bit words per period for 64 channels, and a packet table says how many
// periods there are. Rows and columns are taken from the diagram's own geometry functions, so
// expected pixels follow the current zoom and pan; the diagram therefore has to be open before a
// pixel is looked up. Mouse input goes in through the toolkit's test helpers, with the row given
// before the column.
class TimingDiagram : public DataPanelTest {
protected:
    // After the base fixture, both directions are put in one known state: every level low, every
    // channel driven, clock source 0 and a 1 µs period. With that period a cursor at period 50
    // reads as 50 µs.
    void SetUp() override
    {
        DataPanelTest::SetUp();
        std::fill(std::begin(dirData[0].data), std::end(dirData[0].data), 0u);
        std::fill(std::begin(dirData[1].data), std::end(dirData[1].data), 0u);
        // A set mask bit means driven. Starting from all ones keeps low levels from being drawn as
        // undriven until a test clears bits itself.
        std::fill(std::begin(formMask), std::end(formMask), 0xFFFFFFFFu);
        for (int d = 0; d < 2; ++d) {
            dirData[d].clockSource = 0;
            dirData[d].stepRun = 0;
            dirData[d].period = 1e-6;
        }
    }

    // Channel (1-based) of direction d high in periods first .. end - 1.
    static void setHigh(int d, int channel, int first, int end)
    {
        // Channel 33 lands in word 1, bit 0: (33 - 1) / 32 = 1 and (33 - 1) % 32 = 0. Bits are
        // only ORed in, so repeated calls add further pulses to the same or other channels.
        for (int p = first; p < end; ++p)
            dirData[d].data[2 * p + (channel - 1) / 32] |= 1u << ((channel - 1) % 32);
    }

    static void open(int d)
    {
        // The data panel comes first, because the timing item is chosen from that panel's own
        // menu.
        openDataPanel(d);
        menu(d, MENU2_DAN_TIMING);
    }

    static int pixel(int d, int y, int x)
    {
        return ui::testing::pixelAt(panelTD[d], TD_CANVAS, y, x);
    }
    // The canvas rows of the high and low level of display row r.
    static int highY(int d, int r) { return timingRowTop(d, r) + 1; }
    // For a row 20 pixels high the three levels lie at offsets 1 (high), 9 (middle) and 17 (low),
    // so the middle is halfway between the other two.
    static int lowY(int d, int r) { return timingRowTop(d, r) + timingRowHeight(d) - 3; }
    static int middleY(int d, int r) { return timingRowTop(d, r) + timingRowHeight(d) / 2 - 1; }
    // The column in the middle of period p.
    static int columnOf(int d, double p) { return timingColumnOf(d, p + 0.5); }
    static std::string readout(int d) { return ui::getText(panelTD[d], TD_READOUT); }
};

// The colour goes by the channel's slot among all 64, not by its row on the canvas: with three
// channels enabled, channel 1 stands in row 2 and still takes colour 3.
constexpr int CHANNEL_1_COLOUR = GROUP_COLOURS[3]; // slot 63 in the order "64 - 1"

TEST_F(TimingDiagram, OpensWithARowPerEnabledChannelInTheDisplayOrder)
{
    // A packet is a number of periods and a repeat count, so this is 100 periods played once.
    setPackets(DIR_REGISTRATION, {{100, 1}});
    enableChannels(DIR_REGISTRATION, {1, 2, 64});
    setHigh(DIR_REGISTRATION, 1, 50, 100);
    open(DIR_REGISTRATION);
    ASSERT_TRUE(ui::isPanelVisible(panelTD[0]));
    EXPECT_EQ(ui::panelTitle(panelTD[0]), "РЕГИСТРАЦИЯ. Временная диаграмма");
    // "64 - 1": channel 64, then 2, then 1; the whole data across the plot.
    const TimingDiagramView view = timingDiagramView(0);
    EXPECT_EQ(view.periods, 100);
    EXPECT_DOUBLE_EQ(view.first, 0);
    // The fitted scale spreads the 100 periods over the panel width less the names column and 8
    // pixels.
    EXPECT_NEAR(view.pixelsPerPeriod * 100, TIMING_PANEL_WIDTH - TIMING_NAMES_WIDTH - 8, 1e-9);
    // Channel 1 is low in periods 0 to 49 and high from 50. At columns 25 and 75 the opposite
    // level must be background, so a trace drawn at both levels would fail.
    EXPECT_EQ(pixel(0, lowY(0, 2), columnOf(0, 25)), CHANNEL_1_COLOUR);
    EXPECT_EQ(pixel(0, highY(0, 2), columnOf(0, 25)), TIMING_BACKGROUND);
    EXPECT_EQ(pixel(0, highY(0, 2), columnOf(0, 75)), CHANNEL_1_COLOUR);
    EXPECT_EQ(pixel(0, lowY(0, 2), columnOf(0, 75)), TIMING_BACKGROUND);
    // The edge at period 50 is drawn from low to high.
    for (int y = highY(0, 2); y <= lowY(0, 2); ++y)
        EXPECT_EQ(pixel(0, y, timingColumnOf(0, 50)), CHANNEL_1_COLOUR) << y;
    EXPECT_EQ(pixel(0, lowY(0, 1), columnOf(0, 75)), GROUP_COLOURS[3]); // channel 2, low
    EXPECT_EQ(pixel(0, lowY(0, 0), columnOf(0, 75)), GROUP_COLOURS[0]); // channel 64
}

TEST_F(TimingDiagram, AFormingChannelNotDrivenIsDrawnAtMidLevel)
{
    setPackets(DIR_FORMING, {{40, 1}});
    enableChannels(DIR_FORMING, {1});
    setHigh(DIR_FORMING, 1, 0, 40);
    // Only the mask is cleared for periods 10 to 19; the data bit stays high. The mid-level line
    // must therefore come from the mask, and the high level must be back at period 25.
    for (int p = 10; p < 20; ++p)
        formMask[2 * p] &= ~1u;
    open(DIR_FORMING);
    EXPECT_EQ(pixel(1, middleY(1, 0), columnOf(1, 15)), UNDRIVEN_COLOUR);
    EXPECT_EQ(pixel(1, highY(1, 0), columnOf(1, 15)), TIMING_BACKGROUND);
    EXPECT_EQ(pixel(1, highY(1, 0), columnOf(1, 25)), CHANNEL_1_COLOUR);
}

TEST_F(TimingDiagram, FollowsTheImageAndTheDisplayOrder)
{
    // The image is all low from SetUp. The diagram is opened once, and each later menu command
    // must repaint it without another opening.
    setPackets(DIR_REGISTRATION, {{100, 1}});
    enableChannels(DIR_REGISTRATION, {1, 2});
    open(DIR_REGISTRATION);
    EXPECT_EQ(pixel(0, highY(0, 1), columnOf(0, 30)), TIMING_BACKGROUND);
    menu(DIR_REGISTRATION, MENU2_DAN_DAN_1); // "1111..."
    EXPECT_EQ(pixel(0, highY(0, 1), columnOf(0, 30)), CHANNEL_1_COLOUR);
    // Reversing the order moves channel 1 from row 1 to row 0 and changes its colour group from 3
    // to 0, which proves that both row and colour are worked out again.
    menu(DIR_REGISTRATION, MENU2_KANAL_KANAL1_64); // channel 1 now first, in group 0
    EXPECT_EQ(pixel(0, highY(0, 0), columnOf(0, 30)), GROUP_COLOURS[0]);
    menu(DIR_REGISTRATION, MENU2_DAN_DAN_0);
    EXPECT_EQ(pixel(0, highY(0, 0), columnOf(0, 30)), TIMING_BACKGROUND);
    EXPECT_EQ(pixel(0, lowY(0, 0), columnOf(0, 30)), GROUP_COLOURS[0]);
}

// A diagram never opened holds no picture, whatever the data does; one hidden while the data
// changes shows the new data when it is opened again.
TEST_F(TimingDiagram, AHiddenDiagramDrawsNothingAndShowsTheNewDataWhenOpened)
{
    setPackets(DIR_REGISTRATION, {{100, 1}});
    enableChannels(DIR_REGISTRATION, {1, 2});
    // Only the data panel is opened here, so the fill that follows changes the image while no
    // diagram has been shown yet.
    openDataPanel(DIR_REGISTRATION);
    menu(DIR_REGISTRATION, MENU2_DAN_DAN_1);
    // The control's stored image is read directly, because a null image is what tells "never
    // drawn" from "drawn with background only".
    const auto picture = [](int d) -> const QImage & {
        return ui::qt::findControl(panelTD[d], TD_CANVAS)->image;
    };
    EXPECT_TRUE(picture(0).isNull());
    EXPECT_TRUE(picture(1).isNull());
    open(DIR_REGISTRATION);
    EXPECT_EQ(pixel(0, highY(0, 1), columnOf(0, 30)), CHANNEL_1_COLOUR);
    ui::hidePanel(panelTD[0]);
    menu(DIR_REGISTRATION, MENU2_DAN_DAN_0);
    EXPECT_EQ(pixel(0, highY(0, 1), columnOf(0, 30)), CHANNEL_1_COLOUR); // not redrawn hidden
    menu(DIR_REGISTRATION, MENU2_DAN_TIMING);
    EXPECT_EQ(pixel(0, highY(0, 1), columnOf(0, 30)), TIMING_BACKGROUND);
    EXPECT_EQ(pixel(0, lowY(0, 1), columnOf(0, 30)), CHANNEL_1_COLOUR);
    EXPECT_TRUE(picture(1).isNull());
}

TEST_F(TimingDiagram, TheWheelZoomsAroundThePointerDragPansAndTheWholeRangeComesBack)
{
    // With far more periods than canvas columns, the fitted scale is well below one pixel per
    // period and leaves room to zoom in.
    setPackets(DIR_REGISTRATION, {{100000, 1}});
    enableChannels(DIR_REGISTRATION, {1});
    open(DIR_REGISTRATION);
    const TimingDiagramView fit = timingDiagramView(0);
    const int x = 500;
    // The period under the pointer is the first visible period plus the distance from the plot's
    // left edge divided by the scale. Zooming must keep this value in place.
    const double under = fit.first + (x - TIMING_NAMES_WIDTH) / fit.pixelsPerPeriod;
    ASSERT_EQ(ui::testing::wheel(panelTD[0], TD_CANVAS, 100, x, 2), 0);
    const TimingDiagramView zoomed = timingDiagramView(0);
    // Two wheel steps give 2.25 = 1.5 * 1.5, a factor of 1.5 per step.
    EXPECT_NEAR(zoomed.pixelsPerPeriod, fit.pixelsPerPeriod * 2.25, 1e-9);
    EXPECT_NEAR(zoomed.first + (x - TIMING_NAMES_WIDTH) / zoomed.pixelsPerPeriod, under, 1e-6);
    ASSERT_EQ(ui::testing::drag(panelTD[0], TD_CANVAS, 100, 500, 100, 400), 0);
    const TimingDiagramView panned = timingDiagramView(0);
    // Dragging from column 500 to 400 pulls the picture 100 pixels left, so the first visible
    // period grows by 100 pixels' worth of periods.
    EXPECT_NEAR(panned.first, zoomed.first + 100 / zoomed.pixelsPerPeriod, 1e-6);
    // NaN marks a cursor that has not been placed.
    EXPECT_TRUE(std::isnan(panned.cursor[0]));              // a drag places no cursor
    ui::testing::wheel(panelTD[0], TD_CANVAS, 100, x, -10); // never out beyond the whole
    EXPECT_NEAR(timingDiagramView(0).pixelsPerPeriod, fit.pixelsPerPeriod, 1e-12);
    // Forty steps would multiply the scale by about eleven million, so the limit has to take hold.
    ui::testing::wheel(panelTD[0], TD_CANVAS, 100, x, 40); // never in beyond 64 pixels
    EXPECT_NEAR(timingDiagramView(0).pixelsPerPeriod, TIMING_MAX_PIXELS_PER_PERIOD, 1e-9);
    ASSERT_EQ(ui::testing::press(panelTD[0], TD_FIT), 0);
    EXPECT_DOUBLE_EQ(timingDiagramView(0).first, 0);
    EXPECT_DOUBLE_EQ(timingDiagramView(0).pixelsPerPeriod, fit.pixelsPerPeriod);
}

TEST_F(TimingDiagram, CursorsSnapToEdgesAndMeasure)
{
    setPackets(DIR_REGISTRATION, {{100, 1}});
    enableChannels(DIR_REGISTRATION, {1, 2});
    setHigh(DIR_REGISTRATION, 1, 50, 100);
    open(DIR_REGISTRATION);
    // Four pixels below the row's top is inside that row, which is how a click selects a channel.
    const int row1 = timingRowTop(0, 1) + 4; // channel 1 in the order "64 - 1"
    const int row2 = timingRowTop(0, 0) + 4;
    // Left click a little after the edge of channel 1: cursor 1 snaps onto it.
    ui::testing::click(panelTD[0], TD_CANVAS, row1, timingColumnOf(0, 50) + 3);
    processEvents();
    // The click was 3 pixels off, yet the cursor must be exactly 50. The channel number in the
    // view is 0-based, so channel 1 is 0.
    EXPECT_DOUBLE_EQ(timingDiagramView(0).cursor[0], 50);
    EXPECT_EQ(timingDiagramView(0).channel, 0);
    // The click was in row 1 but the pixel is checked in row 0: the cursor line runs across rows,
    // not just through the clicked one.
    EXPECT_EQ(pixel(0, timingRowTop(0, 0) + 2, timingColumnOf(0, 50)), TIMING_CURSOR_COLOURS[0]);
    // Right click on channel 2, which has no edge: cursor 2 stays where it was put.
    const int x2 = timingColumnOf(0, 80.5);
    // The last argument makes this a right click, which places cursor 2.
    ui::testing::click(panelTD[0], TD_CANVAS, row2, x2, true);
    processEvents();
    const double c2 = timingDiagramView(0).cursor[1];
    // A column is a whole pixel, so the cursor may miss 80.5 by up to one pixel's worth of
    // periods.
    EXPECT_NEAR(c2, 80.5, 1 / timingDiagramView(0).pixelsPerPeriod);
    EXPECT_EQ(pixel(0, timingRowTop(0, 1) + 2, x2), TIMING_CURSOR_COLOURS[1]);
    // The readout is split at line breaks; the last line has none after it and is added once the
    // loop ends.
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> out;
        std::string text = readout(0), line;
        for (char c : text) {
            if (c == '\n') {
                out.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        out.push_back(line);
        return out;
    }();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, lines[0].find("     ")), "Курсор 1: 50 мкс");
    // The readout's decimal mark is the one the work panel's period field shows.
    const std::string period = ui::testing::shownText(panelOSN[0], OSN_PERIOD);
    const std::string mark = period.find(',') != std::string::npos ? "," : ".";
    // If the period field held neither mark, the fallback "." would be a guess; this check makes
    // that case fail visibly.
    EXPECT_NE(period.find(mark), std::string::npos) << period;
    EXPECT_NE(lines[0].find("Курсор 2: 80" + mark), std::string::npos) << lines[0];
    // 80.5 - 50 gives 30.5 µs, and its inverse is about 32.8 kHz. Matching only the whole part and
    // the mark leaves room for the cursor's pixel rounding.
    EXPECT_NE(lines[1].find("Δt = 30" + mark), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("1/Δt = 32" + mark), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("кГц"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("Канал: Line 2"), std::string::npos) << lines[1];
}

TEST_F(TimingDiagram, EdgeStepsOnTheChosenChannel)
{
    setPackets(DIR_REGISTRATION, {{3000, 1}});
    enableChannels(DIR_REGISTRATION, {1, 2});
    // Channel 1 has edges at 50, 60, 2500 and 2600. Channel 2 has one at 10, which the steps must
    // pass over because it is not the chosen channel.
    setHigh(DIR_REGISTRATION, 1, 50, 60);
    setHigh(DIR_REGISTRATION, 1, 2500, 2600);
    setHigh(DIR_REGISTRATION, 2, 10, 3000);
    open(DIR_REGISTRATION);
    // Choose channel 1 with cursor 1 near the start.
    ui::testing::click(panelTD[0], TD_CANVAS, timingRowTop(0, 1) + 4, timingColumnOf(0, 0.5));
    processEvents();
    EXPECT_EQ(timingDiagramView(0).channel, 0);
    struct Step {
        int control;
        double cursor;
    };
    // Each step starts from where the last one left cursor 1. At the outermost edges, 2600 and 50,
    // a further step leaves the cursor where it is.
    const Step steps[] = {
        {TD_NEXT_EDGE, 50},   {TD_NEXT_EDGE, 60},   {TD_NEXT_EDGE, 2500},
        {TD_NEXT_EDGE, 2600}, {TD_NEXT_EDGE, 2600}, {TD_PREV_EDGE, 2500},
        {TD_PREV_EDGE, 60},   {TD_PREV_EDGE, 50},   {TD_PREV_EDGE, 50},
    };
    for (const Step &s : steps) {
        ASSERT_EQ(ui::testing::press(panelTD[0], s.control), 0);
        EXPECT_DOUBLE_EQ(timingDiagramView(0).cursor[0], s.cursor)
            << (s.control == TD_NEXT_EDGE ? "next" : "previous");
    }
}

TEST_F(TimingDiagram, WithoutAKnownPeriodTimeIsInPeriods)
{
    setPackets(DIR_REGISTRATION, {{100, 1}});
    enableChannels(DIR_REGISTRATION, {1});
    setHigh(DIR_REGISTRATION, 1, 40, 100);
    // The period field still holds 1 µs from SetUp. With the external clock it must be ignored, so
    // the readout gives 40 periods instead of 40 µs.
    dirData[0].clockSource = 1; // external
    open(DIR_REGISTRATION);
    ui::testing::click(panelTD[0], TD_CANVAS, timingRowTop(0, 0) + 4, timingColumnOf(0, 40));
    processEvents();
    EXPECT_EQ(readout(0).substr(0, readout(0).find("     ")), "Курсор 1: 40 пер.");
}

TEST_F(TimingDiagram, ScreenshotWithCursors)
{
    setPackets(DIR_FORMING, {{2000, 1}});
    enableAll(DIR_FORMING);
    for (int p = 0; p < 2000; ++p) {
        // Multiplication binds tighter than the shift, so the product wraps at 32 bits and is then
        // shifted by 0 to 6. The second word counts p / 3, which makes channel 33 toggle every
        // three periods and channel 34 every six.
        dirData[1].data[2 * p] = static_cast<std::uint32_t>(p) * 0x9E3779B9u >> (p % 7);
        dirData[1].data[2 * p + 1] = static_cast<std::uint32_t>(p / 3);
        // In periods 351 to 399 of each 400 the low half of the first word is cleared, so channels
        // 1 to 16 are not driven there.
        if (p % 400 > 350)
            formMask[2 * p] = 0xFFFF0000u;
    }
    open(DIR_FORMING);
    ui::testing::wheel(panelTD[1], TD_CANVAS, 300, 400, 6);
    ui::testing::click(panelTD[1], TD_CANVAS, timingRowTop(1, 60) + 4, 300);
    ui::testing::click(panelTD[1], TD_CANVAS, timingRowTop(1, 60) + 4, 700, true);
    processEvents();
    // Only the saving of the picture is checked; no pixel is compared.
    EXPECT_TRUE(ui::testing::grabPanel(panelTD[1], screenshotDirectory() + "/timing_diagram.png"));
}

} // namespace
} // namespace data_test

// What the data panel shows after the operator's resizes, fills and reorders is what a full
// redraw of it shows: the rows a change does not redraw still show the right lines.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <ostream>
#include <string>
#include <vector>

#include "datafiles/configuration_file.h"
#include "datafiles/image_notices.h"
#include "tests/data/data_panel_fixture.h"

namespace data_test {
namespace {

// Everything the visible rows of a data panel show: the window as drawn (the grid's
// characters and separators over its cell colours, the hex view, the listing), and the
// values behind it.
struct Shown {
    QImage window;
    std::vector<int> colours;
    std::vector<std::string> hex, numbers, packets;
    bool operator==(const Shown &) const = default;
};

Shown shown(int d)
{
    Shown s;
    s.window = static_cast<QWidget *>(ui::testing::panelWindow(panelDAN[d]))->grab().toImage();
    for (int row = 0; row < visRows[d]; ++row) {
        for (int slot = 0; slot < CHANNELS; ++slot)
            s.colours.push_back(
                ui::cellBackColour(panelM[d], M_TABL, slot + slot / 16 + 1, row + 1));
        for (int g = 1; g <= 4; ++g) {
            s.hex.push_back(ui::testing::shownCellText(panelWWW[d], WWW_TABLE_2, g, row + 1));
            s.colours.push_back(ui::cellBackColour(panelWWW[d], WWW_TABLE_2, g, row + 1));
        }
        s.numbers.push_back(ui::textLine(panelWW[d], WW_TEXTBOX_2, row));
        s.packets.push_back(ui::textLine(panelWW[d], WW_TEXTBOX, row));
    }
    return s;
}

// A period's two words, in the image and announced as one edit announces them.
void setPeriod(int d, int entry, std::uint32_t low, std::uint32_t high)
{
    dirData[d].data[2 * entry] = low;
    dirData[d].data[2 * entry + 1] = high;
    AnnouncePeriods(d, entry, 1);
}

// One thing the operator does, or the image does behind the panel.
struct Step {
    enum Kind { Rows, ChangePeriod, Menu } kind;
    int value; // rows to drag the panel to, the period changed, the menu item
};

struct RedrawCase {
    const char *name;
    int d;
    int noMask;
    int firstLine; // the line scrolled to the top first
    std::vector<Step> steps;
    int rows; // visible rows afterwards
};

void PrintTo(const RedrawCase &c, std::ostream *os)
{
    *os << c.name;
}

class DataPanelRedraw : public DataPanelTest, public ::testing::WithParamInterface<RedrawCase> {
protected:
    static void take(int d, const Step &step)
    {
        switch (step.kind) {
        case Step::Rows:
            // The panel's height for that many rows, as the operator drags it.
            ui::testing::resizePanel(panelDAN[d], ROW_HEIGHT * step.value + 141,
                                     ui::panelWidth(panelDAN[d]));
            processEvents();
            return;
        case Step::ChangePeriod:
            setPeriod(d, step.value, 0x12345678u, 0x9ABCDEF0u);
            processEvents();
            return;
        case Step::Menu:
            menu(d, step.value);
            return;
        }
    }
};

TEST_P(DataPanelRedraw, ShowsWhatAFullRedrawShows)
{
    const RedrawCase &c = GetParam();
    formNoMask = c.noMask;
    setPackets(c.d, {{300, 1}});
    for (int e = 0; e < 300; ++e) {
        dirData[c.d].data[2 * e] = 0x9E3779B9u * static_cast<std::uint32_t>(e + 1);
        dirData[c.d].data[2 * e + 1] = ~(static_cast<std::uint32_t>(e) * 0x01000193u);
        formMask[2 * e] = formMask[2 * e + 1] = e % 3 ? ~0u : 0xFF00FF00u;
    }
    openDataPanel(c.d);
    ui::testing::scroll(panelDAN[c.d], vScrollBar[c.d], SCROLL_THUMB, c.firstLine);
    processEvents();
    for (const Step &step : c.steps)
        take(c.d, step);
    ASSERT_EQ(visRows[c.d], c.rows);
    const Shown afterSteps = shown(c.d);
    RedrawDataPanel(c.d);
    processEvents();
    EXPECT_TRUE(afterSteps == shown(c.d));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DataPanelRedraw,
    ::testing::Values(
        RedrawCase{"TallerInTheMiddle", DIR_REGISTRATION, 1, 100, {{Step::Rows, 20}}, 20},
        RedrawCase{
            "TallerAtTheEndMovesTheFirstLineUp", DIR_REGISTRATION, 1, 300, {{Step::Rows, 20}}, 20},
        RedrawCase{
            "ShorterThenTaller", DIR_REGISTRATION, 1, 50, {{Step::Rows, 6}, {Step::Rows, 18}}, 18},
        // Row 10 changes while the panel shows 6: the taller panel shows the new words.
        RedrawCase{"ARowChangedWhileOutOfView",
                   DIR_REGISTRATION,
                   1,
                   50,
                   {{Step::Rows, 6}, {Step::ChangePeriod, 50 + 9}, {Step::Rows, 14}},
                   14},
        RedrawCase{"FormingWithTheMaskTaller", DIR_FORMING, 0, 40, {{Step::Rows, 20}}, 20},
        RedrawCase{"FormingWithTheMaskShorterThenTaller",
                   DIR_FORMING,
                   0,
                   40,
                   {{Step::Rows, 4}, {Step::Rows, 16}},
                   16},
        RedrawCase{"FillOnes", DIR_REGISTRATION, 1, 20, {{Step::Menu, MENU2_DAN_DAN_1}}, 12},
        RedrawCase{
            "FillAlternateWithTheMask", DIR_FORMING, 0, 20, {{Step::Menu, MENU2_DAN_DAN_01}}, 12},
        RedrawCase{"OrderAscendingThenTaller",
                   DIR_REGISTRATION,
                   1,
                   20,
                   {{Step::Menu, MENU2_KANAL_KANAL1_64}, {Step::Rows, 16}},
                   16}),
    [](const ::testing::TestParamInfo<RedrawCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace data_test

namespace data_test {
namespace {

class DataPanelIndex : public DataPanelFolderTest {
protected:
    DataPanelIndex() : DataPanelFolderTest("kru_data_index_") {}
};

// A configuration file brings its own labels; the data panel opened after it labels the
// periods from the packet table again, though the table is the one the index was built for.
TEST_F(DataPanelIndex, OpeningAfterAConfigurationLoadLabelsThePeriodsFromTheTable)
{
    formNoMask = 1;
    setPackets(DIR_REGISTRATION, {{100, 1}});
    openDataPanel(DIR_REGISTRATION);
    EXPECT_EQ(listing(0, WW_TEXTBOX, 0), "   1 : 1");
    dirData[0].entryPeriod[0] = 77; // the file's labels differ
    ASSERT_EQ(WriteConfigurationFile(native("stale.cfg"), nullptr), ConfigurationFileStatus::Done);
    dirData[0].entryPeriod[0] = 1;
    ASSERT_EQ(ReadConfigurationFile(native("stale.cfg")), ConfigurationFileStatus::Done);
    ASSERT_EQ(dirData[0].entryPeriod[0], 77u);
    openDataPanel(DIR_REGISTRATION);
    EXPECT_EQ(listing(0, WW_TEXTBOX, 0), "   1 : 1");
}

} // namespace
} // namespace data_test

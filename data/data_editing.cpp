/*
 * Turns the operator's actions on a data panel into changes of the channel data or the forming
 * mask in memory. Range edits read their fields, walk the selected entries and write each through
 * a small function passed to the walk. Clicks and typed values first turn a position into a
 * visible row, then into a line by adding topLine, and then into a period entry. Data and mask
 * share one layout of two 32-bit words per entry. A change is written first and announced after,
 * so that listeners read the new state.
 */
#include "data/data_editing.h"

#include <algorithm>
#include <cstdint>

#include "core/kru_uir.h"
#include "core/panels.h"
#include "data/channel_strips.h"
#include "data/data_files.h"
#include "data/data_popups.h"
#include "data/data_views.h"
#include "data/file_dialogs.h"
#include "data/view_state.h"
#include "datafiles/channel_data.h"
#include "datafiles/fills.h"
#include "datafiles/image_notices.h"
#include "datafiles/line_words.h"
#include "platform/ui.h"

namespace {

// Any handle but the registration editor's is taken as forming.
int directionOfEditing(int panel)
{
    return panel == panelRED[0] ? DIR_REGISTRATION : DIR_FORMING;
}

NumberRange rangeOf(int panel, int from, int to, int step)
{
    return {ui::getInt(panel, from), ui::getInt(panel, to), ui::getInt(panel, step)};
}

// Read as a double because it holds every 32-bit value exactly, up to 4294967295, which a signed
// 32-bit integer cannot. The field must stay within 0 to 4294967295, since converting a value
// outside that range is undefined in C++.
std::uint32_t wordOf(int panel, int control)
{
    return static_cast<std::uint32_t>(ui::getDouble(panel, control));
}

// The cycle fields are registration's, the mask fields forming's.
void showEditingPanel(int d)
{
    const int panel = panelRED[d];
    // A handle of zero or less means there is no panel to show.
    if (panel <= 0)
        return;
    ui::setPanelTitle(panel, EDITING_TITLES[d]);
    const bool registration = d == DIR_REGISTRATION;
    for (int control : {RED_CIKL1, RED_CIKL2, RED_CIKL3, RED_T_CIKL, RED_CIKL1_2, RED_CIKL2_2,
                        RED_CIKL3_2, RED_T_CIKL_2})
        ui::setVisible(panel, control, registration);
    for (int control : {RED_MAS, RED_COMMANDBUTTON_2, RED_T_MAS, RED_MAS_1, RED_MAS_2,
                        RED_COMMANDBUTTON_4, RED_T_MAS_2})
        ui::setVisible(panel, control, !registration);
    ui::displayPanel(panel);
}

// Section 1 ("for given channels") or section 2 ("for given periods") of RED.
RangeSelection selectionOf(int panel, int d, bool periodsSection, bool byCycle)
{
    RangeSelection s;
    if (periodsSection) {
        s.packets = rangeOf(panel, RED_PAK1_2, RED_PAK2_2, RED_PAK3_2);
        s.periods = rangeOf(panel, RED_PER1_2, RED_PER2_2, RED_PER3_2);
        s.cycles = rangeOf(panel, RED_CIKL1_2, RED_CIKL2_2, RED_CIKL3_2);
    } else {
        s.packets = rangeOf(panel, RED_PAK1, RED_PAK2, RED_PAK3);
        s.periods = rangeOf(panel, RED_PER1, RED_PER2, RED_PER3);
        s.cycles = rangeOf(panel, RED_CIKL1, RED_CIKL2, RED_CIKL3);
    }
    // The cycle fields are hidden for forming, so whatever they hold is replaced by the full range
    // 1 to 65536 in steps of 1.
    if (d == DIR_FORMING)
        s.cycles = {1, 65536, 1};
    s.byCycle = byCycle;
    return s;
}

// Shared body of the four write buttons. The edit function receives an entry number e and changes
// words 2 * e and 2 * e + 1 of its array. A mask edit is forced to forming, the one direction with
// a mask, and walks with byCycle off; a data edit walks with it on.
template <typename Edit>
int rangeEdit(int panel, int event, bool periodsSection, bool mask, Edit edit)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int d = mask ? DIR_FORMING : directionOfEditing(panel);
    const RangeSelection selection = selectionOf(panel, d, periodsSection, !mask);
    WalkRange(d, selection, TransferPeriods(d), edit);
    // The edits write straight to memory without notices, so one notice for all periods follows
    // the walk instead of one per entry.
    AnnounceAllPeriods(d);
    return 0;
}

} // namespace

void MenuCallback2(int, int menuItem, void *, int panel)
{
    HideHint();
    const int d = directionOfMenu(panel);
    switch (menuItem) {
    case MENU2_FILE_EXIT:
        fileLines[1] = 0;
        // The popups are separate panels, so they are hidden along with the data panel.
        HideDataPopups();
        ui::hidePanel(panelDAN[d]);
        return;
    case MENU2_KANAL_KANAL1_64:
    case MENU2_KANAL_KANAL64_1:
        SetSlotOrder(d, menuItem == MENU2_KANAL_KANAL1_64 ? SlotOrder::Ascending
                                                          : SlotOrder::Descending);
        AnnounceChannelOrder(d);
        return;
    case MENU2_DAN_DAN_0:
    case MENU2_DAN_DAN_1:
    case MENU2_DAN_DAN_01:
        FillPattern(d, menuItem == MENU2_DAN_DAN_0   ? PATTERN_ZEROS
                       : menuItem == MENU2_DAN_DAN_1 ? PATTERN_ONES
                                                     : PATTERN_ALTERNATE);
        AnnounceAllPeriods(d);
        return;
    case MENU2_DAN_DAN:
        showEditingPanel(d);
        return;
    case MENU2_DAN_SRAVN2:
        if (panelSRAVN[d] > 0)
            ui::displayPanel(panelSRAVN[d]);
        return;
    case MENU2_FILE_OPEN:
        // D_Open and D_Save use just the panel argument, from which they find the direction again.
        D_Open(0, menuItem, nullptr, panel);
        return;
    case MENU2_FILE_SAVE:
        D_Save(0, menuItem, nullptr, panel);
        return;
    default:
        return;
    }
}

int CollbakDanWrite(int panel, int, int event, void *, int, int)
{
    // The fields are read on any event, but rangeEdit returns before writing unless the event is a
    // commit.
    const int d = directionOfEditing(panel);
    const NumberRange channels = rangeOf(panel, RED_KAN1, RED_KAN2, RED_KAN3);
    const bool on = ui::getInt(panel, RED_DAN) != 0;
    // An entry's 64 channel bits fill two words, so entry 5 starts at word 10. Bits of channels
    // outside the chosen range are left to SetChannelBits, unlike the whole-word write of
    // CollbakDanWrite2.
    return rangeEdit(panel, event, false, false,
                     [&](int e) { SetChannelBits(dirData[d].data + 2 * e, channels, on); });
}

// Same walk and channel range as CollbakDanWrite, but the bits go to formMask and the on or off
// state comes from RED_MAS.
int CollbakMasWrite(int panel, int, int event, void *, int, int)
{
    const NumberRange channels = rangeOf(panel, RED_KAN1, RED_KAN2, RED_KAN3);
    const bool on = ui::getInt(panel, RED_MAS) != 0;
    return rangeEdit(panel, event, false, true,
                     [&](int e) { SetChannelBits(formMask + 2 * e, channels, on); });
}

int CollbakDanWrite2(int panel, int, int event, void *, int, int)
{
    const int d = directionOfEditing(panel);
    // Both words are read once before the walk, so each selected entry gets the same 64 bits.
    const std::uint32_t w0 = wordOf(panel, RED_DAN_1), w1 = wordOf(panel, RED_DAN_2);
    return rangeEdit(panel, event, true, false, [&](int e) {
        dirData[d].data[2 * e] = w0;
        dirData[d].data[2 * e + 1] = w1;
    });
}

// Mask counterpart of CollbakDanWrite2: it replaces both mask words of each selected entry.
int CollbakMasWrite2(int panel, int, int event, void *, int, int)
{
    const std::uint32_t w0 = wordOf(panel, RED_MAS_1), w1 = wordOf(panel, RED_MAS_2);
    return rangeEdit(panel, event, true, true, [&](int e) {
        formMask[2 * e] = w0;
        formMask[2 * e + 1] = w1;
    });
}

int MoveCalllback(int panel, int event, void *, int, int)
{
    if (event != EVENT_PANEL_MOVE)
        return 0;
    // The callback gets just a panel handle, so both directions are searched for the slot holding
    // that strip. A handle found in neither changes nothing.
    for (int d = 0; d < 2; ++d) {
        for (int j = 0; j < CHANNELS; ++j) {
            if (dirData[d].slotPanel[j] != panel)
                continue;
            const int x = ui::panelLeft(panel);
            // The pixel position becomes a column by whole division, and a strip dragged off the
            // left edge lands in column 0. The order is changed before the strips are placed, so
            // they settle in their new columns.
            MoveSlot(d, j, std::clamp(x / STRIP_PITCH, 0, CHANNELS));
            PlaceChannelStrips(d);
            AnnounceChannelOrder(d);
            return 0;
        }
    }
    return 0;
}

// A left click flips one bit; a right click or double click opens the four-channel popup instead.
int CollbacCanvas(int panel, int, int event, void *, int eventData1, int eventData2)
{
    const int d = directionOfDataPanel(panel);
    const bool popup = event == EVENT_RIGHT_CLICK || event == EVENT_LEFT_DOUBLE_CLICK;
    if (event != EVENT_LEFT_CLICK && !popup)
        return 0;
    // Mouse events carry the vertical position first.
    const int y = eventData1, x = eventData2;
    const int s = x / COLUMN_WIDTH, row = y / ROW_HEIGHT;
    // Negative coordinates need their own test: integer division rounds toward zero, so y = -1
    // would give row 0 and pass as a real cell.
    const bool inside = x >= 0 && y >= 0 && s < CHANNELS && row < drawnRows(d);
    if (popup) {
        // The 4-channel popup edits forming data without mask only.
        if (d != DIR_FORMING || formNoMask == 0 || !inside)
            return 0;
        // The grid colours are reset before OpenPopup4 paints its four cells, so cells of an
        // earlier popup do not stay marked.
        ColourGridForm();
        WriteHexRow(d, row);
        OpenPopup4(row, s);
        return 0;
    }
    // The forming grid loses the edit colour of a 4-channel popup that was open.
    if (d == DIR_FORMING || (panelDM2 > 0 && ui::isPanelVisible(panelDM2)))
        ColourGridForm();
    HideHint();
    HideDataPopups();
    // A click outside the cells still closes the hint and popups, but edits nothing.
    if (!inside)
        return 0;
    ActivateDataViews(d);
    const int line = topLine[d] + row;
    // The last screen rows can lie beyond the data; without this test the flip would write past
    // the last line.
    if (line >= lineCapacity(d))
        return 0;
    std::uint32_t *words = lineWords(d, line);
    setSlot(d, words, s, !slotSet(d, words, s));
    // The grid shows its own edit at once, one cell and its hex row; the other views hear it.
    DrawGridCell(d, row, s);
    WriteHexRow(d, row);
    if (d == DIR_FORMING) {
        ColourHexForm();
        if (isMaskLine(d, line))
            ColourGridForm();
    }
    AnnouncePeriods(d, entryOfLine(d, line), 1, &dataViewsNotices());
    return 0;
}

int CollbackData16(int panel, int control, int event, void *, int eventData1, int eventData2)
{
    const int d = directionOfDataPanel(panel);
    switch (event) {
    case EVENT_KEYPRESS:
        // Remembers the cell being typed in, because the commit below looks here first for its
        // position.
        ui::activeCell(panel, control, &activeCellCol, &activeCellRow);
        return 0;
    case EVENT_RIGHT_CLICK: {
        if (d != DIR_FORMING || formNoMask == 0)
            return 0;
        // Table rows and columns count from 1, so a click in the top ROW_HEIGHT pixels gives row
        // 1.
        const int row = eventData1 / ROW_HEIGHT + 1, column = eventData2 / HEX_COLUMN_WIDTH + 1;
        if (eventData1 < 0 || eventData2 < 0 || column > 4 || row > drawnRows(d))
            return 0;
        OpenPopup16(row, column);
        return 0;
    }
    case EVENT_COMMIT: {
        HideDataPopups();
        int column = activeCellCol, row = activeCellRow;
        // With no valid remembered cell, the position comes from the event itself, and is then
        // checked again.
        if (column < 1 || column > 4 || row < 1) {
            column = eventData2;
            row = eventData1;
        }
        if (column < 1 || column > 4 || row < 1 || row > drawnRows(d))
            return 0;
        const int line = topLine[d] + row - 1;
        if (line >= lineCapacity(d))
            return 0;
        const int value = ui::cellInt(panel, control, column, row);
        // Groups count from 0 and columns from 1. The cast keeps the low 16 bits, so 0x12345 is
        // stored as 0x2345.
        setHexGroup(d, lineWords(d, line), column - 1, static_cast<std::uint16_t>(value));
        AnnouncePeriods(d, entryOfLine(d, line), 1);
        return 0;
    }
    default:
        return 0;
    }
}

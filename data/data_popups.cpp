/*
 * Shows a small part of one forming period, data above mask, in a popup and writes the operator's
 * edits back. Opening a popup records its row, its column or slot group, and the first visible
 * line at that moment. Later edits find their entry from these globals and not from the current
 * scroll position, so a popup must be opened before its callback can edit. An edit puts the views
 * back at the recorded line, changes the data or mask words and announces the period.
 */
#include "data/data_popups.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/kru_uir.h"
#include "core/panels.h"
#include "data/data_views.h"
#include "data/view_state.h"
#include "datafiles/channel_data.h"
#include "datafiles/image_notices.h"
#include "datafiles/line_words.h"
#include "platform/ui.h"

// The hex row and column start at 1 because they count from 1, while popupRow and Corr count from
// 0. popupTop is shared by both popups.
int Corr = 0, popupRow = 0, popupCol16 = 1, popupRow16 = 1, popupTop = 0;

namespace {

constexpr int POPUP_CELL = 13;
constexpr int POPUP_MASK_ROW = 14;
constexpr int POPUP_CELL_HEIGHT = 14;
// Both popups serve forming alone, so the direction is a constant here.
constexpr int d = DIR_FORMING;

// The period entry of grid row `row` as the popup opened (one line per period without mask).
int popupEntry(int row)
{
    // The clamp keeps the entry inside the arrays even when the row lies past the last period.
    return std::clamp(popupTop + row, 0, MAX_PERIODS - 1);
}

// The address is worked out anew from popupTop and popupRow at each call, two words per entry.
std::uint32_t *popupData()
{
    return dirData[d].data + 2 * popupEntry(popupRow);
}

std::uint32_t *popupMask()
{
    return formMask + 2 * popupEntry(popupRow);
}

// Redraws one of the four columns: the data bit in the upper cell, the mask bit in the lower.
void drawPopupCell(int j)
{
    const int s = Corr + j;
    for (int r = 0; r < 2; ++r) {
        const ui::Rect cell{r == 0 ? 0 : POPUP_MASK_ROW, POPUP_CELL * j, POPUP_CELL_HEIGHT,
                            POPUP_CELL};
        ui::canvasClear(panelDM2, DM2_CANVAS, cell);
        ui::canvasDrawText(panelDM2, DM2_CANVAS,
                           slotSet(d, r == 0 ? popupData() : popupMask(), s) ? "1" : "0",
                           POPUP_FONT, cell, ui::TextAlign::Centre);
    }
}

// The screen position of a point of the forming data panel's client area.
int screenTop(int y)
{
    return ui::panelTop(panelDAN[d]) + y;
}
int screenLeft(int x)
{
    return ui::panelLeft(panelDAN[d]) + x;
}

} // namespace

void OpenPopup4(int row, int slot)
{
    if (panelDM2 <= 0)
        return;
    // Rounds the slot down to a multiple of four: slot 22 gives 20. The grid's table has one extra
    // column after each 16 slots and counts from 1, so slot 20 is coloured from column 20 + 1 + 1
    // = 22.
    Corr = 4 * (std::clamp(slot, 0, CHANNELS - 1) / 4);
    popupRow = row;
    popupTop = topLine[d];
    // The four cells the popup edits, in the edit colour.
    ui::setRangeColours(panelM[d], M_TABL, Corr + Corr / 16 + 1, row + 1, 4, 1, COLOUR_BLACK,
                        EDITED_COLOUR);
    std::string channels;
    // The label lists channel numbers, not slots, because strips can be reordered.
    for (int j = 0; j < 4; ++j)
        channels += (j ? " " : "") + std::to_string(dirData[d].slotChannel[Corr + j] + 1);
    ui::setText(panelDM2, DM2_TEXTMSG, channels);
    ui::setAttr(panelDM2, DM2_TEXTMSG, ui::Attr::BackColour, EDITED_COLOUR);
    ui::canvasStartBatch(panelDM2, DM2_CANVAS);
    for (int j = 0; j < 4; ++j)
        drawPopupCell(j);
    ui::canvasEndBatch(panelDM2, DM2_CANVAS);
    // Using row + 1 places the popup below the edited row, so its coloured cells stay in view.
    const int gridLeft = ui::panelLeft(panelM[d]);
    ui::setPanelPos(panelDM2, screenTop(VIEW_TOP + ROW_HEIGHT * (row + 1) + 20),
                    screenLeft(gridLeft + COLUMN_WIDTH * Corr));
    ui::displayPanel(panelDM2);
    ui::setActivePanel(panelDM2);
}

void OpenPopup16(int row, int column)
{
    if (panelDM16 <= 0)
        return;
    popupRow16 = row;
    popupCol16 = column;
    popupTop = topLine[d];
    // The row counts from 1 here, so the first visible line is row 1 and one is taken off.
    const int entry = std::clamp(popupTop + row - 1, 0, MAX_PERIODS - 1);
    const auto data = hexValues(d, dirData[d].data + 2 * entry);
    const auto mask = hexValues(d, formMask + 2 * entry);
    // Table row 1 is data and row 2 is mask; CollbakCorekz16 relies on this order to choose the
    // array.
    ui::setCellInt(panelDM16, DM16_TABLE, 1, 1, data[column - 1]);
    ui::setCellInt(panelDM16, DM16_TABLE, 1, 2, mask[column - 1]);
    ui::setPanelPos(panelDM16, screenTop(VIEW_TOP + ROW_HEIGHT * row + 20),
                    screenLeft(LISTING_WIDTH + LISTING_GAP + HEX_COLUMN_WIDTH * (column - 1)));
    ui::displayPanel(panelDM16);
    ui::setActivePanel(panelDM16);
}

int CollbakCorekz2(int panel, int, int event, void *, int eventData1, int eventData2)
{
    // A right click closes the popup and also clears the edit colour from its four grid cells.
    if (event == EVENT_RIGHT_CLICK) {
        ColourGridForm();
        ui::hidePanel(panel);
        return 0;
    }
    if (event != EVENT_LEFT_CLICK_UP)
        return 0;
    const int y = eventData1, x = eventData2;
    const int j = x / POPUP_CELL, r = y / ROW_HEIGHT;
    // Four columns and two rows can be hit. The sign test is needed because a small negative
    // position divides to 0.
    if (x < 0 || y < 0 || j > 3 || r > 1)
        return 0;
    ActivateDataViews(d);
    // Brings the grid back to the line where the popup opened, so that popupRow again names the
    // edited row on screen.
    topLine[d] = popupTop;
    const int s = Corr + j;
    std::uint32_t *words = r == 0 ? popupData() : popupMask();
    setSlot(d, words, s, !slotSet(d, words, s));
    AnnouncePeriods(d, popupEntry(popupRow), 1);
    // The row's recolouring took the edit colour away from the popup's cells.
    ui::setRangeColours(panelM[d], M_TABL, Corr + Corr / 16 + 1, popupRow + 1, 4, 1, COLOUR_BLACK,
                        EDITED_COLOUR);
    ui::canvasStartBatch(panel, DM2_CANVAS);
    drawPopupCell(j);
    ui::canvasEndBatch(panel, DM2_CANVAS);
    // ActivateDataViews came earlier in this click, so the popup is made active again for the next
    // one.
    ui::setActivePanel(panel);
    return 0;
}

int CollbakCorekz16(int panel, int control, int event, void *, int eventData1, int)
{
    switch (event) {
    case EVENT_KEYPRESS:
        HideHint();
        ui::activeCell(panel, control, &activeCellCol, &activeCellRow);
        return 0;
    case EVENT_RIGHT_CLICK:
        ui::hidePanel(panel);
        return 0;
    case EVENT_COMMIT: {
        // activeCellRow is shared with the hex view and may hold a row of that table; outside 1 to
        // 2 the event's own row is used.
        int row = activeCellRow;
        if (row < 1 || row > 2)
            row = eventData1;
        if (row < 1 || row > 2)
            return 0;
        const auto value = static_cast<std::uint16_t>(ui::cellInt(panel, control, 1, row));
        topLine[d] = popupTop;
        const int group = popupCol16 - 1;
        const int entry = popupEntry(popupRow16 - 1);
        // The data value is also put straight into the hex view's cell; a mask value is not.
        if (row == 1)
            ui::setCellInt(panelWWW[d], WWW_TABLE_2, popupCol16, popupRow16, value);
        setHexGroup(d, (row == 1 ? dirData[d].data : formMask) + 2 * entry, group, value);
        AnnouncePeriods(d, entry, 1);
        return 0;
    }
    default:
        return 0;
    }
}

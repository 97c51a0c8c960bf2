// The view state of the two data panels (the universal-mode build sets the first line too),
// their geometry, and the hiding of the go-to-line hint and the two data-and-mask popups that
// every command of the data panels does first.
#pragma once

extern int topLine[2];     // first visible line
extern int firstColumn[2]; // first visible display slot
extern int visRows[2];     // visible lines, 1..50
extern int visColumns;     // visible channel columns, 1..64, shared by both panels
extern int panelWidth[2];  // size of each data panel in pixels
extern int panelHeight[2];
extern int scrollDir; // direction of the panel whose scroll bar moved last
extern int scrollUp;  // the vertical bar's last code was "line up"
// The table cell that had the keyboard focus at the last key press in the hex view or in
// the 16-channel popup.
extern int activeCellCol, activeCellRow;

// Geometry (pixels).
constexpr int ROW_HEIGHT = 16;
constexpr int COLUMN_WIDTH = 13;
constexpr int LISTING_WIDTH = 183;
constexpr int HEX_WIDTH = 146;
constexpr int HEX_COLUMN_WIDTH = 36;
constexpr int VIEW_TOP = 125;
constexpr int GRID_TOP = 45;
constexpr int SCROLL_THICKNESS = 16;
constexpr int LISTING_GAP = 2;
constexpr int HEX_GAP = 4;
constexpr int MAX_VIEW_ROWS = 50;
constexpr int INITIAL_ROWS = 12;
// Width of everything but the channel columns.
constexpr int FIXED_WIDTH = SCROLL_THICKNESS + HEX_WIDTH + LISTING_WIDTH + HEX_GAP;

// Colours.
constexpr int GROUP_COLOURS[4] = {0xAAFFFF, 0xAAAAFF, 0xFFFFAA, 0xFFAAFF};
constexpr int DISABLED_COLOUR = 0xA0A0A0;
constexpr int UNDRIVEN_COLOUR = 0x00AAAA;
constexpr int EDITED_COLOUR = 0x00FF00;
constexpr int DIFFERENCE_COLOUR = 0xFF6060; // the cells "Следующее различие" found

// Fonts that start-up creates.
constexpr const char *DATA_FONT = "AA";
constexpr const char *MASK_FONT = "AAA";
constexpr const char *POPUP_FONT = "AA1";

// Hides the hint and both data-and-mask popups.
void HideHint();
void HideDataPopups();

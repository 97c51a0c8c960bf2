// The data panel of each direction and its views: the listing of line numbers with their
// packet and period, the hex view with four 16-slot groups per line, the bit grid of "0"/"1"
// characters on the colours of the channel groups, the two scroll bars and the go-to-line
// hint. Everything is drawn by display slot and only for the visible rows. The views follow
// the image through its notices (datafiles/image_notices.h): nobody who changes the image
// calls them.
#pragma once

#include <vector>

class ImageSubscription;

// The views' subscription to the image notices (start-up makes it, see data/image_views.h):
// a notice of one period redraws its rows, of more periods the grid and hex view (and the
// listing when the line extent changed, as after a file load), of the channel order the grid
// and hex view, of the channel set their colours.
void SubscribeDataViews();
// The subscription, for an edit the grid has already shown itself (AnnouncePeriods' except).
const ImageSubscription &dataViewsNotices();

// ---- drawing -----------------------------------------------------------------------------
void DrawListing(int d);
void DrawHex(int d);
void DrawGrid(int d);
// Rows first .. end - 1 of the grid and the hex view, as a taller panel shows them; the rows
// above keep what they show.
void DrawExposedRows(int d, int first, int end);
// Cell colours of the grid: registration by channel enable, forming also by the mask.
void ColourGrid(int d);
void ColourGridForm();
// Marks the cells of the given channels (0-based) in the line of period entry `entry` of
// direction d in the difference colour, wherever the line is scrolled to; an entry of -1
// clears the marks.
void MarkDifferences(int d, int entry, const std::vector<int> &channels);
// Hex groups of forming periods with a not-driven channel in the undriven colour.
void ColourHexForm();
// Listing, grid and hex view (also after the operator moved through the image).
void RedrawDataPanel(int d);
// The open data panel of d with the line of period entry at its top (nothing when it is not
// shown).
void ShowDataEntry(int d, int entry);
// Redraws one line of the grid and its hex row (row relative to the first visible line).
void RedrawGridRow(int d, int row);
// Redraws one cell of the grid (slot s of a row); writes the hex row of a row.
void DrawGridCell(int d, int row, int slot);
void WriteHexRow(int d, int row);
// The listing and the hex view come in front of the bit grid and take the focus.
void ActivateDataViews(int d);
void PlaceScrollBars(int d);

// Rows drawn now: the smaller of the visible rows and the extent.
int drawnRows(int d);
// The direction of a data panel, its bit grid, listing or hex view (0 for the registration
// instance, 1 for any other).
int directionOfDataPanel(int panel);

// The scroll bars of each data panel, created when it first opens.
extern int vScrollBar[2], hScrollBar[2];

// ---- callbacks ------------------------------------------------------------------------------
int CollbakDan(int panel, int control, int event, void *callbackData, int eventData1,
               int eventData2);
int CollbakPanelDan(int panel, int event, void *callbackData, int eventData1, int eventData2);
int CollbakHint(int panel, int control, int event, void *callbackData, int eventData1,
                int eventData2);
int CollbakVScroll(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
int CollbakHScroll(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
void ApplyVScroll(void *callbackData);
void ApplyHScroll(void *callbackData);

// The titles of the data panels.
constexpr const char *DATA_TITLES[2] = {"   РЕГИСТРАЦИЯ. Данные   ", "   ФОРМИРОВАНИЕ. Данные   "};

// The two data-and-mask popups of forming without mask: DM2 for four slots of one grid row,
// DM16 for one 16-slot group of one hex row. An edit in either announces its period
// (datafiles/image_notices.h); the views redraw it from the notice.
#pragma once

extern int Corr;       // first slot of the four shown in DM2 (a multiple of 4)
extern int popupRow;   // grid row of DM2, relative to the first visible line
extern int popupCol16; // hex column (1..4) of DM16
extern int popupRow16; // hex row (1-based) of DM16
extern int popupTop;   // topLine[1] when a popup opened

// Opens DM2 for grid row `row` and the group of four slots holding `slot`.
void OpenPopup4(int row, int slot);
// Opens DM16 for hex row `row` (1-based) and column `column` (1..4).
void OpenPopup16(int row, int column);

int CollbakCorekz2(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
int CollbakCorekz16(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);

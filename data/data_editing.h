// The edits of the channel data on the data panels: the data menu (patterns, channel order,
// the editing and comparison panels), the range edits of RED, the drag of a channel strip to
// another column, a click on a cell of the bit grid (its bit flips) and a value typed in the
// hex view, and the right click that opens a data-and-mask popup there. Each edit announces
// its change of the image (datafiles/image_notices.h); the views redraw from the notice.
#pragma once

void MenuCallback2(int menuBar, int menuItem, void *callbackData, int panel);

// The four "Записать" buttons of RED.
int CollbakDanWrite(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
int CollbakMasWrite(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
int CollbakDanWrite2(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);
int CollbakMasWrite2(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);

// The bit grid's canvas and the hex view's table.
int CollbacCanvas(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);
int CollbackData16(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);

// Panel callback of every channel strip: the drop of a dragged strip.
int MoveCalllback(int panel, int event, void *callbackData, int eventData1, int eventData2);

constexpr const char *EDITING_TITLES[2] = {"   РЕГИСТРАЦИЯ.  Редактирование данных",
                                           "   ФОРМИРОВАНИЕ.  Редактирование данных"};

// The data menu of the data panels (patterns, channel order, the editing and comparison
// panels), the range edits of RED and the drag of a channel strip to another column.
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

// Panel callback of every channel strip: the drop of a dragged strip.
int MoveCalllback(int panel, int event, void *callbackData, int eventData1, int eventData2);

constexpr const char *EDITING_TITLES[2] = {"   РЕГИСТРАЦИЯ.  Редактирование данных",
                                           "   ФОРМИРОВАНИЕ.  Редактирование данных"};

// Transfers of the channel data image to and from the module RAM, and the two buttons of
// the data panels' toolbar that start them.
#pragma once

// Fills the forming mask with ones and both directions' data with zeros, then (unless in
// demo mode) sends the forming period count, at least 20 periods, of both RAMs to the
// module. Always returns 0.
int OZU_Clear();
// Reads the direction's RAM into its image and redraws its views (in demo mode only
// redraws). Returns 0, or -1 after a reported driver failure (cursor set back to normal).
int OZU_ReadDir(int direction);
// Sends the direction's image to its RAM. Returns 0, or -1 after a reported failure.
int OZU_WriteDir(int direction);

// The toolbar item of the RAM write, by its description (a run dims it).
constexpr const char *RAM_WRITE_ITEM = "Запись в ОЗУ";

// Toolbar buttons "Чтение из ОЗУ" and "Запись в ОЗУ" of a data panel (commit only).
int CollbakReadOZU(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
int CollbakWriteOZU(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);

// The panel that holds the items of each data panel's module RAM toolbar (what the
// toolbar callbacks receive as their panel), by direction; 0 until the toolbar is built.
extern int ozuToolbarPanel[2];

constexpr const char *CONFIRM_REGISTRATION_WRITE =
    "Вы действительно хотите изменить данные ОЗУ регистрации?";

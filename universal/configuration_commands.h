// The main menu's configuration file commands: "Сохранить конфигурацию" and "Загрузить
// конфигурацию" keep the whole universal-mode state in a ".kru" file and restore it into the
// module.
#pragma once

// Menu items SAVE and OPEN of the main panel's "Файл" menu.
void W_Save(int menuBar, int menuItem, void *callbackData, int panel);
void W_Open(int menuBar, int menuItem, void *callbackData, int panel);

// The operations behind them, also run by the close command ("С сохранением конфигурации").
// Save: 0 when the file was written; -1 in demo mode, with no file chosen, or when the file
// could not be written (the operator was told; an older file of that name is intact).
int SaveConfiguration();
// Load: 0 when the file was taken (driver failures of the sequence that follows are
// reported and the sequence goes on; a bus error ends it); -1 in demo mode, with no file
// chosen, or when the file was refused (the operator was told; nothing in the program or the
// module changed, except that a file that fails while its data words are read may have
// replaced part of them). The file goes to the module only while a module is open.
int LoadConfiguration();

constexpr const char *CONFIGURATION_PATTERN = "*.kru";

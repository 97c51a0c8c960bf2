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
// Load: 0 when the file was taken (driver failures of the sequence are reported and the
// sequence goes on; a bus error ends it); -1 in demo mode, with no file chosen, or when the
// file was refused (the operator was told; nothing in the program changed). The file goes
// to the module only while a module is open, each RAM while the rest of the file is still
// being read; a file refused after some of it was sent puts the program's configuration and
// data back into the module.
int LoadConfiguration();

constexpr const char *CONFIGURATION_PATTERN = "*.kru";

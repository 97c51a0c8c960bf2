// The program-level commands of the menu bar MENU of MP and VR: exit, module and mode
// choice, reset and self-test, the controllers and their flash memory, help and versions.
#pragma once

constexpr const char *PANEL_VERSION = "3.0.0";
// The operator help, in the program's directory (operator form, relative to it).
constexpr const char *HELP_DOCUMENT = "kru_help\\index.html";

// The revision texts of the last "Версия", kept between uses.
extern char driverRevision[256];
extern char instrumentRevision[256];

// The published name MenuCallback is also the toolkit's name of the menu-callback type
// (platform/ui_resources.h): the command lives in a namespace of its own, and the menu table
// binds it under its published name.
namespace menu_commands {
void MenuCallback(int menuBar, int menuItem, void *callbackData, int panel);
}
// "Универсальный", "Выдача", "Приём" of "Выбор режима...".
void MenuCallbackRejim(int menuBar, int menuItem, void *callbackData, int panel);

// Shared set-up of the toolkit tests: a small resource file of test panels, test mode, and
// a recorder of the events the callbacks receive.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui.h"
#include "platform/ui_testing.h"

namespace kru_test {

inline const std::string uir = "test.uir";

// Panel resource ids.
enum { PANEL_MAIN = 1, PANEL_CHILD = 2, PANEL_IMAGES = 3, PANEL_HOST = 4, PANEL_DIALOG = 5 };
// Menu bar resource id.
enum { MENUBAR_MAIN = 1 };

// Controls of PANEL_MAIN.
enum {
    MAIN_BUTTON = 1,
    MAIN_TOGGLE,
    MAIN_CHECK,
    MAIN_RADIO,
    MAIN_SWITCH,
    MAIN_NUMERIC,
    MAIN_FLOAT,
    MAIN_HEX,
    MAIN_RING,
    MAIN_STRING,
    MAIN_MESSAGE,
    MAIN_TEXTBOX,
    MAIN_LAMP,
    MAIN_LIST,
    MAIN_TREE,
    MAIN_TABLE,
    MAIN_CANVAS,
    MAIN_PICTURE,
    MAIN_SLIDE,
    MAIN_TIMER,
    MAIN_SCROLL,
    MAIN_DECORATION,
};

// Controls of PANEL_DIALOG: a window with a menu bar, whose close box commits DIALOG_CLOSE.
enum { DIALOG_CLOSE = 1, DIALOG_TOGGLE, DIALOG_COLUMNS };

// Controls of PANEL_IMAGES.
enum { IMAGES_PICTURE = 1, IMAGES_RING = 2 };

// Menu items of MENUBAR_MAIN.
enum {
    MENU_FILE = 1,
    MENU_FILE_OPEN,
    MENU_FILE_SEPARATOR,
    MENU_FILE_QUIT,
    MENU_MODE,
    MENU_MODE_A,
    MENU_MODE_B
};

struct Event {
    int panel;
    int control; // 0 for panel events
    int event;
    int data1;
    int data2;
    bool operator==(const Event &) const = default;
};

std::vector<Event> &events();
// Records every event; returns 0.
int recordEvent(int panel, int control, int event, void *callbackData, int data1, int data2);
int recordPanelEvent(int panel, int event, void *callbackData, int data1, int data2);
// The events of one kind, in order.
std::vector<Event> eventsOf(int event);

// The menu choices received: (menu bar, item, panel).
struct MenuChoice {
    int menuBar;
    int item;
    int panel;
    bool operator==(const MenuChoice &) const = default;
};
std::vector<MenuChoice> &menuChoices();
void recordMenu(int menuBar, int item, void *callbackData, int panel);

// A 4x4 XPM of one colour for pictures.
extern const char *const redXpm[];

ResourceFile testResources();

class Toolkit : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    int loadMain(); // PANEL_MAIN, displayed
};

} // namespace kru_test

// Declarative definitions of panels, menu bars and toolbars: what a resource file holds.
// The panel resources are tables of these records; loadPanel builds a new instance from them.
#pragma once

#include <string>
#include <vector>

// Callback signatures of the toolkit.
using CtrlCallback = int (*)(int panel, int control, int event, void *callbackData,
                             int eventData1, int eventData2);
using PanelCallback = int (*)(int panel, int event, void *callbackData, int eventData1,
                              int eventData2);
using MenuCallback = void (*)(int menuBar, int menuItem, void *callbackData, int panel);
using DeferredCallback = void (*)(void *callbackData);

// A callback as a resource names it: the function and its published name.
template <typename Fn> struct NamedCallback {
    Fn function = nullptr;
    const char *name = nullptr;
};
#define UI_CALLBACK(fn) {&(fn), #fn}

enum class CtrlKind {
    CommandButton,
    ToggleButton,
    CheckBox,
    RadioGroup,   // items are the radio buttons; value = value of the checked one
    BinarySwitch, // two labelled states, value 0/1 (or onValue/offValue)
    Numeric,
    Ring,
    String,
    TextMessage,
    TextBox,
    Lamp,
    ListBox,
    Tree,
    Table,
    Canvas,
    Picture,
    Slide,
    Timer,
    ScrollBar,
    Decoration, // a framed rectangle, no value
};

struct ItemDef {
    std::string label;
    int value = 0;
};

struct ControlDef {
    int id = 0;              // control constant, unique within its panel
    CtrlKind kind = CtrlKind::Decoration;
    std::string name;        // constant's name without the panel prefix ("KANAL_1")
    std::string label;
    int top = 0, left = 0, width = 60, height = 20;
    NamedCallback<CtrlCallback> callback;

    // value
    bool isDouble = false;   // numeric/slide: floating value
    double value = 0;        // default value (numeric, ring value, switch, lamp, timer 0)
    std::string text;        // default text (string, text message, text box lines by '\n')
    std::vector<ItemDef> items; // ring, list box, radio group, slide labels

    // numeric and slide
    double minValue = -2147483648.0, maxValue = 2147483647.0, increment = 1;
    int precision = 0;
    bool hexFormat = false;
    int hexDigits = 0;       // hexadecimal: digits shown at least, with leading zeros

    // common attributes
    bool visible = true;
    bool dimmed = false;
    int mode = 0;            // ui::CtrlMode
    int textColour = 0x000000;
    int backColour = -1;     // -1: the toolkit's default; lamp: on colour
    int offColour = -1;      // lamp: off colour
    bool bold = false;
    std::string toolTip;     // shown when the pointer rests on it; empty: none

    // list box
    bool checkMarks = false;
    int visibleLines = 0;    // 0: from the height
    // Each item wraps into as many display lines as its text needs (no horizontal scrolling);
    // the item keeps its text, shown whole as its tooltip.
    bool wrapLines = false;
    // The control widens with its panel when the operator widens the window, keeping its
    // right margin; it never narrows below its own width.
    bool stretchRight = false;
    // Lines in the fixed-pitch font, so that columns formatted with field widths line up;
    // the caption, in the same font, stands over the lines' text as their column header.
    bool fixedPitch = false;
    int captionSpacing = 100; // the caption's letter advance in percent (200: spaced out)

    // table
    int rows = 0, columns = 0;
    int cellType = 0;        // ui::CellType of every cell
    std::vector<std::string> columnLabels; // table and tree columns (tree: 0 = label)

    // tree
    bool treeMarks = false;  // items carry check marks
    bool tickSelects = false; // with marks: an item's mark is its selection, both ways (file
                              // trees: the operator's tick and the highlight are one thing)

    // timer
    double interval = 1.0;
    bool enabled = true;

    // picture (XPM lines, nullptr-terminated array as Qt's XPM reader takes it)
    const char *const *xpm = nullptr;

    // scroll bar
    bool horizontal = false;
    int scrollMaximum = 100;

    // Chainable setters for resource tables.
    ControlDef &at(int t, int l) { top = t; left = l; return *this; }
    ControlDef &size(int h, int w) { height = h; width = w; return *this; }
    ControlDef &withLabel(std::string l) { label = std::move(l); return *this; }
    ControlDef &on(NamedCallback<CtrlCallback> cb) { callback = cb; return *this; }
    ControlDef &indicator() { mode = 1; return *this; }
    ControlDef &hidden() { visible = false; return *this; }
    ControlDef &dim() { dimmed = true; return *this; }
    ControlDef &withValue(double v) { value = v; return *this; }
    ControlDef &withText(std::string t) { text = std::move(t); return *this; }
    ControlDef &withItems(std::vector<ItemDef> i) { items = std::move(i); return *this; }
    ControlDef &range(double lo, double hi, double inc = 1) { minValue = lo; maxValue = hi; increment = inc; return *this; }
    ControlDef &floating(int digits) { isDouble = true; precision = digits; return *this; }
    ControlDef &hex(int digits = 0) { hexFormat = true; hexDigits = digits; return *this; }
    ControlDef &colours(int text_, int back) { textColour = text_; backColour = back; return *this; }
    ControlDef &tip(std::string t) { toolTip = std::move(t); return *this; }
};

struct PanelDef {
    int id = 0;              // resource id
    std::string name;        // constant's name ("MP")
    std::string title;
    int top = 0, left = 0, width = 300, height = 200;
    NamedCallback<PanelCallback> callback;
    int backColour = -1;
    bool closeable = true;   // system close box fires EVENT_CLOSE
    int closeControl = 0;    // when set, the close box commits this control instead (as if
                             // the operator had pressed it; nothing while it is dimmed)
    bool escapeCloses = false; // Esc on the window acts as its close box, as on a dialog
    int menuBar = 0;         // id of the menu bar loaded with each instance (0: none);
                             // ui::menuBarOfPanel gives its handle
    std::vector<ControlDef> controls;
    bool movable = false;    // a child panel the operator can drag (ui::setPanelMovable)
};

struct MenuItemDef {
    int id = 0;              // item constant, unique within its menu bar
    std::string name;        // constant's name ("FILE_OPEN")
    std::string label;       // "" with separator = true
    NamedCallback<MenuCallback> callback;
    bool separator = false;
    bool checked = false;
    bool dimmed = false;
    std::vector<MenuItemDef> submenu;
};

struct MenuDef {
    int id = 0;              // menu constant (also unique within the bar)
    std::string name;
    std::string label;
    std::vector<MenuItemDef> items;
};

struct MenuBarDef {
    int id = 0;
    std::string name;        // "MENU"
    std::vector<MenuDef> menus;
};

struct ToolbarItemDef {
    int itemType = 0;        // ui::ToolbarItemType
    std::string description; // its text and tooltip, also its look-up key
    NamedCallback<CtrlCallback> callback; // command buttons only
    int picture = 0;         // picture control of the picture panel it shows (0: none)
    int width = 0;           // 0: the toolkit's width for its kind
    std::string toolTip;     // empty: the description
};

// A toolbar and the panel that carries it: ui::loadToolbar loads the host panel into the
// parent it is given, places and sizes it, creates the toolbar on it and inserts the items.
struct ToolbarDef {
    int id = 0;              // toolbar constant
    std::string name;        // constant's name
    int hostPanel = 0;       // resource id of the host panel
    int hostTop = 0, hostLeft = 0, hostHeight = 0, hostWidth = 0;
    int top = 0, left = 0;   // the toolbar's offsets in the host
    bool systemColourPictures = false, systemColourLook = false;
    int background = 0;      // picture control of the picture panel behind it (0: none)
    std::vector<ToolbarItemDef> items;
};

struct ResourceFile {
    std::string name;        // "kru.uir"
    std::vector<PanelDef> panels;
    std::vector<MenuBarDef> menuBars;
    std::vector<ToolbarDef> toolbars;
};

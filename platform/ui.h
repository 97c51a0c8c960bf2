// The panel toolkit as the system sees it: a retained-mode toolkit of panels loaded from
// resources, controls addressed by (panel handle, control constant), callbacks of fixed
// signatures, menu bars, a toolbar kit, a scroll-bar kit and modal popups.
//
// All functions must be called on the user-interface thread, except postDeferred.
// Panel handles, menu-bar handles, toolbar handles and bitmap handles are ints > 0.
// Functions returning int return 0 (or a handle) on success and a negative error code
// (UIE_*) when the panel, control or item does not exist; getters on a missing control
// return 0, 0.0 or an empty string.
// Texts are UTF-8. Geometry is in pixels, relative to the parent panel's client area.
#pragma once

#include <string>
#include <vector>

#include "platform/ui_resources.h"

// ---------------------------------------------------------------------------------------
// Events. eventData1 / eventData2 per event:
//   EVENT_COMMIT             list/ring/numeric/button: 0, 0; table: row, column (1-based)
//                            tree: 0, item index; scroll bar: scroll code, new value
//   EVENT_VAL_CHANGED        as EVENT_COMMIT
//   EVENT_LEFT_CLICK, EVENT_RIGHT_CLICK, EVENT_LEFT_DOUBLE_CLICK, EVENT_LEFT_CLICK_UP
//                            y, x in pixels relative to the control (or panel for a panel)
//   EVENT_KEYPRESS           key code (KEY_* | modifier bits), 0
//   EVENT_MARK_STATE_CHANGE  new mark state (0/1), item index (list box or tree)
//   EVENT_SELECTION_CHANGE   selected (0/1), tree item index
//   EVENT_EXPAND, EVENT_COLLAPSE   0, tree item index
//   EVENT_ACTIVE_CELL_CHANGE row, column of the new active cell (1-based)
//   EVENT_TIMER_TICK         0, 0
//   EVENT_CLOSE, EVENT_PANEL_SIZE, EVENT_PANEL_MOVE   panel events: 0, 0
//   EVENT_MOUSE_WHEEL        canvas: wheel notches (positive: turned away from the operator),
//                            0; relativeMousePos gives the pointer
//   EVENT_MOUSE_DRAG         canvas: y, x of the pointer moved with the left button held,
//                            between the button's EVENT_LEFT_CLICK and EVENT_LEFT_CLICK_UP
// ---------------------------------------------------------------------------------------
enum UiEvent {
    EVENT_NONE = 0,
    EVENT_COMMIT = 1,
    EVENT_VAL_CHANGED = 2,
    EVENT_LEFT_CLICK = 3,
    EVENT_LEFT_DOUBLE_CLICK = 4,
    EVENT_RIGHT_CLICK = 5,
    EVENT_LEFT_CLICK_UP = 6,
    EVENT_KEYPRESS = 7,
    EVENT_GOT_FOCUS = 8,
    EVENT_LOST_FOCUS = 9,
    EVENT_CLOSE = 11,
    EVENT_PANEL_SIZE = 12,
    EVENT_PANEL_MOVE = 13,
    EVENT_TIMER_TICK = 14,
    EVENT_MARK_STATE_CHANGE = 15,
    EVENT_EXPAND = 16,
    EVENT_COLLAPSE = 17,
    EVENT_SELECTION_CHANGE = 18,
    EVENT_ACTIVE_CELL_CHANGE = 19,
    EVENT_DISCARD = 20,
    EVENT_MOUSE_WHEEL = 21,
    EVENT_MOUSE_DRAG = 22,
};

// Key codes delivered with EVENT_KEYPRESS: printable keys are their character code,
// the others these values; modifiers are or-ed in.
enum UiKey {
    KEY_ENTER = 0x0D00,
    KEY_ESC = 0x1B00,
    KEY_TAB = 0x0900,
    KEY_BACKSPACE = 0x0800,
    KEY_DELETE = 0x7F00,
    KEY_UP = 0x1E00,
    KEY_DOWN = 0x1F00,
    KEY_LEFT = 0x1C00,
    KEY_RIGHT = 0x1D00,
    KEY_PAGE_UP = 0x1A00,
    KEY_PAGE_DOWN = 0x1B01,
    KEY_HOME = 0x1A01,
    KEY_END = 0x1A02,
    KEY_SHIFT = 0x10000,
    KEY_CTRL = 0x20000,
};

// Scroll codes of the scroll-bar kit, eventData1 of its EVENT_VAL_CHANGED.
enum UiScrollCode {
    SCROLL_LINE_UP = 1,   // arrow towards the minimum
    SCROLL_LINE_DOWN = 2, // arrow towards the maximum
    SCROLL_PAGE_UP = 3,
    SCROLL_PAGE_DOWN = 4,
    SCROLL_THUMB = 5,          // thumb dragged or value set by the operator
    SCROLL_THUMB_RELEASED = 6, // the operator let go of the thumb
};

enum UiError {
    UIE_NO_SUCH_PANEL = -1,
    UIE_NO_SUCH_CONTROL = -2,
    UIE_NO_SUCH_ITEM = -3,
    UIE_RESOURCE_NOT_FOUND = -4,
    UIE_BAD_ARGUMENT = -5,
    UIE_WRONG_KIND = -6,
    UIE_NOT_INITIALISED = -7,
};

// Popup answers.
enum UiPopupResult {
    POPUP_NO = 0,
    POPUP_YES = 1,
    // file selection
    FILE_CANCELLED = 0,
    FILE_EXISTING = 1, // the chosen file exists
    FILE_NEW = 2,      // save mode: a new file name was given
};

enum class FileDialogMode { Load, Save };

// Colours are 0xRRGGBB.
constexpr int COLOUR_BLACK = 0x000000;
constexpr int COLOUR_WHITE = 0xFFFFFF;
constexpr int COLOUR_RED = 0xFF0000;
constexpr int COLOUR_GREEN = 0x00FF00;
constexpr int COLOUR_BLUE = 0x0000FF;
constexpr int COLOUR_YELLOW = 0xFFFF00;
constexpr int COLOUR_GRAY = 0xA0A0A0;
constexpr int COLOUR_LIGHT_GRAY = 0xCCCCCC;
constexpr int COLOUR_TRANSPARENT = 0x1000000;

// The list-box colour escape: a line that starts with "\033fgRRGGBB" is drawn in that colour.
inline std::string colourLine(int rgb, const std::string &text)
{
    static const char *hex = "0123456789ABCDEF";
    std::string line = "\033fg";
    for (int shift = 20; shift >= 0; shift -= 4)
        line += hex[(rgb >> shift) & 0xF];
    return line + text;
}

namespace ui {

// ---- run time -------------------------------------------------------------------------

// Starts the toolkit; false when it cannot start. Resource files must be registered before
// panels are loaded from them.
bool initRuntime(int argc, char **argv);
void registerResourceFile(ResourceFile file);
// Runs every pending event, timer tick and deferred call, shows what they drew, then returns.
void processSystemEvents();
// Waits until an event or a deferred call arrives, at most milliseconds (WAIT_UNLIMITED: no
// limit); what arrives while it waits is handled (input included), the rest by the next
// processSystemEvents.
constexpr int WAIT_UNLIMITED = -1;
void waitForEvents(int milliseconds);
// Lets the window system show and paint the top-level panels on display, handling neither
// input (it waits for the next processSystemEvents) nor deferred calls: returns once each of
// them is painted, or after milliseconds.
void paintDisplayedPanels(int milliseconds);
// Thread-safe: queues fn(data) to run on the user-interface thread between callbacks.
void postDeferred(DeferredCallback fn, void *data);
// Ends the user interface: every panel is hidden, timers stop, no further events come.
void quitUserInterface();
bool userInterfaceQuit();
void sleepMs(int milliseconds);
// Busy (hourglass) cursor while on is true.
void setWaitCursor(bool on);
bool waitCursor();
// The decimal mark the numeric controls show ('.' or ','), for numbers the program writes
// as text beside them.
char decimalMark();

// ---- panels ---------------------------------------------------------------------------

// Loads a new instance of the panel with that resource id; parent 0 = top-level.
// Returns the handle, or UIE_RESOURCE_NOT_FOUND / UIE_NO_SUCH_PANEL (parent).
int loadPanel(int parentPanel, const std::string &resourceFile, int resourceId);
int discardPanel(int panel);
int displayPanel(int panel);
int hidePanel(int panel);
bool isPanelVisible(int panel);
int setPanelPos(int panel, int top, int left);
int setPanelSize(int panel, int height, int width);
int panelTop(int panel);
int panelLeft(int panel);
int panelWidth(int panel);
int panelHeight(int panel);
int setPanelTitle(int panel, const std::string &title);
std::string panelTitle(int panel);
int setPanelBackColour(int panel, int rgb);
int setPanelCallback(int panel, PanelCallback callback, void *callbackData = nullptr);
int panelResourceId(int panel);
int panelParent(int panel);
bool panelExists(int panel);
// Every panel handle currently loaded, in load order.
std::vector<int> loadedPanels();

// ---- dragging, activation and the redraw pass ------------------------------------------

// Lets the operator drag a child panel inside its parent with the left button held on its
// client area. The drop fires EVENT_PANEL_MOVE once to the panel's callback; panelTop and
// panelLeft then give the new position. Panels defined movable start so.
int setPanelMovable(int panel, bool movable);
bool isPanelMovable(int panel);
// Makes the panel the active one: it comes to the front and takes the keyboard focus.
int setActivePanel(int panel);
int activePanel(); // the panel made active last, 0 when none (or it is gone)
// Repaints what changed since the last pass and nothing else: no operator input, timer
// tick or deferred call is handled, so no callback runs inside it.
void processDrawEvents();

// ---- controls: values -----------------------------------------------------------------
// Numeric, ring, switch, check box, toggle, lamp, slide, scroll bar: the value.
// Ring and list box: the value of the current item. String, text message, text box: text.

int setInt(int panel, int control, int value);
int setDouble(int panel, int control, double value);
int setText(int panel, int control, const std::string &text);
int getInt(int panel, int control);
double getDouble(int panel, int control);
std::string getText(int panel, int control);
// Restores a control's default value from its resource.
int resetValue(int panel, int control);

// ---- controls: attributes -------------------------------------------------------------

enum class Attr {
    Visible, // int 0/1
    Dimmed,  // int 0/1: shown but not operable
    Top,
    Left,
    Width,
    Height,
    Label,      // text
    TextColour, // int rgb
    BackColour, // int rgb (lamp: on colour)
    OffColour,  // lamp: off colour
    TextBold,   // int 0/1
    Mode,       // CtrlMode
    MinValue,   // numeric, slide, scroll bar: double
    MaxValue,
    Increment,
    Precision,        // digits after the point of a floating numeric
    HexFormat,        // int 0/1: integer numeric shown in hexadecimal
    Interval,         // timer: seconds (double)
    Enabled,          // timer: int 0/1
    VisibleLines,     // list box, text box: number of visible lines (read only)
    FirstVisibleLine, // list box, text box: top line index
    CallbackData,     // not settable through setAttr; see setCallback
    PageSize,         // scroll bar: visible part (its thumb length)
    ToolTip,          // text shown while the pointer rests on the control (text)
};

enum class CtrlMode { Normal = 0, Indicator = 1, Hot = 2, Validate = 3 };

int setAttr(int panel, int control, Attr attr, int value);
int setAttr(int panel, int control, Attr attr, double value);
int setAttr(int panel, int control, Attr attr, const std::string &value);
int getAttrInt(int panel, int control, Attr attr);
double getAttrDouble(int panel, int control, Attr attr);
std::string getAttrText(int panel, int control, Attr attr);

// Conveniences over setAttr / getAttr.
int setVisible(int panel, int control, bool visible);
bool isVisible(int panel, int control);
int setDimmed(int panel, int control, bool dimmed);
bool isDimmed(int panel, int control);
int setLabel(int panel, int control, const std::string &label);
std::string label(int panel, int control);
int setPos(int panel, int control, int top, int left);
int setSize(int panel, int control, int height, int width);
int setMode(int panel, int control, CtrlMode mode);
int setLimits(int panel, int control, double minValue, double maxValue);
int setCallback(int panel, int control, CtrlCallback callback, void *callbackData = nullptr);
CtrlKind controlKind(int panel, int control);
bool controlExists(int panel, int control);
int setFocus(int panel, int control);
// The mouse position (y, x) of the last click, drag or wheel turn on the control, relative to
// the control.
int relativeMousePos(int panel, int control, int *y, int *x);

// Copies a control, with its value, attributes and callback, into another panel at the
// given position; returns the new control's id on that panel.
int duplicateCtrl(int srcPanel, int srcControl, int dstPanel, const std::string &label, int top,
                  int left);
int discardCtrl(int panel, int control);

// ---- rings and list boxes -------------------------------------------------------------
// Items have a label and an int value; index -1 appends.

int insertItem(int panel, int control, int index, const std::string &label, int value);
int deleteItems(int panel, int control, int index, int count); // count -1: to the end
int clearItems(int panel, int control);
int itemCount(int panel, int control);
std::string itemLabel(int panel, int control, int index);
int itemValue(int panel, int control, int index);
int setItemLabel(int panel, int control, int index, const std::string &label);
int currentIndex(int panel, int control);
int setCurrentIndex(int panel, int control, int index);
// List boxes with check marks.
int setChecked(int panel, int control, int index, bool checked);
bool isChecked(int panel, int control, int index);
int checkedCount(int panel, int control);

// ---- text boxes -----------------------------------------------------------------------

int appendTextLine(int panel, int control, const std::string &line);
int textLineCount(int panel, int control);
std::string textLine(int panel, int control, int index);
int clearText(int panel, int control);

// Makes each line of a text box exactly `pixels` high (its font sized to fit, no margin, no
// scroll bars of its own), so that its lines stand beside the rows of a grid.
// UIE_BAD_ARGUMENT when no font fits.
int setTextLineHeight(int panel, int control, int pixels);

// ---- trees ----------------------------------------------------------------------------
// Items are indexed 0..count-1 in display (depth-first) order; indices after an inserted
// or deleted item shift. Column 0 is the item's label.

enum class TreeRelation { Child, Sibling };
enum class TreePosition { First, Last, Before, After };

// Inserts under (Child) or beside (Sibling) relativeIndex (-1 with Child: top level).
int insertTreeItem(int panel, int control, TreeRelation relation, int relativeIndex,
                   TreePosition position, const std::string &label, const std::string &tag,
                   int value);
int deleteTreeItem(int panel, int control, int index); // with its descendants
int clearTree(int panel, int control);
int treeItemCount(int panel, int control);
int treeParent(int panel, int control, int index);                // -1 at top level
std::vector<int> treeChildren(int panel, int control, int index); // -1: top level
int treeLevel(int panel, int control, int index);                 // 0 at top level
std::string treeCellText(int panel, int control, int index, int column);
int setTreeCellText(int panel, int control, int index, int column, const std::string &text);
int setTreeColumnLabel(int panel, int control, int column, const std::string &label);
std::string treeItemTag(int panel, int control, int index);
int setTreeItemTag(int panel, int control, int index, const std::string &tag);
int findTreeItemByTag(int panel, int control, const std::string &tag); // -1 when absent
int treeItemValue(int panel, int control, int index);
// Path of labels from the top level down to the item, joined by separator.
std::string treeItemPath(int panel, int control, int index, const std::string &separator);
int setTreeItemMarked(int panel, int control, int index, bool marked);
bool isTreeItemMarked(int panel, int control, int index);
std::vector<int> markedTreeItems(int panel, int control);
int setTreeItemSelected(int panel, int control, int index, bool selected);
bool isTreeItemSelected(int panel, int control, int index);
std::vector<int> selectedTreeItems(int panel, int control);
int activeTreeItem(int panel, int control); // -1 when none
int setActiveTreeItem(int panel, int control, int index);
int setTreeItemCollapsed(int panel, int control, int index, bool collapsed);
bool isTreeItemCollapsed(int panel, int control, int index);
// Images: add a bitmap to the tree's image list (returns its image index), then give an
// item an image index (-1 none).
int addTreeImage(int panel, int control, int bitmap);
int setTreeItemImage(int panel, int control, int index, int imageIndex);
int treeItemImage(int panel, int control, int index);

// ---- tables ---------------------------------------------------------------------------
// Cells are addressed (column, row), both 1-based, as the system counts them.

enum class CellType { Integer, Double, Text };

int setTableSize(int panel, int control, int rows, int columns);
int tableRows(int panel, int control);
int tableColumns(int panel, int control);
int setColumnWidth(int panel, int control, int column, int width);
int setRowHeight(int panel, int control, int row, int height);
// A table is drawn in a frame unless told otherwise; without it the first row stands at the
// table's top and its cells at the pixels of a canvas laid over it.
int setTableFramed(int panel, int control, bool framed);
int setCellType(int panel, int control, int column, int row, CellType type);
int setCellInt(int panel, int control, int column, int row, int value);
int setCellDouble(int panel, int control, int column, int row, double value);
int setCellText(int panel, int control, int column, int row, const std::string &text);
int cellInt(int panel, int control, int column, int row);
double cellDouble(int panel, int control, int column, int row);
std::string cellText(int panel, int control, int column, int row);
int setCellColours(int panel, int control, int column, int row, int textRgb, int backRgb);
int cellBackColour(int panel, int control, int column, int row);
int cellTextColour(int panel, int control, int column, int row);
// Sets the colours of a rectangle of cells in one call.
int setRangeColours(int panel, int control, int firstColumn, int firstRow, int columns, int rows,
                    int textRgb, int backRgb);
int setActiveCell(int panel, int control, int column, int row);
int activeCell(int panel, int control, int *column, int *row);
int setCellDimmed(int panel, int control, int column, int row, bool dimmed);
int setColumnLabel(int panel, int control, int column, const std::string &label);
int setRowLabel(int panel, int control, int row, const std::string &label);

// ---- canvases and fonts ---------------------------------------------------------------

struct Rect {
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;
};
enum class TextAlign { Left, Centre, Right };
enum class DrawMode { Frame, Fill, FrameAndFill };

// Creates a named font derived from a base font ("NIAppMetaFont" is the application font).
int createMetaFont(const std::string &name, const std::string &baseFont, int pointSize, bool bold,
                   bool italic = false, bool underline = false, bool strikeout = false);
bool fontExists(const std::string &name);

// Drawing between startBatch and endBatch is shown at endBatch in one update.
int canvasStartBatch(int panel, int control);
int canvasEndBatch(int panel, int control);
int canvasClear(int panel, int control, Rect area); // area with width 0: whole canvas
int setPenColour(int panel, int control, int rgb);
int setFillColour(int panel, int control, int rgb);
int setPenWidth(int panel, int control, int width);
int canvasDrawRect(int panel, int control, Rect rect, DrawMode mode);
int canvasDrawLine(int panel, int control, int y1, int x1, int y2, int x2);
int canvasDrawText(int panel, int control, const std::string &text, const std::string &font,
                   Rect rect, TextAlign align);
int canvasDrawBitmap(int panel, int control, int bitmap, Rect destination);
// Fills every rectangle with one colour in one call (a plot's many small runs), clipped to
// the canvas; the pen and fill colours are not changed.
int canvasFillRects(int panel, int control, const std::vector<Rect> &rects, int rgb);

// ---- pictures and bitmaps -------------------------------------------------------------

// A new bitmap handle with a copy of the picture of a picture control (or a control's image).
int getCtrlBitmap(int panel, int control);
int setCtrlBitmap(int panel, int control, int bitmap);
int bitmapWidth(int bitmap);
int bitmapHeight(int bitmap);
int discardBitmap(int bitmap);

// ---- timers ---------------------------------------------------------------------------
// A timer control fires EVENT_TIMER_TICK to its callback every Interval seconds while
// Enabled and the user interface runs; ticks are delivered inside processSystemEvents.

int setTimerInterval(int panel, int control, double seconds);
int setTimerEnabled(int panel, int control, bool enabled);

// ---- scroll-bar kit -------------------------------------------------------------------
// A scroll bar is a control of its own on a panel (CtrlKind::ScrollBar); its callback gets
// EVENT_VAL_CHANGED with the scroll code and the new value.

enum class Orientation { Vertical, Horizontal };
int createScrollBar(int panel, Orientation orientation, int top, int left, int length,
                    int thickness, CtrlCallback callback, void *callbackData = nullptr);
int setScrollMaximum(int panel, int control, int maximum); // value range 0..maximum
int setScrollLength(int panel, int control, int length);   // on-screen length in pixels
int setScrollValue(int panel, int control, int value);
int scrollValue(int panel, int control);
int scrollMaximum(int panel, int control);

// ---- menu bars ------------------------------------------------------------------------

// Loads a menu bar from the resources and puts it on a panel; returns its handle.
int loadMenuBar(int panel, const std::string &resourceFile, int menuBarId);
int discardMenuBar(int menuBar);
int menuBarOfPanel(int panel); // 0 when none
int setMenuChecked(int menuBar, int item, bool checked);
bool isMenuChecked(int menuBar, int item);
int setMenuDimmed(int menuBar, int item, bool dimmed);
bool isMenuDimmed(int menuBar, int item);
int setMenuLabel(int menuBar, int item, const std::string &label);
std::string menuLabel(int menuBar, int item);
// Inserts an item into a menu before beforeItem (-1: at the end); returns its new id.
int insertMenuItem(int menuBar, int menu, int beforeItem, const std::string &label,
                   MenuCallback callback, void *callbackData = nullptr);
int discardMenuItem(int menuBar, int item);
int menuItemCount(int menuBar, int menu);
std::vector<int> menuItems(int menuBar, int menu);

// ---- toolbar kit ----------------------------------------------------------------------

enum ToolbarItemType { TOOLBAR_SEPARATOR = 0, TOOLBAR_COMMAND_BUTTON = 1, TOOLBAR_PLACEHOLDER = 4 };

// Creates a toolbar along the top of the host panel at the given offsets. The two flags
// make the item pictures and the toolbar's look follow the system colours.
int toolbarNew(int hostPanel, int top, int left, bool systemColourPictures, bool systemColourLook);
int toolbarDiscard(int toolbar);
// Inserts an item at position (1-based, -1 at the end); returns its 1-based index.
int toolbarInsertItem(int toolbar, int position, int itemType, bool active,
                      const std::string &description, CtrlCallback callback,
                      void *callbackData = nullptr);
int toolbarItemCount(int toolbar);
int toolbarSetItemImage(int toolbar, int index, int bitmap);
int toolbarSetItemWidth(int toolbar, int index, int width);
int toolbarSetItemDimmed(int toolbar, int index, bool dimmed);
int toolbarSetBackground(int toolbar, int bitmap);
// Look-ups by description: 1-based index (negative when absent) and the item's control.
int toolbarItemIndex(int toolbar, const std::string &description);
int toolbarItemPanelCtrl(int toolbar, const std::string &description, int *panel, int *control);
int toolbarShow(int toolbar);
int toolbarHide(int toolbar);
int toolbarPanel(int toolbar); // the panel holding the items' controls (its host)
// Builds the toolbar a resource file defines: loads its host panel into parentPanel, places
// and sizes it, creates the toolbar and inserts the items, each command button bound to the
// callback its definition names and showing its picture from picturePanel (no pictures and
// no background when picturePanel is not a panel). Neither the toolbar nor the host is
// shown yet. Returns the toolbar, or a negative error (no such toolbar, the host not loaded).
int loadToolbar(int parentPanel, const std::string &file, int toolbarId, int picturePanel);

// ---- help ------------------------------------------------------------------------------

// Shows an HTML help document (native path) in the toolkit's help window, beside the
// panels and not modal; its links to other pages and pictures of the same folder work.
// Returns 0, or UIE_RESOURCE_NOT_FOUND when the file cannot be read (nothing is shown).
int showHelpDocument(const std::string &nativePath);

// ---- popups ---------------------------------------------------------------------------

int messagePopup(const std::string &title, const std::string &text);
// Up to three buttons (empty label: no button); the index 1..3 of the active button (the
// default focus), of the one the Enter key presses and of the one Escape presses (0: none).
// Returns the button pressed, 1..3, or the Escape button (0 if none) when closed.
int genericMessagePopup(const std::string &title, const std::string &text,
                        const std::string &button1, const std::string &button2,
                        const std::string &button3, int activeButton, int enterButton,
                        int escapeButton);
// POPUP_YES or POPUP_NO.
int confirmPopup(const std::string &title, const std::string &text);
// File selection in the operator's path form (see platform/files.h). Returns FILE_*;
// path receives the chosen file.
int fileSelectPopup(const std::string &defaultDirectory, const std::string &defaultFile,
                    const std::string &pattern, const std::string &title, FileDialogMode mode,
                    std::string &path);
// Folder selection; 1 when chosen, 0 when cancelled.
int directorySelectPopup(const std::string &defaultDirectory, const std::string &title,
                         std::string &path);
// A one-line text entry; 1 when entered, 0 when cancelled.
int promptPopup(const std::string &title, const std::string &text, std::string &answer);

} // namespace ui

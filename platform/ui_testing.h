// The toolkit's test interface: operate controls as a person would, answer popups from a
// script, read back what was shown. Only tests and the test fixture include this header.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace ui::testing {

// Switches popups to scripted answers (no modal dialog is ever shown) and makes timers tick
// only when a test asks. Call before initRuntime.
void enableTestMode();
bool testMode();

// ---- operating controls ---------------------------------------------------------------
// Each sets the value as the operator's action would and fires the events the control
// fires for it (value changed, then commit), with the event data of ui.h. They return the
// callback's result (0 when there is none) or a negative UIE_* code; a dimmed, hidden or
// indicator-mode control cannot be operated (UIE_BAD_ARGUMENT).

int press(int panel, int control);                       // command button
int toggle(int panel, int control);                      // toggle button, check box, switch
int operate(int panel, int control, int value);          // numeric, ring value, switch
int operate(int panel, int control, double value);       // floating numeric, slide
int operate(int panel, int control, const std::string &text); // string
int chooseIndex(int panel, int control, int index);      // ring, list box, radio group
int markItem(int panel, int control, int index);         // list box check mark click
int clickTreeMark(int panel, int control, int index);    // tree check mark click
int selectTreeItem(int panel, int control, int index);   // tree: click on the item
int expandTreeItem(int panel, int control, int index, bool expand);
// Whether a tree cell's text is shown whole (its column is wide enough), and its tooltip.
bool treeCellShownWhole(int panel, int control, int index, int column);
std::string treeCellToolTip(int panel, int control, int index, int column);
// Table: make the cell active, type a value and commit it.
int editCell(int panel, int control, int column, int row, const std::string &text);
int clickCell(int panel, int control, int column, int row);
// What these fire, as the widgets do:
//   markItem        EVENT_MARK_STATE_CHANGE (new state, index)
//   clickTreeMark   the item becomes active; EVENT_MARK_STATE_CHANGE (new state, index), then
//                   EVENT_COMMIT (0, index)
//   selectTreeItem  the item becomes active and the only selected one;
//                   EVENT_SELECTION_CHANGE (1, index); on a tree whose ticks are its
//                   selection (tickSelects) a click on the row is its tick: as clickTreeMark
//   clickTreeMark on a tree whose ticks are its selection: the item's selection follows its
//                   mark, and EVENT_SELECTION_CHANGE (new state, index) comes first
//   expandTreeItem  EVENT_EXPAND or EVENT_COLLAPSE (0, index)
//   editCell        EVENT_ACTIVE_CELL_CHANGE (row, column) when the cell was not active,
//                   EVENT_KEYPRESS (first character), then the value is stored, the active
//                   cell moves one column right (not past the last) and EVENT_COMMIT
//                   (row, column of the edited cell) follows; text that is not a value of
//                   the cell's type is refused (UIE_BAD_ARGUMENT) with nothing fired
//   clickCell       EVENT_ACTIVE_CELL_CHANGE (row, column), only when the active cell changes
// Mouse click at (y, x) relative to the control: EVENT_LEFT_CLICK or EVENT_RIGHT_CLICK,
// then EVENT_LEFT_CLICK_UP for the left button.
// A left click on a canvas, picture or command button then commits (EVENT_COMMIT 0, 0).
int click(int panel, int control, int y, int x, bool right = false);
int doubleClick(int panel, int control, int y, int x);
// Canvas: the wheel turned by notches with the pointer at (y, x): EVENT_MOUSE_WHEEL.
int wheel(int panel, int control, int y, int x, int notches);
// Canvas: the left button pressed at (y1, x1), the pointer moved to (y2, x2) and released
// there: EVENT_LEFT_CLICK, EVENT_MOUSE_DRAG (y2, x2), EVENT_LEFT_CLICK_UP, EVENT_COMMIT.
int drag(int panel, int control, int y1, int x1, int y2, int x2);
int pressKey(int panel, int control, int key);
int scroll(int panel, int control, int scrollCode, int newValue);
int tickTimer(int panel, int control); // one EVENT_TIMER_TICK; a disabled timer: UIE_BAD_ARGUMENT
int toolbarPress(int toolbar, const std::string &description);
// Menu item chosen on the panel that carries the bar.
int chooseMenuItem(int menuBar, int item);
// Panel events: the close box (the panel's close control is committed, or the panel gets
// EVENT_CLOSE), a resize by the operator, any event.
int closePanel(int panel);
int resizePanel(int panel, int height, int width);
int firePanelEvent(int panel, int event, int eventData1 = 0, int eventData2 = 0);
// Drags a movable child panel to (top, left) as the operator's mouse would and drops it:
// EVENT_PANEL_MOVE follows. A panel that is not movable: UIE_BAD_ARGUMENT, nothing moves.
int dragPanel(int panel, int top, int left);
// Any event on any control, exactly as given.
int fireEvent(int panel, int control, int event, int eventData1 = 0, int eventData2 = 0);

// ---- popups ---------------------------------------------------------------------------

enum class PopupKind { Message, Generic, Confirm, FileSelect, DirectorySelect, Prompt };

struct PopupRecord {
    PopupKind kind;
    std::string title;
    std::string text;
    std::vector<std::string> buttons; // generic: the labels given
    std::string defaultDirectory;     // file and folder selection
    std::string pattern;
    FileDialogMode mode = FileDialogMode::Load;
    int answer = 0;                   // what the popup returned
    std::string path;                 // file/folder/prompt answer
};

// Queues the answer of the next popup: a button (message: any value; generic 1..3;
// confirm POPUP_YES/POPUP_NO), or a path or text (empty path: cancelled). Answers are
// taken in order, whatever the kind of popup; an answer that does not fit the popup it
// meets (a path for a confirm, a missing generic button) is used up and the popup goes to
// the unscripted handler.
void answerNext(int button);
void answerNextPath(const std::string &path); // file select: FILE_EXISTING or FILE_NEW
void answerNextText(const std::string &text);
int pendingAnswers();
void clearAnswers();

// How many times the busy cursor has been put on since the toolkit started (a long job
// shows it while it runs and takes it back; ui::waitCursor tells only the state now).
int waitCursorShownCount();

// Every popup shown since the last clear, in order.
const std::vector<PopupRecord> &popups();
void clearPopups();

// Called when a popup comes with no scripted answer. The default handler prints the popup
// and aborts the process, so that the test fails at once; the fixture installs one that
// records a test failure. The handler's return value is the popup's answer.
void setUnscriptedPopupHandler(std::function<int(const PopupRecord &)> handler);

// ---- reading back ---------------------------------------------------------------------

// Writes the panel (with its children) as a PNG; true on success.
bool grabPanel(int panel, const std::string &pngPath);
// The colour 0xRRGGBB of one pixel of a control as drawn now (canvas, table, lamp).
int pixelAt(int panel, int control, int y, int x);
// The text a control shows now, as the operator reads it (numeric, string, text message, the
// face of a button, toggle or switch), and
// the text of a table cell as its view draws it.
std::string shownText(int panel, int control);
std::string shownCellText(int panel, int control, int column, int row);
// Whether a ring shows its current item's text whole in its face, as drawn now.
bool ringTextFits(int panel, int control);
// Handles of the panels shown now, top-level and child, in load order.
std::vector<int> visiblePanels();
int controlIdByName(int panel, const std::string &name); // -1 when absent
std::vector<int> controlIds(int panel);
int deferredCallsPending();
// The native widget of a control and the native window of a panel (QWidget * on Qt), for
// measuring tools that hand them input as the window system would; null when absent.
void *controlWidget(int panel, int control);
void *panelWindow(int panel);
// Timer controls with their panel, enabled state and interval.
struct TimerInfo {
    int panel;
    int control;
    bool enabled;
    double interval;
};
std::vector<TimerInfo> timers();
// The help window: the native path of the document it shows and its text as shown (both
// empty while the window is not shown).
std::string shownHelpDocument();
std::string shownHelpText();
// Forgets every panel, menu bar, toolbar, bitmap, font and popup record: a fresh toolkit.
void reset();

} // namespace ui::testing

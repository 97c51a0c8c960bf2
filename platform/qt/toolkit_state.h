// Private to the Qt toolkit: the retained state behind the handles of platform/ui.h.
// The toolkit keeps its own model of every control's value and attributes; the widgets show
// that model. Operator actions on a widget update the model and fire the control's events;
// programmatic changes update the model and the widget with its signals blocked, so they
// fire nothing.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "platform/ui_testing.h"

class QLabel;
class QMenuBar;
class QAction;
class QMenu;
class QMessageBox;
class QTimer;

namespace ui::qt {

// The face of a toggle button that is on: its fill, and the dark and light edges of its
// sunken bevel.
constexpr int TOGGLE_ON_COLOUR = 0x1F5FAF;
constexpr int TOGGLE_ON_SHADOW = 0x0B2A55;
constexpr int TOGGLE_ON_LIGHT = 0x7FA7DF;

struct Item {
    std::string label; // as given (a list line may start with the colour escape)
    int value = 0;
    bool checked = false;
};

struct Control {
    int id = 0;
    int panel = 0;
    CtrlKind kind = CtrlKind::Decoration;
    ControlDef def; // the definition it was built from (defaults, duplication)
    QPointer<QWidget> widget;
    QPointer<QLabel> caption; // the label beside controls that do not show it themselves

    CtrlCallback callback = nullptr;
    void *callbackData = nullptr;

    std::string label;
    std::string toolTip; // empty: none set through the toolkit
    bool visible = true;
    bool dimmed = false;
    CtrlMode mode = CtrlMode::Normal;
    int textColour = 0;
    int backColour = -1;
    int offColour = -1;
    bool bold = false;
    int top = 0, left = 0, width = 0, height = 0;

    // value model
    double value = 0;
    std::string text;
    std::vector<Item> items;
    int current = -1;
    double minValue = 0, maxValue = 0, increment = 1;
    int precision = 0;
    bool hex = false;
    int hexDigits = 0; // shown at least, with leading zeros
    bool isDouble = false;

    // list box
    bool checkMarks = false;
    int firstVisible = 0;

    // timer
    QTimer *timer = nullptr; // owned by the control's panel widget
    double interval = 1.0;
    bool enabled = true;

    // canvas
    QImage image;      // null until the canvas is first drawn on or read
    QImage shownImage; // while a batch is open: the picture from before it, which the view shows
    QImage spareImage; // the buffer the next batch draws into, kept so a batch allocates nothing
    QRect spareBehind; // where the spare buffer differs from the picture
    bool batchCopyPending = false; // the batch's buffer takes the picture at its first drawing
    int penColour = 0;
    int fillColour = 0xFFFFFF;
    int penWidth = 1;
    int batchDepth = 0;
    QRect batchDirty; // what the open batch has drawn on, shown at its end

    // picture
    QPixmap pixmap;

    // scroll bar
    int pageSize = 10;

    // tree image list
    std::vector<QPixmap> treeImages;

    // last mouse position relative to the control (operator or test)
    int mouseY = 0, mouseX = 0;
};

struct Panel {
    int handle = 0;
    int resourceId = 0;
    int parent = 0;
    std::string resourceFile;
    bool closeable = true;
    int closeControl = 0;      // committed by the close box; 0: EVENT_CLOSE to the panel
    bool escapeCloses = false; // Esc on the window acts as the close box
    QPointer<QWidget> window;  // the panel widget (top-level window or child widget)
    QPointer<QWidget> client;  // where controls and child panels live
    PanelCallback callback = nullptr;
    void *callbackData = nullptr;
    std::string title;
    int backColour = -1;
    bool displayed = false;
    int menuBar = 0;
    int nextControlId = 1;
    std::map<int, std::unique_ptr<Control>> controls;
    bool programmaticGeometry = false;
    // Geometry of the client area: for a child panel relative to the parent's client area.
    int top = 0, left = 0, width = 0, height = 0;
    QPointer<QLabel> titleBar; // a child panel's title strip, above its client area
    QPointer<QMenuBar> menuWidget;
};

struct MenuNode {
    int id = 0;
    int parent = 0; // 0 for the bar's top-level menus
    bool isMenu = false;
    bool separator = false;
    std::string label;
    bool checked = false;
    bool dimmed = false;
    MenuCallback callback = nullptr;
    void *callbackData = nullptr;
    std::vector<int> children;
    QPointer<QAction> action;
    QPointer<QMenu> menu;
};

struct MenuBar {
    int handle = 0;
    int panel = 0;
    int resourceId = 0;
    int nextId = 1;
    QPointer<QMenuBar> widget;
    std::vector<int> topMenus;
    std::map<int, MenuNode> nodes;
};

struct ToolbarItem {
    int type = TOOLBAR_SEPARATOR;
    bool active = true;
    std::string description;
    CtrlCallback callback = nullptr;
    void *callbackData = nullptr;
    int bitmap = 0;
    int width = 0;
    int control = 0; // control on the host panel that stands for the item
};

struct Toolbar {
    int handle = 0;
    int hostPanel = 0;
    int top = 0, left = 0;
    bool systemColourPictures = false;
    bool systemColourLook = false;
    bool shown = false;
    int background = 0;
    QPointer<QLabel> backgroundWidget;
    std::vector<ToolbarItem> items;
};

struct MetaFont {
    QFont font;
};

struct Runtime {
    bool initialised = false;
    bool quit = false;
    bool waitCursor = false;
    int waitCursorShown = 0; // times the busy cursor was put on, for tests
    std::vector<ResourceFile> resources;
    int nextPanel = 1;
    int nextMenuBar = 1;
    int nextToolbar = 1;
    int nextBitmap = 1;
    std::map<int, std::unique_ptr<Panel>> panels;
    std::map<int, std::unique_ptr<MenuBar>> menuBars;
    std::map<int, std::unique_ptr<Toolbar>> toolbars;
    std::map<int, QPixmap> bitmaps;
    std::map<std::string, MetaFont> fonts;
    // List boxes whose first visible line waits for the next layout (panel, control).
    std::set<std::pair<int, int>> pendingScrolls;
    // Every list box (panel, control), for the panels shown that hold one.
    std::set<std::pair<int, int>> listBoxes;
};

Runtime &rt();
bool testModeOn();

// Look-ups; nullptr when absent.
Panel *findPanel(int panel);
Control *findControl(int panel, int control);
QWidget *panelClient(int panel);
// Look-ups that report the toolkit's error: UIE_NO_SUCH_PANEL, UIE_NO_SUCH_CONTROL and, when
// a kind is asked for, UIE_WRONG_KIND; 0 when *out is the control.
int lookUpControl(int panel, int control, Control **out);
int lookUpControl(int panel, int control, CtrlKind kind, Control **out);

// Calls the control's (or panel's) callback; 0 when it has none or the toolkit has quit.
int fireControl(int panel, int control, int event, int eventData1, int eventData2);
int firePanel(int panel, int event, int eventData1, int eventData2);

// Places the panel's window, title strip, menu bar and client area from its model.
void layoutPanel(Panel &panel);
// The operator's close box: commits the panel's close control, or sends EVENT_CLOSE to the
// panel. UIE_BAD_ARGUMENT for a panel without a close box.
int closeBox(int panel);
// Sets the panel's Tab order to its layout (reading) order.
void orderTabsByLayout(Panel &p);

// Builds the control's widgets on the panel's client area and shows its model.
void buildControl(Panel &panel, Control &control);
// Shows the model's value / attributes in the widgets (signals blocked).
void showValue(Control &control);
void showAttributes(Control &control);
void placeControl(Control &control);
// Removes a control's widgets.
void destroyControlWidgets(Control &control);

// Kind-specific builders (lists.cpp, trees.cpp, tables.cpp, canvas.cpp).
QWidget *buildListBox(Control &control, QWidget *parent);
void showListBox(Control &control);
// Scrolls the list boxes whose first visible line was set since the last layout.
void applyPendingScrolls();
// Keeps the first visible lines of the list boxes of a panel and its children over its
// showing, which lays the lists out anew.
void keepListScrolls(int panel);
// Widens a message box so that the window's title is shown whole.
void fitTitle(QMessageBox &box);
QWidget *buildTree(Control &control, QWidget *parent);
QWidget *buildTable(Control &control, QWidget *parent);
QWidget *buildCanvas(Control &control, QWidget *parent);
void resizeCanvasImage(Control &control);
// Gives a canvas its picture before a drawing or a reading: a canvas holds none until then
// (the canvases of panels never shown hold no memory), and one taller than what its panel
// shows holds only the rows the panel shows (grown when the panel grows).
void ensureCanvasImage(Control &control);
// The colour of a canvas where nothing was drawn (transparent for a transparent canvas).
QColor canvasBackground(const Control &control);
// The picture a canvas shows now: the one from before an open batch, else its drawing.
const QImage &canvasShown(const Control &control);
int listVisibleLines(const Control &control);
// Where a list box's line text starts, from the control's left edge (frame and check box).
int listTextIndent(const Control &control);
int textBoxVisibleLines(const Control &control);
int treeFirstVisible(const Control &control);
void setTreeFirstVisible(Control &control, int index);

// Colour escape of list lines: the colour (or -1) and the text shown.
int lineColour(const std::string &line, std::string *shown);

QColor toQColor(int rgb);
int fromQColor(const QColor &colour);
QString qs(const std::string &text);
std::string us(const QString &text);

// The base font of the application ("NIAppMetaFont").
QFont applicationFont();
// The fixed-pitch font of formatted columns, a point below the application font.
QFont fixedPitchFont();
const QFont *findFont(const std::string &name);

// Bitmap store.
int storeBitmap(const QPixmap &pixmap);
const QPixmap *findBitmap(int bitmap);

// Menu bars and toolbars of a panel that is going away.
void discardMenusOfPanel(int panel);
void discardToolbarsOfPanel(int panel);

// Operator-action checks shared by the test interface.
int operableCheck(int panel, int control, Control **out);

// Record of popups for the test interface.
int scriptedPopup(ui::testing::PopupRecord record, std::string *path);
void resetPopups();
// Closes the help window (the toolkit's quit and reset).
void closeHelp();
void resetDeferred();
int pendingDeferred();

// Key code of ui.h for a Qt key event; 0 for keys the toolkit does not report.
int uiKeyCode(const class QKeyEvent *event);
// The key event a control has reported, so that the panel does not report it again.
extern const QEvent *keyTakenByControl;
// Makes the widget report its key presses and mouse clicks to the control's callback.
void watchInput(QWidget *widget, int panel, int control);

} // namespace ui::qt

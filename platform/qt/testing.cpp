// The test interface: operating controls as the operator would, firing events, reading back
// what is shown, and a fresh toolkit inside one process.
#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

#include <cmath>
#include <tuple>

#include "platform/qt/toolkit_state.h"

namespace ui::qt {

namespace {

// Works on controls through the toolkit's own setters and event dispatch, without simulated Qt
// input. The operating functions first pass operableCheck, check the kind where it matters, update
// the value or the stored mouse position, and then fire the events. A callback may discard the
// control, so a Control pointer is not used after an event until findControl has found it again.
// Reading back goes to the Qt widgets, to rendered pictures or to the records in rt(), which
// reset() empties. The flag below is set by enableTestMode, and reset() leaves it set.
bool testModeFlag = false;

// Fires the change and then the commit, and returns the commit's result. The look-up between them
// is needed because the change callback may discard the control; the commit is then dropped and 0
// returned.
int fireValueEvents(int panel, int control)
{
    fireControl(panel, control, EVENT_VAL_CHANGED, 0, 0);
    if (!findControl(panel, control))
        return 0;
    return fireControl(panel, control, EVENT_COMMIT, 0, 0);
}

// Climbs by parent handle, where 0 means top level. One undisplayed ancestor is enough to make the
// panel count as not shown, even if its own flag is set.
bool shownWithAncestors(const Panel &p)
{
    for (const Panel *at = &p; at; at = at->parent ? findPanel(at->parent) : nullptr)
        if (!at->displayed)
            return false;
    return true;
}

} // namespace

bool testModeOn()
{
    return testModeFlag;
}

} // namespace ui::qt

namespace ui::testing {

using namespace ui::qt;

void enableTestMode()
{
    testModeFlag = true;
    // Timers already running stop: under test they tick only on request.
    for (auto &[handle, panel] : rt().panels)
        for (auto &[id, control] : panel->controls)
            if (control->timer)
                control->timer->stop();
}

bool testMode()
{
    return testModeFlag;
}

// Fires the commit alone; click() on the same button also sends the mouse press and release before
// it.
int press(int panel, int control)
{
    Control *c;
    if (int rc = operableCheck(panel, control, &c))
        return rc;
    if (c->kind != CtrlKind::CommandButton)
        return UIE_WRONG_KIND;
    return fireControl(panel, control, EVENT_COMMIT, 0, 0);
}

int toggle(int panel, int control)
{
    Control *c;
    if (int rc = operableCheck(panel, control, &c))
        return rc;
    switch (c->kind) {
    case CtrlKind::ToggleButton:
    case CtrlKind::CheckBox:
        c->value = c->value != 0 ? 0 : 1;
        break;
    case CtrlKind::BinarySwitch: {
        // With two or more items the second holds the on value and the first the off value;
        // otherwise 1 and 0 serve. With item values 5 and 9, a switch at 5 goes to 9 and one at 9
        // goes to 5; a value that is neither, such as 7, goes to 9.
        const int on = c->items.size() >= 2 ? c->items[1].value : 1;
        const int off = c->items.size() >= 2 ? c->items[0].value : 0;
        c->value = static_cast<int>(c->value) == on ? off : on;
        break;
    }
    default:
        return UIE_WRONG_KIND;
    }
    // The new value was written straight into the control's record, so it has to be shown
    // separately, before the callbacks run.
    showValue(*c);
    return fireValueEvents(panel, control);
}

int operate(int panel, int control, int value)
{
    Control *c;
    if (int rc = operableCheck(panel, control, &c))
        return rc;
    switch (c->kind) {
    case CtrlKind::Numeric:
    case CtrlKind::Slide:
    case CtrlKind::ToggleButton:
    case CtrlKind::CheckBox:
    case CtrlKind::BinarySwitch:
    case CtrlKind::Ring:
    case CtrlKind::ListBox:
    case CtrlKind::RadioGroup:
        // A value that setInt refuses ends the call here, so no event reports a change that was
        // not accepted.
        if (int rc = setInt(panel, control, value))
            return rc;
        break;
    default:
        return UIE_WRONG_KIND;
    }
    return fireValueEvents(panel, control);
}

int operate(int panel, int control, double value)
{
    Control *c;
    if (int rc = operableCheck(panel, control, &c))
        return rc;
    if (c->kind != CtrlKind::Numeric && c->kind != CtrlKind::Slide)
        return UIE_WRONG_KIND;
    // NaN is turned away before the control is touched, so neither the value nor the callbacks see
    // it.
    if (std::isnan(value))
        return UIE_BAD_ARGUMENT;
    setDouble(panel, control, value);
    return fireValueEvents(panel, control);
}

int operate(int panel, int control, const std::string &text)
{
    Control *c;
    if (int rc = operableCheck(panel, control, &c))
        return rc;
    if (c->kind != CtrlKind::String && c->kind != CtrlKind::TextBox)
        return UIE_WRONG_KIND;
    setText(panel, control, text);
    return fireValueEvents(panel, control);
}

int chooseIndex(int panel, int control, int index)
{
    Control *c;
    if (int rc = operableCheck(panel, control, &c))
        return rc;
    if (c->kind != CtrlKind::Ring && c->kind != CtrlKind::ListBox &&
        c->kind != CtrlKind::RadioGroup)
        return UIE_WRONG_KIND;
    if (int rc = setCurrentIndex(panel, control, index))
        return rc;
    return fireValueEvents(panel, control);
}

int markItem(int panel, int control, int index)
{
    Control *c;
    if (int rc = operableCheck(panel, control, &c))
        return rc;
    if (c->kind != CtrlKind::ListBox || !c->checkMarks)
        return UIE_WRONG_KIND;
    if (index < 0 || index >= static_cast<int>(c->items.size()))
        return UIE_NO_SUCH_ITEM;
    // The new mark is kept in a local because it is needed twice: to set the item and, after that,
    // as event data. Marking item 2 sends (1, 2), unmarking it sends (0, 2). No value change or
    // commit follows.
    const bool checked = !c->items[static_cast<size_t>(index)].checked;
    setChecked(panel, control, index, checked);
    return fireControl(panel, control, EVENT_MARK_STATE_CHANGE, checked ? 1 : 0, index);
}

int click(int panel, int control, int y, int x, bool right)
{
    Control *c;
    if (int rc = operableCheck(panel, control, &c))
        return rc;
    c->mouseY = y;
    c->mouseX = x;
    // Worked out before the first event, as c may no longer be valid once a callback has run. A
    // left click on a canvas at y 10, x 20 sends LEFT_CLICK (10, 20), LEFT_CLICK_UP (10, 20) and
    // COMMIT (0, 0); a right click sends its one event only. The result is that of the last event
    // fired.
    const bool commits = c->kind == CtrlKind::Canvas || c->kind == CtrlKind::Picture ||
                         c->kind == CtrlKind::CommandButton;
    int result = fireControl(panel, control, right ? EVENT_RIGHT_CLICK : EVENT_LEFT_CLICK, y, x);
    if (right || !findControl(panel, control))
        return result;
    result = fireControl(panel, control, EVENT_LEFT_CLICK_UP, y, x);
    if (commits && findControl(panel, control))
        result = fireControl(panel, control, EVENT_COMMIT, 0, 0);
    return result;
}

int doubleClick(int panel, int control, int y, int x)
{
    Control *c;
    if (int rc = operableCheck(panel, control, &c))
        return rc;
    c->mouseY = y;
    c->mouseX = x;
    return fireControl(panel, control, EVENT_LEFT_DOUBLE_CLICK, y, x);
}

int wheel(int panel, int control, int y, int x, int notches)
{
    Control *c;
    if (int rc = operableCheck(panel, control, &c))
        return rc;
    if (c->kind != CtrlKind::Canvas)
        return UIE_WRONG_KIND;
    // The event data carries the notches, so the pointer's position reaches a callback only
    // through these fields, which must be set first.
    c->mouseY = y;
    c->mouseX = x;
    return fireControl(panel, control, EVENT_MOUSE_WHEEL, notches, 0);
}

int drag(int panel, int control, int y1, int x1, int y2, int x2)
{
    Control *c;
    if (int rc = operableCheck(panel, control, &c))
        return rc;
    if (c->kind != CtrlKind::Canvas)
        return UIE_WRONG_KIND;
    c->mouseY = y1;
    c->mouseX = x1;
    int result = fireControl(panel, control, EVENT_LEFT_CLICK, y1, x1);
    for (const auto &[event, y, x] :
         {std::tuple{EVENT_MOUSE_DRAG, y2, x2}, std::tuple{EVENT_LEFT_CLICK_UP, y2, x2},
          std::tuple{EVENT_COMMIT, 0, 0}}) {
        // Looked up before each further event, which also renews c for the position fields. If a
        // callback discarded the canvas, the rest of the drag is dropped and the last result
        // returned.
        if (!(c = findControl(panel, control)))
            return result;
        // The commit carries 0, 0 as data, not as a position; storing it would lose the point
        // where the drag ended.
        if (event != EVENT_COMMIT) {
            c->mouseY = y;
            c->mouseX = x;
        }
        result = fireControl(panel, control, event, y, x);
    }
    return result;
}

int pressKey(int panel, int control, int key)
{
    Control *c;
    if (int rc = operableCheck(panel, control, &c))
        return rc;
    return fireControl(panel, control, EVENT_KEYPRESS, key, 0);
}

int scroll(int panel, int control, int scrollCode, int newValue)
{
    Control *c;
    if (int rc = operableCheck(panel, control, &c))
        return rc;
    if (c->kind != CtrlKind::ScrollBar)
        return UIE_WRONG_KIND;
    setInt(panel, control, newValue);
    // Reports the value the control holds after setInt, which need not equal newValue. The scroll
    // code goes first, and no commit follows.
    return fireControl(panel, control, EVENT_VAL_CHANGED, scrollCode, static_cast<int>(c->value));
}

int tickTimer(int panel, int control)
{
    Control *c;
    // Looks the timer up by kind and skips operableCheck, since a timer is not something the
    // operator works.
    if (int rc = lookUpControl(panel, control, CtrlKind::Timer, &c))
        return rc;
    if (!c->enabled || rt().quit)
        return UIE_BAD_ARGUMENT; // a stopped timer does not tick
    return fireControl(panel, control, EVENT_TIMER_TICK, 0, 0);
}

int closePanel(int panel)
{
    if (!findPanel(panel))
        return UIE_NO_SUCH_PANEL;
    return closeBox(panel);
}

int resizePanel(int panel, int height, int width)
{
    if (int rc = setPanelSize(panel, height, width))
        return rc;
    // The event carries no size, so a callback has to ask the panel for it; it fires only once the
    // new size has been accepted.
    return firePanel(panel, EVENT_PANEL_SIZE, 0, 0);
}

int firePanelEvent(int panel, int event, int eventData1, int eventData2)
{
    if (!findPanel(panel))
        return UIE_NO_SUCH_PANEL;
    return firePanel(panel, event, eventData1, eventData2);
}

// Sends an event as given, without operableCheck and without changing the control's value or mouse
// position.
int fireEvent(int panel, int control, int event, int eventData1, int eventData2)
{
    Control *c;
    if (int rc = lookUpControl(panel, control, &c))
        return rc;
    return fireControl(panel, control, event, eventData1, eventData2);
}

void *controlWidget(int panel, int control)
{
    Control *c = findControl(panel, control);
    return c ? c->widget.data() : nullptr;
}

void *panelWindow(int panel)
{
    Panel *p = findPanel(panel);
    return p ? p->window.data() : nullptr;
}

bool grabPanel(int panel, const std::string &pngPath)
{
    Panel *p = findPanel(panel);
    if (!p || !p->window)
        return false;
    // Scrolls still waiting and styling not yet applied would be missing from the picture, so both
    // are settled before the grab.
    applyPendingScrolls();
    p->window->ensurePolished();
    const QPixmap picture = p->window->grab();
    return !picture.isNull() && picture.save(qs(pngPath), "PNG");
}

// Returns the colour as 0xRRGGBB with the alpha bits masked off. A control with neither canvas nor
// widget leaves the image null, of size 0 by 0, so every coordinate is refused.
int pixelAt(int panel, int control, int y, int x)
{
    Control *c;
    if (int rc = lookUpControl(panel, control, &c))
        return rc;
    applyPendingScrolls();
    QImage image;
    if (c->kind == CtrlKind::Canvas) {
        ensureCanvasImage(*c);
        image = canvasShown(*c);
    } else if (c->widget)
        image = c->widget->grab().toImage();
    // Must precede the background case, whose test of x against the width alone would let a
    // negative x through.
    if (x < 0 || y < 0)
        return UIE_BAD_ARGUMENT;
    // A canvas's picture may end above the canvas's foot (below its panel's): the background.
    if (c->kind == CtrlKind::Canvas && x < image.width() && y >= image.height() && y < c->height)
        return static_cast<int>(canvasBackground(*c).rgb() & 0xFFFFFF);
    if (x >= image.width() || y >= image.height())
        return UIE_BAD_ARGUMENT;
    return static_cast<int>(image.pixel(x, y) & 0xFFFFFF);
}

// Reads the Qt widget, not the control's record. An empty result may also mean an unknown control,
// one without a widget, or a widget of another class.
std::string shownText(int panel, int control)
{
    Control *c;
    if (lookUpControl(panel, control, &c) || !c->widget)
        return {};
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(c->widget.data()))
        return us(spin->text());
    if (auto *edit = qobject_cast<QLineEdit *>(c->widget.data()))
        return us(edit->text());
    if (auto *label = qobject_cast<QLabel *>(c->widget.data()))
        return us(label->text());
    if (auto *button = qobject_cast<QAbstractButton *>(c->widget.data()))
        return us(button->text());
    return {};
}

bool ringTextFits(int panel, int control)
{
    Control *c;
    if (lookUpControl(panel, control, &c))
        return false;
    auto *combo = qobject_cast<QComboBox *>(c->widget.data());
    if (!combo)
        return false;
    // The style decides how much of the box is left for text beside the arrow and frame, so its
    // edit field is measured, not the widget's width. Text exactly as wide as the field still
    // fits.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.currentText = combo->currentText();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    return combo->fontMetrics().horizontalAdvance(combo->currentText()) <= field.width();
}

std::string shownCellText(int panel, int control, int column, int row)
{
    Control *c;
    if (lookUpControl(panel, control, &c))
        return {};
    auto *table = qobject_cast<QTableView *>(c->widget.data());
    // Column 3, row 2 becomes model index (1, 2), row first. A control that is not a table gives
    // an invalid index, caught below like a cell outside the model.
    const QModelIndex cell = table ? table->model()->index(row - 1, column - 1) : QModelIndex();
    if (!cell.isValid())
        return {};
    const auto *delegate = qobject_cast<QStyledItemDelegate *>(table->itemDelegate());
    const QVariant value = cell.data(Qt::DisplayRole);
    // The delegate turns the value into the text it paints, so the model's value alone could
    // differ from what the cell shows.
    return us(delegate ? delegate->displayText(value, table->locale()) : value.toString());
}

std::vector<int> visiblePanels()
{
    std::vector<int> handles;
    for (auto &[handle, p] : rt().panels)
        if (shownWithAncestors(*p))
            handles.push_back(handle);
    return handles;
}

// Unnamed controls are passed over, so an empty name gives -1, as an unknown panel does.
int controlIdByName(int panel, const std::string &name)
{
    Panel *p = findPanel(panel);
    if (!p)
        return -1;
    for (auto &[id, c] : p->controls)
        if (!c->def.name.empty() && c->def.name == name)
            return id;
    return -1;
}

std::vector<int> controlIds(int panel)
{
    std::vector<int> ids;
    if (Panel *p = findPanel(panel))
        for (auto &[id, c] : p->controls)
            ids.push_back(id);
    return ids;
}

int deferredCallsPending()
{
    return pendingDeferred();
}

std::vector<TimerInfo> timers()
{
    std::vector<TimerInfo> list;
    for (auto &[handle, p] : rt().panels)
        for (auto &[id, c] : p->controls)
            if (c->kind == CtrlKind::Timer)
                list.push_back({handle, id, c->enabled, c->interval});
    return list;
}

void reset()
{
    // Handles are gathered first because discarding a panel while iterating over the same map
    // could invalidate the iterator.
    std::vector<int> topLevel;
    for (auto &[handle, p] : rt().panels)
        if (p->parent == 0)
            topLevel.push_back(handle);
    for (int handle : topLevel)
        discardPanel(handle);
    // Takes whatever panels are left, starting again from the beginning each time; it ends only
    // because discardPanel removes the panel from the map.
    while (!rt().panels.empty())
        discardPanel(rt().panels.begin()->first);
    rt().menuBars.clear();
    rt().toolbars.clear();
    rt().bitmaps.clear();
    rt().fonts.clear();
    resetPopups();
    closeHelp();
    resetDeferred();
    rt().pendingScrolls.clear();
    rt().listBoxes.clear();
    setWaitCursor(false);
    // While this is set, tickTimer refuses to tick.
    rt().quit = false;
    // Objects released with deleteLater would otherwise wait for an event loop to run; this
    // deletes them now. Without an application object there is nothing to deliver the events.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int waitCursorShownCount()
{
    return ui::qt::rt().waitCursorShown;
}

} // namespace ui::testing

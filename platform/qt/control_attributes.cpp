// The attributes of controls: visibility, dimming, place and size, colours, mode, limits,
// number format, list and text-box lines, callbacks, focus and the mouse position.
#include <QPlainTextEdit>
#include <QScrollBar>

#include <cmath>

#include "platform/qt/controls_private.h"

namespace ui {

using namespace ui::qt;

// Most attributes are checked, stored in the Control and then carried to the widget by
// showAttributes. A refused value returns before anything is stored, so the model and the widget
// stay in step.
int setAttr(int panel, int control, Attr attr, double value)
{
    Control *c;
    if (int rc = lookUpControl(panel, control, &c))
        return rc;
    // NaN has to be stopped here: it compares false with everything, so tests such as value <= 0
    // below would let it through.
    if (std::isnan(value))
        return UIE_BAD_ARGUMENT;
    // Flags, colours, places and sizes use this integer; limits, increment and interval use the
    // value itself and keep their fractions.
    const int iv = toInt(value);
    switch (attr) {
    case Attr::Visible:
        c->visible = iv != 0;
        break;
    case Attr::Dimmed:
        c->dimmed = iv != 0;
        break;
    case Attr::Top:
        c->top = iv;
        break;
    case Attr::Left:
        c->left = iv;
        break;
    case Attr::Width:
        if (iv < 0)
            return UIE_BAD_ARGUMENT;
        c->width = iv;
        break;
    case Attr::Height:
        if (iv < 0)
            return UIE_BAD_ARGUMENT;
        c->height = iv;
        break;
    case Attr::TextColour:
        c->textColour = iv;
        break;
    // applyColours puts a colour of 0 or above into the palette. A canvas keeps its drawing, and
    // the new colour fills it at the next canvasClear.
    case Attr::BackColour:
        c->backColour = iv;
        break;
    case Attr::OffColour:
        c->offColour = iv;
        break;
    case Attr::TextBold:
        c->bold = iv != 0;
        break;
    // The upper bound rests on Validate being the last mode; a mode added after it would be
    // refused until this test is changed.
    case Attr::Mode:
        if (iv < 0 || iv > static_cast<int>(CtrlMode::Validate))
            return UIE_BAD_ARGUMENT;
        c->mode = static_cast<CtrlMode>(iv);
        break;
    case Attr::MinValue:
    case Attr::MaxValue:
        if (!isNumericKind(c->kind))
            return UIE_WRONG_KIND;
        if (attr == Attr::MinValue)
            c->minValue = value;
        else
            c->maxValue = value;
        // Limits that cross are exchanged: with 0 to 10, a new minimum of 20 gives 10 to 20. To
        // move both limits together, use setLimits.
        if (c->minValue > c->maxValue)
            std::swap(c->minValue, c->maxValue);
        // The value has to follow the limits, or the model would hold a number that the widget
        // cannot show.
        c->value = clampValue(*c, c->value);
        break;
    case Attr::Increment:
        if (!isNumericKind(c->kind))
            return UIE_WRONG_KIND;
        if (value <= 0)
            return UIE_BAD_ARGUMENT;
        c->increment = value;
        break;
    case Attr::Precision:
        if (c->kind != CtrlKind::Numeric)
            return UIE_WRONG_KIND;
        // showAttributes holds the decimals to the same 0 to 15.
        if (iv < 0 || iv > 15)
            return UIE_BAD_ARGUMENT;
        c->precision = iv;
        break;
    case Attr::HexFormat:
        if (c->kind != CtrlKind::Numeric)
            return UIE_WRONG_KIND;
        c->hex = iv != 0;
        break;
    // For a timer, showAttributes leads to startOrStopTimer, which is how a new interval or
    // enabled state reaches the running timer.
    case Attr::Interval:
        if (c->kind != CtrlKind::Timer)
            return UIE_WRONG_KIND;
        if (value <= 0)
            return UIE_BAD_ARGUMENT;
        c->interval = value;
        break;
    case Attr::Enabled:
        if (c->kind != CtrlKind::Timer)
            return UIE_WRONG_KIND;
        c->enabled = iv != 0;
        break;
    // Scrolling goes straight to the widget and returns, without showing all the other attributes
    // again.
    case Attr::FirstVisibleLine:
        if (c->kind == CtrlKind::ListBox) {
            // With 20 items the first line may be 0 to 19. The inner max keeps the upper bound at
            // 0 for an empty list, since std::clamp must not get a bound of -1 below its lower
            // one.
            c->firstVisible = std::clamp(iv, 0, std::max(0, static_cast<int>(c->items.size()) - 1));
            showListBox(*c);
            return 0;
        }
        if (c->kind == CtrlKind::TextBox) {
            // Needs no range check, as a Qt scroll bar limits the value to its own range.
            static_cast<QPlainTextEdit *>(c->widget.data())->verticalScrollBar()->setValue(iv);
            return 0;
        }
        if (c->kind == CtrlKind::Tree) {
            setTreeFirstVisible(*c, iv);
            return 0;
        }
        return UIE_WRONG_KIND;
    case Attr::PageSize:
        if (c->kind != CtrlKind::ScrollBar)
            return UIE_WRONG_KIND;
        c->pageSize = std::max(1, iv);
        break;
    // Not settable as numbers: label and tool tip go through the text overload, callback data
    // through setCallback.
    case Attr::VisibleLines:
    case Attr::CallbackData:
    case Attr::Label:
    case Attr::ToolTip:
        return UIE_BAD_ARGUMENT;
    }
    showAttributes(*c);
    return 0;
}

// A double holds a 32-bit integer exactly, so colours and flags arrive unchanged.
int setAttr(int panel, int control, Attr attr, int value)
{
    return setAttr(panel, control, attr, static_cast<double>(value));
}

// Takes the label and the tool tip; the other attributes are refused here, even if the text is a
// number.
int setAttr(int panel, int control, Attr attr, const std::string &value)
{
    Control *c;
    if (int rc = lookUpControl(panel, control, &c))
        return rc;
    if (attr == Attr::ToolTip) {
        c->toolTip = value;
        showAttributes(*c);
        return 0;
    }
    if (attr != Attr::Label)
        return UIE_BAD_ARGUMENT;
    c->label = value;
    // A text message displays its text and not its label, so both are kept equal.
    if (c->kind == CtrlKind::TextMessage)
        c->text = value;
    showAttributes(*c);
    return 0;
}

// The attributes stored as double come back in full, so an increment of 0.25 has to be read here
// and not with getAttrInt. An unknown control gives 0.0, which looks like a real zero;
// controlExists tells them apart.
double getAttrDouble(int panel, int control, Attr attr)
{
    Control *c = findControl(panel, control);
    if (!c)
        return 0.0;
    switch (attr) {
    case Attr::MinValue:
        return c->minValue;
    case Attr::MaxValue:
        return c->maxValue;
    case Attr::Increment:
        return c->increment;
    case Attr::Interval:
        return c->interval;
    default:
        return getAttrInt(panel, control, attr);
    }
}

// Reads the model and not the widget for most attributes, so the answer is what was last stored.
// An unknown control or an attribute without an integer form gives 0.
int getAttrInt(int panel, int control, Attr attr)
{
    Control *c = findControl(panel, control);
    if (!c)
        return 0;
    switch (attr) {
    case Attr::Visible:
        return c->visible ? 1 : 0;
    case Attr::Dimmed:
        return c->dimmed ? 1 : 0;
    case Attr::Top:
        return c->top;
    case Attr::Left:
        return c->left;
    case Attr::Width:
        return c->width;
    case Attr::Height:
        return c->height;
    case Attr::TextColour:
        return c->textColour;
    case Attr::BackColour:
        return c->backColour;
    case Attr::OffColour:
        return c->offColour;
    case Attr::TextBold:
        return c->bold ? 1 : 0;
    case Attr::Mode:
        return static_cast<int>(c->mode);
    case Attr::MinValue:
        return toInt(c->minValue);
    case Attr::MaxValue:
        return toInt(c->maxValue);
    case Attr::Increment:
        return toInt(c->increment);
    case Attr::Precision:
        return c->precision;
    case Attr::HexFormat:
        return c->hex ? 1 : 0;
    case Attr::Interval:
        return toInt(c->interval);
    case Attr::Enabled:
        return c->enabled ? 1 : 0;
    // Worked out at each call instead of being kept in the Control; kinds without lines give 0.
    case Attr::VisibleLines:
        if (c->kind == CtrlKind::ListBox)
            return listVisibleLines(*c);
        if (c->kind == CtrlKind::TextBox)
            return textBoxVisibleLines(*c);
        return 0;
    case Attr::FirstVisibleLine:
        if (c->kind == CtrlKind::ListBox || c->kind == CtrlKind::TextBox)
            return c->firstVisible;
        if (c->kind == CtrlKind::Tree)
            return treeFirstVisible(*c);
        return 0;
    case Attr::CallbackData:
        return 0;
    case Attr::PageSize:
        return c->pageSize;
    case Attr::Label:
    case Attr::ToolTip:
        return 0;
    }
    return 0;
}

// Attributes other than label and tool tip come as decimal text: "1" for a visible control. An
// unknown control gives an empty text, not "0".
std::string getAttrText(int panel, int control, Attr attr)
{
    Control *c = findControl(panel, control);
    if (!c)
        return {};
    if (attr == Attr::Label)
        return c->label;
    if (attr == Attr::ToolTip)
        return c->widget ? us(c->widget->toolTip()) : std::string();
    return std::to_string(getAttrInt(panel, control, attr));
}

int setVisible(int panel, int control, bool visible)
{
    return setAttr(panel, control, Attr::Visible, visible ? 1 : 0);
}

// Tells the control's own flag, not whether its panel is on the screen. A missing control counts
// as not visible.
bool isVisible(int panel, int control)
{
    return getAttrInt(panel, control, Attr::Visible) != 0;
}

int setDimmed(int panel, int control, bool dimmed)
{
    return setAttr(panel, control, Attr::Dimmed, dimmed ? 1 : 0);
}

// A missing control counts as not dimmed, so false alone does not show that the control exists.
bool isDimmed(int panel, int control)
{
    return getAttrInt(panel, control, Attr::Dimmed) != 0;
}

int setLabel(int panel, int control, const std::string &text)
{
    return setAttr(panel, control, Attr::Label, text);
}

std::string label(int panel, int control)
{
    return getAttrText(panel, control, Attr::Label);
}

// Both coordinates are stored before the control is shown again, so it moves once, where two
// setAttr calls would move it twice.
int setPos(int panel, int control, int top, int left)
{
    Control *c;
    if (int rc = lookUpControl(panel, control, &c))
        return rc;
    c->top = top;
    c->left = left;
    showAttributes(*c);
    return 0;
}

// Both sizes are checked before either is stored, so a refused call leaves the control as it was.
// Height comes before width.
int setSize(int panel, int control, int height, int width)
{
    Control *c;
    if (int rc = lookUpControl(panel, control, &c))
        return rc;
    if (height < 0 || width < 0)
        return UIE_BAD_ARGUMENT;
    c->height = height;
    c->width = width;
    showAttributes(*c);
    return 0;
}

int setMode(int panel, int control, CtrlMode mode)
{
    return setAttr(panel, control, Attr::Mode, static_cast<int>(mode));
}

// Changes both limits in one step. Unlike setAttr it refuses crossed limits instead of exchanging
// them.
int setLimits(int panel, int control, double minValue, double maxValue)
{
    Control *c;
    if (int rc = lookUpControl(panel, control, &c))
        return rc;
    if (!isNumericKind(c->kind))
        return UIE_WRONG_KIND;
    // NaN is tested by itself because minValue > maxValue is false when either is NaN.
    if (std::isnan(minValue) || std::isnan(maxValue) || minValue > maxValue)
        return UIE_BAD_ARGUMENT;
    c->minValue = minValue;
    c->maxValue = maxValue;
    c->value = clampValue(*c, c->value);
    showAttributes(*c);
    return 0;
}

// Replaces the control's former callback. The data is kept as a bare pointer, so it must stay
// valid as long as the callback can be called.
int setCallback(int panel, int control, CtrlCallback callback, void *callbackData)
{
    Control *c;
    if (int rc = lookUpControl(panel, control, &c))
        return rc;
    c->callback = callback;
    c->callbackData = callbackData;
    return 0;
}

// An unknown control also gives Decoration; ask controlExists where the difference matters.
CtrlKind controlKind(int panel, int control)
{
    Control *c = findControl(panel, control);
    return c ? c->kind : CtrlKind::Decoration;
}

bool controlExists(int panel, int control)
{
    return findControl(panel, control) != nullptr;
}

int setFocus(int panel, int control)
{
    Control *c;
    if (int rc = lookUpControl(panel, control, &c))
        return rc;
    // A control without a widget is passed over, and the call still returns 0.
    if (c->widget)
        c->widget->setFocus(Qt::OtherFocusReason);
    return 0;
}

// Reports the position last recorded in the Control instead of asking the system now. Either
// pointer may be null when that coordinate is not wanted.
int relativeMousePos(int panel, int control, int *y, int *x)
{
    Control *c;
    if (int rc = lookUpControl(panel, control, &c))
        return rc;
    if (y)
        *y = c->mouseY;
    if (x)
        *x = c->mouseX;
    return 0;
}

} // namespace ui

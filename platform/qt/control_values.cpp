// The values of controls: the rules of the value model, and setting, reading and resetting
// the value of each kind.
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/qt/controls_private.h"

namespace ui::qt {

// Holds the value rules by kind and the calls by which a program sets, reads and resets values.
// The model in Control comes first: a setter looks the control up, converts the value to what the
// kind allows, stores it, and has it shown with the widget's signals blocked, so no operator event
// results. Item kinds store an index and translate it to and from the item's value, while numeric
// kinds store a clamped double. Text boxes are the exception, being written and read through their
// widget.
bool hasItems(CtrlKind kind)
{
    return kind == CtrlKind::Ring || kind == CtrlKind::ListBox || kind == CtrlKind::RadioGroup;
}

bool isNumericKind(CtrlKind kind)
{
    return kind == CtrlKind::Numeric || kind == CtrlKind::Slide || kind == CtrlKind::ScrollBar;
}

// A toggle button needs two items to have state texts, item 0 for off and item 1 for on. A binary
// switch counts here even without items.
bool showsStateTexts(const Control &c)
{
    return c.kind == CtrlKind::BinarySwitch ||
           (c.kind == CtrlKind::ToggleButton && c.items.size() >= 2);
}

int switchOnValue(const Control &c)
{
    return c.items.size() >= 2 ? c.items[1].value : 1;
}

int switchOffValue(const Control &c)
{
    return c.items.size() >= 2 ? c.items[0].value : 0;
}

// NaN is replaced first because std::clamp would pass it through. The minimum must not exceed the
// maximum. With 0 to 10 and no decimals, 12.7 gives 10 and 3.5 gives 4.
double clampValue(const Control &c, double v)
{
    if (std::isnan(v))
        v = c.minValue;
    v = std::clamp(v, c.minValue, c.maxValue);
    if (!c.isDouble)
        v = std::round(v);
    return v;
}

// Rounds halves away from zero (2.5 to 3, -2.5 to -3) and stops at the int limits instead of
// overflowing; NaN gives 0.
int toInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(std::lround(v));
}

// A numeric whose range starts at 0 or above and passes the largest int: its values cross the int
// calls as 32-bit patterns.
bool unsignedRange(const Control &c)
{
    return c.kind == CtrlKind::Numeric && c.minValue >= 0 && c.maxValue > 2147483647.0;
}

} // namespace ui::qt

namespace ui {

using namespace ui::qt;

namespace {

// The first item with the value wins; -1 when there is none.
int indexOfValue(const Control &c, int value)
{
    for (size_t i = 0; i < c.items.size(); ++i)
        if (c.items[i].value == value)
            return static_cast<int>(i);
    return -1;
}

} // namespace

int setInt(int panel, int control, int value)
{
    Control *c;
    if (int rc = lookUpControl(panel, control, &c))
        return rc;
    switch (c->kind) {
    case CtrlKind::Numeric:
    case CtrlKind::Slide:
    case CtrlKind::ScrollBar:
        // For an unsigned range, -1 is read as 4294967295 before clamping; otherwise it stays -1.
        c->value = clampValue(
            *c, unsignedRange(*c) ? static_cast<double>(static_cast<uint32_t>(value)) : value);
        break;
    case CtrlKind::ToggleButton:
    case CtrlKind::CheckBox:
    case CtrlKind::Lamp:
        c->value = value != 0 ? 1 : 0;
        break;
    case CtrlKind::BinarySwitch:
        // Whatever is not the off value switches on: with items of value 5 and 9, setting 7 stores
        // 9.
        c->value = value == switchOffValue(*c) ? switchOffValue(*c) : switchOnValue(*c);
        break;
    case CtrlKind::Ring:
    case CtrlKind::ListBox:
    case CtrlKind::RadioGroup: {
        const int index = indexOfValue(*c, value);
        // An unknown value leaves the current item as it was.
        if (index < 0)
            return UIE_BAD_ARGUMENT;
        c->current = index;
        break;
    }
    default:
        return UIE_WRONG_KIND;
    }
    showValue(*c);
    return 0;
}

int setDouble(int panel, int control, double value)
{
    Control *c;
    if (int rc = lookUpControl(panel, control, &c))
        return rc;
    // Only these two kinds take the fraction here; the others go through setInt with a rounded
    // value.
    if (c->kind == CtrlKind::Numeric || c->kind == CtrlKind::Slide) {
        c->value = clampValue(*c, value);
        showValue(*c);
        return 0;
    }
    // Refused because toInt would turn NaN into a plain 0.
    if (std::isnan(value))
        return UIE_BAD_ARGUMENT;
    return setInt(panel, control, toInt(value));
}

int setText(int panel, int control, const std::string &text)
{
    Control *c;
    if (int rc = lookUpControl(panel, control, &c))
        return rc;
    switch (c->kind) {
    case CtrlKind::String:
        c->text = text;
        break;
    case CtrlKind::TextMessage:
        c->text = text;
        c->label = text;
        break;
    case CtrlKind::TextBox: {
        // Blocked so that the textChanged handler does not report the program's text as an edit.
        QSignalBlocker block(c->widget);
        static_cast<QPlainTextEdit *>(c->widget.data())->setPlainText(qs(text));
        c->text = text;
        return 0;
    }
    default:
        return UIE_WRONG_KIND;
    }
    showValue(*c);
    return 0;
}

// A control that is not found reads as 0, the same as a real 0.
int getInt(int panel, int control)
{
    Control *c = findControl(panel, control);
    if (!c)
        return 0;
    switch (c->kind) {
    case CtrlKind::Ring:
    case CtrlKind::ListBox:
    case CtrlKind::RadioGroup:
        return c->current >= 0 && c->current < static_cast<int>(c->items.size())
                   ? c->items[c->current].value
                   : 0;
    case CtrlKind::String:
    case CtrlKind::TextMessage:
    case CtrlKind::TextBox:
        return 0;
    case CtrlKind::Numeric:
        // The way back from setInt: a stored 4294967295 returns as -1.
        if (unsignedRange(*c))
            return static_cast<int>(static_cast<uint32_t>(std::llround(c->value)));
        return toInt(c->value);
    default:
        return toInt(c->value);
    }
}

double getDouble(int panel, int control)
{
    Control *c = findControl(panel, control);
    if (!c)
        return 0.0;
    if (hasItems(c->kind) || c->kind == CtrlKind::String || c->kind == CtrlKind::TextMessage ||
        c->kind == CtrlKind::TextBox)
        return getInt(panel, control);
    return c->value;
}

// A string field's text enters the model when its entry is finished, so half-typed text is not
// returned.
std::string getText(int panel, int control)
{
    Control *c = findControl(panel, control);
    if (!c)
        return {};
    switch (c->kind) {
    case CtrlKind::String:
    case CtrlKind::TextMessage:
        return c->text;
    case CtrlKind::TextBox:
        return us(static_cast<QPlainTextEdit *>(c->widget.data())->toPlainText());
    case CtrlKind::Ring:
    case CtrlKind::ListBox:
    case CtrlKind::RadioGroup:
        return c->current >= 0 && c->current < static_cast<int>(c->items.size())
                   ? c->items[c->current].label
                   : std::string();
    default:
        return {};
    }
}

int resetValue(int panel, int control)
{
    Control *c;
    if (int rc = lookUpControl(panel, control, &c))
        return rc;
    const ControlDef &d = c->def;
    switch (c->kind) {
    case CtrlKind::String:
    case CtrlKind::TextMessage:
    case CtrlKind::TextBox:
        return setText(panel, control,
                       c->kind == CtrlKind::TextMessage && d.text.empty() ? d.label : d.text);
    case CtrlKind::Ring:
    case CtrlKind::ListBox:
    case CtrlKind::RadioGroup: {
        const int index = indexOfValue(*c, toInt(d.value));
        // Without an item of the defined value the first becomes current, or -1 in an empty list.
        c->current = index >= 0 ? index : (c->items.empty() ? -1 : 0);
        showValue(*c);
        return 0;
    }
    case CtrlKind::Numeric:
    case CtrlKind::Slide:
    case CtrlKind::ScrollBar:
        c->value = clampValue(*c, d.value);
        showValue(*c);
        return 0;
    case CtrlKind::ToggleButton:
    case CtrlKind::CheckBox:
    case CtrlKind::Lamp:
    case CtrlKind::BinarySwitch:
        return setInt(panel, control, toInt(d.value));
    case CtrlKind::Canvas:
        return canvasClear(panel, control, Rect{});
    default:
        return 0;
    }
}

} // namespace ui

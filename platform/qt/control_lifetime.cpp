// Making and unmaking controls: the model from the definition and its widgets, copies of a
// control on another panel, and discarding a control.
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTimer>

#include "platform/qt/controls_private.h"

namespace ui::qt {

// Turns a control's definition into live fields and a widget, copies a control to a panel, and
// takes one down again. buildControl first fills the control's own fields and settles its start
// value, then builds the widget and has showAttributes push the fields into it. duplicateCtrl runs
// the same build on an amended definition, then lays the source's current state over the result.
// Discarding hides the widgets at once, leaves their deletion to the event loop and drops the
// control from its panel.
void buildControl(Panel &p, Control &c)
{
    const ControlDef &d = c.def;
    c.kind = d.kind;
    c.callback = d.callback.function;
    c.label = d.label;
    c.visible = d.visible;
    c.dimmed = d.dimmed;
    c.mode = static_cast<CtrlMode>(d.mode);
    c.textColour = d.textColour;
    c.backColour = d.backColour;
    c.offColour = d.offColour;
    c.bold = d.bold;
    c.toolTip = d.toolTip;
    c.top = d.top;
    c.left = d.left;
    c.width = d.width;
    c.height = d.height;
    c.isDouble = d.isDouble;
    c.minValue = d.minValue;
    c.maxValue = d.maxValue;
    c.increment = d.increment;
    c.precision = d.precision;
    c.hex = d.hexFormat;
    c.hexDigits = d.hexDigits;
    c.checkMarks = d.checkMarks;
    c.interval = d.interval;
    c.enabled = d.enabled;
    if (c.kind == CtrlKind::ScrollBar) {
        // A scroll bar runs from 0 to its own maximum, whatever range the definition gives; a
        // negative maximum becomes 0.
        c.minValue = 0;
        c.maxValue = std::max(0, d.scrollMaximum);
    } else if (c.kind == CtrlKind::Slide && d.minValue <= -2147483648.0) {
        c.minValue = 0;
        c.maxValue = 100;
    }
    c.items.clear();
    for (const auto &item : d.items)
        c.items.push_back({item.label, item.value, false});
    // A text message without text shows its label, and its label then takes the same text.
    c.text = d.kind == CtrlKind::TextMessage && d.text.empty() ? d.label : d.text;
    if (c.kind == CtrlKind::TextMessage)
        c.label = c.text;
    if (hasItems(c.kind)) {
        // The first item is current unless one carries the start value: item values 10, 20, 30 and
        // a start of 20 give index 1. No items give -1.
        c.current = c.items.empty() ? -1 : 0;
        for (size_t i = 0; i < c.items.size(); ++i)
            if (c.items[i].value == toInt(d.value))
                c.current = static_cast<int>(i);
    } else if (c.kind == CtrlKind::BinarySwitch) {
        c.value = toInt(d.value) == switchOnValue(c) ? switchOnValue(c) : switchOffValue(c);
    } else if (isNumericKind(c.kind)) {
        // Clamping reads the range and isDouble, so they must be set by now.
        c.value = clampValue(c, d.value);
    } else {
        c.value = d.value;
    }
    if (c.kind == CtrlKind::Picture && d.xpm)
        c.pixmap = QPixmap(d.xpm);

    if (c.kind == CtrlKind::Timer) {
        buildTimer(p, c);
        return;
    }
    c.widget = buildControlWidget(p, c);
    if (!c.widget)
        return;
    // showValue does not fill text boxes, so the starting text goes in here.
    if (c.kind == CtrlKind::TextBox)
        static_cast<QPlainTextEdit *>(c.widget.data())->setPlainText(qs(c.text));
    watchInput(c.widget, c.panel, c.id);
    // Clicks on a control are the control's, not the panel's as well.
    c.widget->setAttribute(Qt::WA_NoMousePropagation);
    showAttributes(c);
}

// The kinds whose label stands in a separate caption; command buttons, check boxes and radio
// groups show it in their own widget.
bool hasCaption(CtrlKind kind)
{
    switch (kind) {
    case CtrlKind::Numeric:
    case CtrlKind::Ring:
    case CtrlKind::String:
    case CtrlKind::TextBox:
    case CtrlKind::Lamp:
    case CtrlKind::BinarySwitch:
    case CtrlKind::ListBox:
    case CtrlKind::Tree:
    case CtrlKind::Table:
    case CtrlKind::Slide:
        return true;
    default:
        return false;
    }
}

bool isStaticKind(CtrlKind kind)
{
    return kind == CtrlKind::TextMessage || kind == CtrlKind::Picture ||
           kind == CtrlKind::Decoration;
}

// Deletion waits for the event loop, so a handler of the widget that is still running does not
// lose it. The caption is a child of the panel's client, not of the widget, and has to go
// separately.
void destroyControlWidgets(Control &c)
{
    if (c.timer) {
        c.timer->stop();
        c.timer->deleteLater();
        c.timer = nullptr;
    }
    if (c.caption) {
        c.caption->hide();
        c.caption->deleteLater();
    }
    if (c.widget) {
        c.widget->hide();
        c.widget->deleteLater();
    }
}

} // namespace ui::qt

namespace ui {

using namespace ui::qt;

int duplicateCtrl(int srcPanel, int srcControl, int dstPanel, const std::string &newLabel, int top,
                  int left)
{
    Control *src;
    if (int rc = lookUpControl(srcPanel, srcControl, &src))
        return rc;
    Panel *dst = findPanel(dstPanel);
    if (!dst)
        return UIE_NO_SUCH_PANEL;
    auto copy = std::make_unique<Control>();
    Control &c = *copy;
    c.id = dst->nextControlId++;
    c.panel = dstPanel;
    c.def = src->def;
    c.def.id = c.id;
    c.def.top = top;
    c.def.left = left;
    c.def.width = src->width;
    c.def.height = src->height;
    c.def.label = newLabel;
    c.def.callback.function = src->callback;
    const Control state = [&] {
        Control s;
        s.value = src->value;
        s.text = src->text;
        s.items = src->items;
        s.current = src->current;
        return s;
    }();
    // The panel owns the control from here; the reference stays good because only the pointer
    // moves. It goes in before the build, since handlers find it by panel and id.
    dst->controls[c.id] = std::move(copy);
    buildControl(*dst, c);
    orderTabsByLayout(*dst);
    // The copy carries the template's current state, not only its definition.
    c.callbackData = src->callbackData;
    c.visible = src->visible;
    c.dimmed = src->dimmed;
    c.mode = src->mode;
    c.textColour = src->textColour;
    c.backColour = src->backColour;
    c.offColour = src->offColour;
    c.bold = src->bold;
    c.minValue = src->minValue;
    c.maxValue = src->maxValue;
    c.increment = src->increment;
    c.precision = src->precision;
    c.hex = src->hex;
    c.hexDigits = src->hexDigits;
    c.value = state.value;
    // A copied text message shows the new label, not the source's text.
    c.text = c.kind == CtrlKind::TextMessage ? newLabel : state.text;
    c.items = state.items;
    c.current = state.current;
    c.pixmap = src->pixmap;
    c.interval = src->interval;
    c.enabled = src->enabled;
    if (c.kind == CtrlKind::TextBox && src->widget && c.widget)
        static_cast<QPlainTextEdit *>(c.widget.data())
            ->setPlainText(static_cast<QPlainTextEdit *>(src->widget.data())->toPlainText());
    // The rows were built from the definition's items; they show the copied items instead.
    if (auto *list = qobject_cast<QListWidget *>(c.widget.data())) {
        QSignalBlocker block(list);
        list->clear();
    }
    // The build showed the definition's state; this second pass shows the fields overwritten
    // since.
    showAttributes(c);
    return c.id;
}

int discardCtrl(int panel, int control)
{
    Control *c;
    if (int rc = lookUpControl(panel, control, &c))
        return rc;
    // Widgets first: the control that points to them is destroyed by the erase.
    destroyControlWidgets(*c);
    findPanel(panel)->controls.erase(control);
    return 0;
}

} // namespace ui

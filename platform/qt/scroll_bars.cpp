// The scroll-bar kit: scroll bars made at run time on a panel, their length, maximum and
// value.
#include <QWidget>

#include "platform/qt/controls_private.h"

namespace ui {

using namespace ui::qt;

int createScrollBar(int panel, Orientation orientation, int top, int left, int length,
                    int thickness, CtrlCallback callback, void *callbackData)
{
    Panel *p = findPanel(panel);
    if (!p)
        return UIE_NO_SUCH_PANEL;
    if (length < 0 || thickness < 0)
        return UIE_BAD_ARGUMENT;
    auto control = std::make_unique<Control>();
    // The reference stays good after the pointer is moved into the panel's map: ownership changes
    // hands, the Control's address does not.
    Control &c = *control;
    c.id = p->nextControlId++;
    c.panel = panel;
    c.def.id = c.id;
    c.def.kind = CtrlKind::ScrollBar;
    c.def.horizontal = orientation == Orientation::Horizontal;
    c.def.top = top;
    c.def.left = left;
    // Length runs along the bar and thickness across it: a horizontal bar 200 long and 16 thick is
    // 200 wide and 16 high, a vertical one the reverse.
    c.def.height = c.def.horizontal ? thickness : length;
    c.def.width = c.def.horizontal ? length : thickness;
    c.def.callback.function = callback;
    p->controls[c.id] = std::move(control);
    buildControl(*p, c);
    c.callbackData = callbackData;
    // Raised above its sibling widgets, so that controls already on the panel do not cover the new
    // bar.
    c.widget->raise();
    return c.id;
}

int setScrollMaximum(int panel, int control, int maximum)
{
    Control *c;
    if (int rc = lookUpControl(panel, control, CtrlKind::ScrollBar, &c))
        return rc;
    if (maximum < 0)
        return UIE_BAD_ARGUMENT;
    // The lower limit is fixed at 0, so a maximum of 0 leaves 0 as the single value in the range.
    return setLimits(panel, control, 0, maximum);
}

int setScrollLength(int panel, int control, int length)
{
    Control *c;
    if (int rc = lookUpControl(panel, control, CtrlKind::ScrollBar, &c))
        return rc;
    if (length < 0)
        return UIE_BAD_ARGUMENT;
    // The live width or height changes here, not the one in def; showAttributes then takes the
    // control as it now stands.
    if (c->def.horizontal)
        c->width = length;
    else
        c->height = length;
    showAttributes(*c);
    return 0;
}

int setScrollValue(int panel, int control, int value)
{
    Control *c;
    if (int rc = lookUpControl(panel, control, CtrlKind::ScrollBar, &c))
        return rc;
    return setInt(panel, control, value);
}

// A failed lookup also reads as 0, so the result alone does not tell an unknown bar from one at 0.
int scrollValue(int panel, int control)
{
    Control *c;
    if (lookUpControl(panel, control, CtrlKind::ScrollBar, &c))
        return 0;
    return toInt(c->value);
}

int scrollMaximum(int panel, int control)
{
    Control *c;
    if (lookUpControl(panel, control, CtrlKind::ScrollBar, &c))
        return 0;
    return toInt(c->maxValue);
}

} // namespace ui

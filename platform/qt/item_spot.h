// Private to the Qt toolkit: the item of a control's widget that a call addresses (a tree's
// item, a table's cell), found once with the toolkit's errors and then changed or read.
#pragma once

#include <QSignalBlocker>

#include "platform/qt/toolkit_state.h"

namespace ui::qt {

// A control of one kind, its widget and, when looked up, one of the widget's items.
template <typename Widget, typename Item> struct ItemSpot {
    int error = 0; // the toolkit's error; 0 when found
    Control *control = nullptr;
    Widget *widget = nullptr;
    Item *item = nullptr;
};

// The control of the kind and its widget; the errors as lookUpControl reports them.
template <typename Spot> Spot findWidgetOfKind(int panel, int control, CtrlKind kind)
{
    Spot at;
    at.error = lookUpControl(panel, control, kind, &at.control);
    if (!at.error)
        at.widget = static_cast<decltype(at.widget)>(at.control->widget.data());
    return at;
}

// Changes the item found with the widget's signals blocked; the error of the look-up when
// it found none.
template <typename Spot, typename Change> int changeItem(const Spot &at, Change change)
{
    if (at.error)
        return at.error;
    QSignalBlocker block(at.widget);
    change(at.widget, at.item);
    return 0;
}

// What read gives of the item found; absent when the look-up found none.
template <typename Spot, typename Value, typename Read>
Value readItem(const Spot &at, Value absent, Read read)
{
    return at.error ? absent : read(at.item);
}

} // namespace ui::qt

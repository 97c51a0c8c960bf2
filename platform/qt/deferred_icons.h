// The icons a menu bar asks of the style when it is built (its extension button's arrows),
// read only when one is first drawn. Reading a picture file through the style makes Qt load
// every image format plugin it finds, to ask each whether it reads the file: a panel with a
// menu bar would map them all at its start, and the program reads no picture of a format
// outside Qt's own.
#pragma once

#include <QIcon>
#include <QStyle>

namespace ui::qt {

// Whether the application's style gives the icon deferred.
bool deferredIcon(QStyle::StandardPixmap which);
// The icon base gives for which (for the option's or else the widget's direction), asked of
// base when the icon is first used.
QIcon deferredStandardIcon(QStyle *base, QStyle::StandardPixmap which, const QStyleOption *option,
                           const QWidget *widget);

} // namespace ui::qt

// The application's style as Qt gives it, but with the icons a menu bar asks for when it is
// built (its extension button's arrows) read only when one is first drawn. Reading a picture
// file through the style makes Qt load every image format plugin it finds, to ask each whether
// it reads the file: a panel with a menu bar would map them all at its start, and the program
// reads no picture of a format outside Qt's own.
#pragma once

class QStyle;

namespace ui::qt {

// A style that draws as base does (and owns it), the extension arrows read at their first use.
QStyle *deferredIconStyle(QStyle *base);

} // namespace ui::qt

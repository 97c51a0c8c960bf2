// The application's style as Qt gives it, but with tall scroll bars drawn in bands of rows.
// Qt's raster engine splits a fill of 96 rows or more into pieces for its thread pool and
// waits for them: every repaint of a tall scroll bar (the messages box's, on each line of a
// run) then wakes a handful of threads. Drawn in bands of fewer rows, the same pixels are
// filled on the painting thread. The menu bars' extension arrows it gives are read when first
// drawn (deferred_icons.h).
#pragma once

class QStyle;

namespace ui::qt {

// A style that draws as base does (and owns it), scroll bars band by band.
QStyle *rowBandStyle(QStyle *base);

} // namespace ui::qt

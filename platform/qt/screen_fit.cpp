/*
 * Settles the size first, then the position, because the clamped place depends on the size the
 * framed window will have. Resize and move are each called only when they would change something.
 */
#include "platform/qt/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ui::qt {

void keepOnScreen(QWidget &w, bool shrink)
{
    const QScreen *screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = w.frameGeometry();
    const QSize decoration = frame.size() - w.size();
    const QSize size = shrink ? w.size().boundedTo(area.size() - decoration) : w.size();
    if (size != w.size())
        w.resize(size);
    const int width = size.width() + decoration.width();
    const int height = size.height() + decoration.height();
    // QRect::right() is left + width - 1, hence the + 1: in an area spanning 0 to 1919 a frame 500
    // wide goes no further right than 1420. The inner max keeps clamp's bounds in order when the
    // frame is larger than the area.
    const QPoint place(
        std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() + 1 - width)),
        std::clamp(frame.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height)));
    if (place != frame.topLeft())
        w.move(place);
}

} // namespace ui::qt

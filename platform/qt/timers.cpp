// Timer controls: the Qt timer behind each, its interval and enabled state.
#include <QTimer>

#include <cmath>

#include "platform/qt/controls_private.h"

namespace ui::qt {

void startOrStopTimer(Control &c)
{
    if (!c.timer)
        return;
    c.timer->setInterval(std::max(1, static_cast<int>(std::lround(c.interval * 1000.0))));
    // Under test, timers tick only when the test asks (testing::tickTimer).
    if (c.enabled && !testModeOn() && !rt().quit)
        c.timer->start();
    else
        c.timer->stop();
}

void buildTimer(Panel &p, Control &c)
{
    c.timer = new QTimer(p.window);
    const int panel = c.panel, id = c.id;
    QObject::connect(c.timer, &QTimer::timeout, c.timer, [panel, id] {
        Control *t = findControl(panel, id);
        if (t && t->enabled && !testModeOn())
            fireControl(panel, id, EVENT_TIMER_TICK, 0, 0);
    });
    startOrStopTimer(c);
}

} // namespace ui::qt

namespace ui {

int setTimerInterval(int panel, int control, double seconds)
{
    return setAttr(panel, control, Attr::Interval, seconds);
}

int setTimerEnabled(int panel, int control, bool enabled)
{
    return setAttr(panel, control, Attr::Enabled, enabled ? 1 : 0);
}

} // namespace ui

// Child panels the operator drags inside their parent, the active panel, and the redraw pass
// that long operations run between their steps.
#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "platform/qt/toolkit_state.h"

namespace ui::qt {

namespace {

int lastActivePanel = 0;

// Follows the left button on a movable panel's client area: the panel follows the mouse
// and the drop reports the move once.
class PanelDrag : public QObject {
public:
    PanelDrag(int panel, QObject *parent) : QObject(parent), panel_(panel) {}
    bool enabled = true;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!enabled)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            Panel *p = findPanel(panel_);
            if (mouse->button() == Qt::LeftButton && p) {
                dragging_ = true;
                moved_ = false;
                pressAt_ = mouse->globalPosition().toPoint();
                startTop_ = p->top;
                startLeft_ = p->left;
            }
            return false;
        }
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            Panel *p = findPanel(panel_);
            if (!dragging_ || !p || !(mouse->buttons() & Qt::LeftButton))
                return false;
            const QPoint delta = mouse->globalPosition().toPoint() - pressAt_;
            if (delta.isNull() && !moved_)
                return false;
            moved_ = true;
            p->top = startTop_ + delta.y();
            p->left = startLeft_ + delta.x();
            layoutPanel(*p);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton || !dragging_)
                return false;
            dragging_ = false;
            if (moved_)
                firePanel(panel_, EVENT_PANEL_MOVE, 0, 0);
            return false;
        }
        default:
            return false;
        }
    }

private:
    int panel_;
    bool dragging_ = false;
    bool moved_ = false;
    QPoint pressAt_;
    int startTop_ = 0, startLeft_ = 0;
};

// The drag filter of a movable panel: a child of the panel's client widget, and goes with it.
PanelDrag *dragOf(const Panel &p)
{
    if (!p.client)
        return nullptr;
    for (QObject *child : p.client->children())
        if (auto *drag = dynamic_cast<PanelDrag *>(child))
            return drag;
    return nullptr;
}

// Whether a shown sibling stacked above the widget overlaps it.
bool coveredBySibling(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    if (!parent)
        return false;
    const QObjectList &siblings = parent->children();
    for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(widget)) + 1; i < siblings.size();
         ++i) {
        const auto *above = qobject_cast<const QWidget *>(siblings[i]);
        if (above && above->isVisible() && !above->isWindow() &&
            above->geometry().intersects(widget->geometry()))
            return true;
    }
    return false;
}

} // namespace

} // namespace ui::qt

namespace ui {

using namespace ui::qt;

int setPanelMovable(int panel, bool movable)
{
    Panel *p = findPanel(panel);
    if (!p)
        return UIE_NO_SUCH_PANEL;
    if (!p->client)
        return UIE_BAD_ARGUMENT;
    PanelDrag *drag = dragOf(*p);
    if (!drag && movable) {
        drag = new PanelDrag(panel, p->client);
        p->client->installEventFilter(drag);
        // The panel's texts and indicators are handles too; its buttons keep their clicks.
        for (QWidget *child : p->client->findChildren<QWidget *>())
            if (!qobject_cast<QAbstractButton *>(child))
                child->installEventFilter(drag);
    }
    if (drag)
        drag->enabled = movable;
    return 0;
}

bool isPanelMovable(int panel)
{
    Panel *p = findPanel(panel);
    if (!p)
        return false;
    const PanelDrag *drag = dragOf(*p);
    return drag && drag->enabled;
}

int setActivePanel(int panel)
{
    Panel *p = findPanel(panel);
    if (!p)
        return UIE_NO_SUCH_PANEL;
    lastActivePanel = panel;
    if (p->window && p->displayed && !rt().quit) {
        // Raising costs a repaint of the panel: only when something covers it now.
        if (p->parent == 0 || coveredBySibling(p->window))
            p->window->raise();
        if (p->parent == 0)
            p->window->activateWindow();
        if (p->client && !p->client->hasFocus())
            p->client->setFocus(Qt::OtherFocusReason);
    }
    return 0;
}

int activePanel()
{
    return findPanel(lastActivePanel) ? lastActivePanel : 0;
}

void processDrawEvents()
{
    if (!rt().initialised || rt().quit)
        return;
    // Only the layout and paint requests that changes have posted: input, timers and the
    // deferred calls wait for the next full pass.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

} // namespace ui

namespace ui::testing {

using namespace ui::qt;

int dragPanel(int panel, int top, int left)
{
    Panel *p = findPanel(panel);
    if (!p)
        return UIE_NO_SUCH_PANEL;
    if (!isPanelMovable(panel) || p->parent == 0)
        return UIE_BAD_ARGUMENT;
    p->top = top;
    p->left = left;
    layoutPanel(*p);
    return firePanel(panel, EVENT_PANEL_MOVE, 0, 0);
}

} // namespace ui::testing

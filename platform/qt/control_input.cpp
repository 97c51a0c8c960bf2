// Operator input on controls: key codes, the watcher that reports key presses and mouse
// clicks to a control's callback, and the check that a control can be operated.
#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/qt/toolkit_state.h"

namespace ui::qt {

// Turns Qt key, mouse and wheel events on a control's widget into calls to the control's callback.
// watchInput hangs an InputWatcher on the widget; its filter sees events before the widget does,
// stores mouse positions in the Control and reports through fireControl. The mouse and wheel
// branches find the Control by panel and id each time, since a callback may discard it. This
// pointer only identifies the latest key press that passed through a control; the event is gone
// after delivery, so it must not be dereferenced later.
const QEvent *keyTakenByControl = nullptr;

namespace {

// Reports key presses and mouse clicks of a control's widget to its callback.
class InputWatcher : public QObject {
public:
    InputWatcher(QWidget *control, int panel, int id, QObject *parent)
        : QObject(parent), control_(control), panel_(panel), id_(id)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = uiKeyCode(static_cast<QKeyEvent *>(event));
            // A key the widget ignores travels on to the panel; it was the control's.
            keyTakenByControl = event;
            // Code 0 means there is nothing to report, as for a lone Shift; the press still counts
            // as taken.
            if (key != 0)
                fireControl(panel_, id_, EVENT_KEYPRESS, key, 0);
            break;
        }
        case QEvent::Wheel: {
            Control *c = findControl(panel_, id_);
            if (!c || c->kind != CtrlKind::Canvas)
                break;
            auto *wheel = static_cast<QWheelEvent *>(event);
            const QPoint pos = wheel->position().toPoint();
            c->mouseY = pos.y();
            c->mouseX = pos.x();
            // Whole notches; a fine-stepping wheel's part notches add up until they make one.
            wheelRest_ += wheel->angleDelta().y();
            // Division truncates toward zero both ways: three steps of 50 give 0, 0, then 150 /
            // 120 = 1 with 30 left; three of -50 end in -1 with -30 left.
            const int notches = wheelRest_ / 120;
            wheelRest_ -= notches * 120;
            if (notches != 0)
                fireControl(panel_, id_, EVENT_MOUSE_WHEEL, notches, 0);
            // The event stops here even when no whole notch has come together yet.
            return true;
        }
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            Control *c = findControl(panel_, id_);
            // During a move button() names no button, so the held ones are read from buttons().
            if (!c || c->kind != CtrlKind::Canvas || !(mouse->buttons() & Qt::LeftButton))
                break;
            const QPoint pos = mouse->position().toPoint();
            c->mouseY = pos.y();
            c->mouseX = pos.x();
            fireControl(panel_, id_, EVENT_MOUSE_DRAG, pos.y(), pos.x());
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            QPoint pos = mouse->position().toPoint();
            // In a scroll area the event arrives at the viewport, whose origin can lie inside a
            // frame, so the position is converted to the control's coordinates.
            if (auto *w = qobject_cast<QWidget *>(watched); w && control_ && w != control_)
                pos = w->mapTo(control_, pos);
            Control *c = findControl(panel_, id_);
            if (!c)
                break;
            c->mouseY = pos.y();
            c->mouseX = pos.x();
            // Read before the callbacks run, because c may dangle afterwards.
            const bool commits = c->kind == CtrlKind::Canvas || c->kind == CtrlKind::Picture;
            if (event->type() == QEvent::MouseButtonPress) {
                fireControl(panel_, id_,
                            mouse->button() == Qt::RightButton ? EVENT_RIGHT_CLICK
                                                               : EVENT_LEFT_CLICK,
                            pos.y(), pos.x());
            } else if (event->type() == QEvent::MouseButtonDblClick) {
                // Qt sends press, release, double click, release, so both releases of a pair reach
                // the branch below.
                fireControl(panel_, id_, EVENT_LEFT_DOUBLE_CLICK, pos.y(), pos.x());
            } else if (mouse->button() == Qt::LeftButton) {
                fireControl(panel_, id_, EVENT_LEFT_CLICK_UP, pos.y(), pos.x());
                // The callback may have discarded the control, so it is looked up again before its
                // mode is read.
                c = findControl(panel_, id_);
                if (commits && c && c->mode != CtrlMode::Indicator && !c->dimmed)
                    fireControl(panel_, id_, EVENT_COMMIT, 0, 0);
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    QPointer<QWidget> control_;
    int panel_, id_;
    int wheelRest_ = 0;
};

} // namespace

// Named keys are matched first and can carry KEY_SHIFT. Other keys use the first UTF-16 unit of
// their text, where Shift already shows: Shift with A gives plain 'A', Shift with Up gives KEY_UP
// | KEY_SHIFT. Returns 0 if the text is empty or does not start with a printable character.
int uiKeyCode(const QKeyEvent *event)
{
    int code = 0;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        code = KEY_ENTER;
        break;
    case Qt::Key_Escape:
        code = KEY_ESC;
        break;
    case Qt::Key_Tab:
        code = KEY_TAB;
        break;
    case Qt::Key_Backspace:
        code = KEY_BACKSPACE;
        break;
    case Qt::Key_Delete:
        code = KEY_DELETE;
        break;
    case Qt::Key_Up:
        code = KEY_UP;
        break;
    case Qt::Key_Down:
        code = KEY_DOWN;
        break;
    case Qt::Key_Left:
        code = KEY_LEFT;
        break;
    case Qt::Key_Right:
        code = KEY_RIGHT;
        break;
    case Qt::Key_PageUp:
        code = KEY_PAGE_UP;
        break;
    case Qt::Key_PageDown:
        code = KEY_PAGE_DOWN;
        break;
    case Qt::Key_Home:
        code = KEY_HOME;
        break;
    case Qt::Key_End:
        code = KEY_END;
        break;
    default:
        break;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (code == 0) {
        const QString text = event->text();
        if (text.isEmpty() || !text.at(0).isPrint())
            return 0;
        code = text.at(0).unicode();
    } else if (mods & Qt::ShiftModifier) {
        code |= KEY_SHIFT;
    }
    if (mods & Qt::ControlModifier)
        code |= KEY_CTRL;
    return code;
}

void watchInput(QWidget *widget, int panel, int control)
{
    if (!widget)
        return;
    // The widget is the watcher's parent, so the watcher is deleted along with it.
    auto *watcher = new InputWatcher(widget, panel, control, widget);
    widget->installEventFilter(watcher);
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
        area->viewport()->installEventFilter(watcher);
}

// Writes *out only on success; dimmed, hidden and indicator controls are refused with
// UIE_BAD_ARGUMENT.
int operableCheck(int panel, int control, Control **out)
{
    Control *c;
    if (int rc = lookUpControl(panel, control, &c))
        return rc;
    if (c->dimmed || !c->visible || c->mode == CtrlMode::Indicator)
        return UIE_BAD_ARGUMENT;
    *out = c;
    return 0;
}

} // namespace ui::qt

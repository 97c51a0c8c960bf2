// Controls: building their widgets from the definitions, values, attributes, operator
// input, timers and the scroll-bar kit.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValidator>

#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/qt/toolkit_state.h"

namespace ui::qt {

// Turns control definitions into Qt widgets and keeps the Control records and the widgets in step.
// buildControl copies a definition into its record, buildWidget creates the widget and connects
// its signals, and showAttributes and showValue push the record to the screen with signals
// blocked. In the other direction, operator actions arrive through those signals and InputWatcher,
// update the record and leave through fireControl. Handlers hold panel and control numbers and
// look the record up anew, since a callback may discard the control. keyTakenByControl points at
// the last key press seen by a control's widget and owns nothing.
const QEvent *keyTakenByControl = nullptr;

namespace {

// Least distance in pixels between the top of a plain caption and the top of its control; see
// placeControl.
constexpr int captionHeight = 16;

// Integer and floating numerics alike; hexadecimal display for register fields, over the
// whole 32-bit unsigned range that an int spin box could not hold.
class NumericBox : public QDoubleSpinBox {
public:
    using QDoubleSpinBox::QDoubleSpinBox;
    // Changing the base leaves the number as it is, so the text is also written straight into the
    // line edit. showAttributes calls this after setting decimals and range, since both can alter
    // the value.
    void setHex(bool on)
    {
        hex_ = on;
        setValue(value()); // redraw the text in the new base
        lineEdit()->setText(textFromValue(value()));
    }

protected:
    // Hexadecimal text is made from the rounded value, so 255.0 shows as FF. The 64-bit integer
    // has room for the whole unsigned 32-bit range.
    QString textFromValue(double v) const override
    {
        if (hex_)
            return QString::number(static_cast<qlonglong>(std::llround(v)), 16).toUpper();
        return QDoubleSpinBox::textFromValue(v);
    }
    // Reads the text back in the base textFromValue wrote it in: 1F gives 31. Text that does not
    // parse keeps the current value instead of falling to 0.
    double valueFromText(const QString &text) const override
    {
        if (!hex_)
            return QDoubleSpinBox::valueFromText(text);
        bool ok = false;
        const qlonglong v = text.trimmed().toLongLong(&ok, 16);
        return ok ? static_cast<double>(v) : value();
    }
    // Decides which typed text may stand. An empty field or a lone minus sign has to be
    // Intermediate, otherwise the operator could not clear the field and start again.
    QValidator::State validate(QString &text, int &pos) const override
    {
        if (!hex_)
            return QDoubleSpinBox::validate(text, pos);
        const QString t = text.trimmed();
        if (t.isEmpty() || t == QLatin1String("-"))
            return QValidator::Intermediate;
        bool ok = false;
        const qlonglong v = t.toLongLong(&ok, 16);
        if (!ok)
            return QValidator::Invalid;
        // A number outside the range stays Intermediate so that it can still be edited. With a
        // range of 0 to 255, 1FF is 511 and does not count as finished, while the letter G fails
        // to parse and is refused.
        return v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
    }

private:
    bool hex_ = false;
};

// Draws a lamp as a filled ellipse in the colour of its state. It keeps only the control's numbers
// and looks the record up at each paint, so showValue merely has to call update(), and a lamp
// whose control has been discarded draws nothing.
class LampWidget : public QWidget {
public:
    LampWidget(Control &control, QWidget *parent)
        : QWidget(parent), panel_(control.panel), id_(control.id)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        Control *c = findControl(panel_, id_);
        if (!c)
            return;
        // A negative colour counts as not set and gives way to a built-in one.
        const int on = c->backColour >= 0 ? c->backColour : COLOUR_GREEN;
        const int off = c->offColour >= 0 ? c->offColour : 0x305030;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(toQColor(c->value != 0 ? on : off));
        // An ellipse outlined with a pen one pixel wide reaches one pixel past its rectangle, so
        // the rectangle is made smaller on the right and at the bottom to keep the outline inside
        // the widget.
        painter.drawEllipse(rect().adjusted(0, 0, -1, -1));
    }

private:
    int panel_, id_;
};

// Reports key presses and mouse clicks of a control's widget to its callback.
class InputWatcher : public QObject {
public:
    InputWatcher(QWidget *control, int panel, int id, QObject *parent)
        : QObject(parent), control_(control), panel_(panel), id_(id)
    {
    }

protected:
    // Returns false in every case, so the widget still handles the event after the callbacks have
    // run. Its own signals, such as clicked, come in addition to the events reported here.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            // A key without a code, such as a modifier pressed alone, gives 0: the event is still
            // marked as the control's, but no callback is fired.
            const int key = uiKeyCode(static_cast<QKeyEvent *>(event));
            // A key the widget ignores travels on to the panel; it was the control's.
            keyTakenByControl = event;
            if (key != 0)
                fireControl(panel_, id_, EVENT_KEYPRESS, key, 0);
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            QPoint pos = mouse->position().toPoint();
            // In a scroll area the event comes from the viewport, whose origin can differ from the
            // control's, so the position is converted. control_ is a QPointer and turns null once
            // the widget is gone.
            if (auto *w = qobject_cast<QWidget *>(watched); w && control_ && w != control_)
                pos = w->mapTo(control_, pos);
            Control *c = findControl(panel_, id_);
            if (!c)
                break;
            // Stored before the callbacks run, so that relativeMousePos called from one of them
            // gives the position of this very click.
            c->mouseY = pos.y();
            c->mouseX = pos.x();
            // Canvases and pictures have no clicked signal connected, so releasing the left button
            // on them produces the commit. The kind is read now because c may no longer be valid
            // after a callback.
            const bool commits = c->kind == CtrlKind::Canvas || c->kind == CtrlKind::Picture;
            if (event->type() == QEvent::MouseButtonPress) {
                // The event data carries the vertical position first, then the horizontal one.
                fireControl(panel_, id_,
                            mouse->button() == Qt::RightButton ? EVENT_RIGHT_CLICK
                                                               : EVENT_LEFT_CLICK,
                            pos.y(), pos.x());
            } else if (event->type() == QEvent::MouseButtonDblClick) {
                fireControl(panel_, id_, EVENT_LEFT_DOUBLE_CLICK, pos.y(), pos.x());
            } else if (mouse->button() == Qt::LeftButton) {
                fireControl(panel_, id_, EVENT_LEFT_CLICK_UP, pos.y(), pos.x());
                // The callback for the release may have discarded the control, dimmed it or
                // changed its mode, so it is looked up afresh before the commit is decided.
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
};

// Kinds that get a separate QLabel for their label. The others show it on their own face, as
// buttons and group boxes do, or have no caption.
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

// Kinds whose state is an index into items, kept in current, and not a number in value. setInt and
// getInt translate between that index and the value of the item.
bool hasItems(CtrlKind kind)
{
    return kind == CtrlKind::Ring || kind == CtrlKind::ListBox || kind == CtrlKind::RadioGroup;
}

// Kinds with a range: clampValue keeps their value between the limits, and setAttr accepts limits
// and increment for these alone.
bool isNumericKind(CtrlKind kind)
{
    return kind == CtrlKind::Numeric || kind == CtrlKind::Slide || kind == CtrlKind::ScrollBar;
}

// Switches always, toggle buttons with an off and an on text, show the text of their state.
bool showsStateTexts(const Control &c)
{
    return c.kind == CtrlKind::BinarySwitch ||
           (c.kind == CtrlKind::ToggleButton && c.items.size() >= 2);
}

// The second item is the on state and the first the off state. A switch whose items have the
// values 10 and 20 therefore holds 10 or 20; with fewer than two items it holds 0 or 1.
int switchOnValue(const Control &c)
{
    return c.items.size() >= 2 ? c.items[1].value : 1;
}

int switchOffValue(const Control &c)
{
    return c.items.size() >= 2 ? c.items[0].value : 0;
}

// Needs minValue <= maxValue, as std::clamp does; setAttr swaps crossed limits and setLimits
// refuses them to keep that true. NaN would pass through the clamp, so it becomes the minimum
// first. In an integer control from 0 to 10, 3.6 gives 4 and 12.3 gives 10.
double clampValue(const Control &c, double v)
{
    if (std::isnan(v))
        v = c.minValue;
    v = std::clamp(v, c.minValue, c.maxValue);
    if (!c.isDouble)
        v = std::round(v);
    return v;
}

// Rounds to the nearest int and saturates at both ends, since a double beyond the int range has no
// int to convert to: 2.6 gives 3 and 3000000000.0 gives INT_MAX.
int toInt(double v)
{
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(std::lround(v));
}

// A numeric whose range goes past INT_MAX from 0 holds 32-bit unsigned values (register
// fields): its int value is the bit pattern, as the system passes it to the hardware.
bool unsignedRange(const Control &c)
{
    // Limits of 0 and 4294967295 qualify. Limits of 0 and 100, or a minimum of -1, do not, and
    // such a numeric is treated as plain signed.
    return c.kind == CtrlKind::Numeric && c.minValue >= 0 && c.maxValue > 2147483647.0;
}

// Common path for a value changed by the operator. The record is updated first, so that callbacks
// read the new value; then the change and the commit are reported. The change callback may discard
// the control, hence the second lookup.
void operatorValue(int panel, int id, double v)
{
    Control *c = findControl(panel, id);
    if (!c)
        return;
    c->value = v;
    fireControl(panel, id, EVENT_VAL_CHANGED, 0, 0);
    if (findControl(panel, id))
        fireControl(panel, id, EVENT_COMMIT, 0, 0);
}

// The same sequence for kinds with items. An index outside the items, such as -1 for no selection,
// is dropped without an event.
void operatorIndex(int panel, int id, int index)
{
    Control *c = findControl(panel, id);
    if (!c || index < 0 || index >= static_cast<int>(c->items.size()))
        return;
    c->current = index;
    fireControl(panel, id, EVENT_VAL_CHANGED, 0, 0);
    if (findControl(panel, id))
        fireControl(panel, id, EVENT_COMMIT, 0, 0);
}

// Translates Qt's slider actions to the kit's scroll codes. Dragging and jumps to either end have
// no case of their own and are reported as SCROLL_THUMB.
int scrollCodeOf(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return SCROLL_LINE_UP;
    case QAbstractSlider::SliderSingleStepAdd:
        return SCROLL_LINE_DOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SCROLL_PAGE_UP;
    case QAbstractSlider::SliderPageStepAdd:
        return SCROLL_PAGE_DOWN;
    default:
        return SCROLL_THUMB;
    }
}

// Runs when a timer is built and after its attributes are set. Starting a running QTimer begins
// its period anew, so setting an attribute also puts off the next tick.
void startOrStopTimer(Control &c)
{
    if (!c.timer)
        return;
    // Seconds become milliseconds, at least 1: 0.25 gives 250, while 0.0002 rounds to 0 and is
    // raised to 1. With an interval of 0 a QTimer would fire on each pass of the event loop.
    c.timer->setInterval(std::max(1, static_cast<int>(std::lround(c.interval * 1000.0))));
    // Under test, timers tick only when the test asks (testing::tickTimer).
    if (c.enabled && !testModeOn() && !rt().quit)
        c.timer->start();
    else
        c.timer->stop();
}

// The QTimer is a child of the panel's window and is deleted with it. The lambda keeps the numbers
// and not the Control, so a late tick finds no record and does nothing.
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

// Creates the widget for the control's kind and connects its signals; label, value and colours
// follow in showAttributes. Returns null for a timer. The connections use the widget as their
// context, so Qt drops them together with it.
QWidget *buildWidget(Panel &p, Control &c)
{
    QWidget *parent = p.client;
    const int panel = c.panel, id = c.id;
    switch (c.kind) {
    case CtrlKind::CommandButton: {
        auto *b = new QPushButton(parent);
        QObject::connect(b, &QPushButton::clicked, b,
                         [panel, id] { fireControl(panel, id, EVENT_COMMIT, 0, 0); });
        return b;
    }
    case CtrlKind::ToggleButton:
    case CtrlKind::BinarySwitch: {
        auto *b = new QPushButton(parent);
        b->setCheckable(true);
        // setChecked does not emit clicked, so showValue can set the button without coming back
        // here.
        QObject::connect(b, &QPushButton::clicked, b, [panel, id](bool on) {
            Control *t = findControl(panel, id);
            if (!t)
                return;
            const double v = t->kind == CtrlKind::BinarySwitch
                                 ? (on ? switchOnValue(*t) : switchOffValue(*t))
                                 : (on ? 1 : 0);
            // The face names the new state before the callbacks run (they may change it).
            t->value = v;
            showValue(*t);
            operatorValue(panel, id, v);
        });
        return b;
    }
    case CtrlKind::CheckBox: {
        auto *b = new QCheckBox(parent);
        QObject::connect(b, &QCheckBox::clicked, b,
                         [panel, id](bool on) { operatorValue(panel, id, on ? 1 : 0); });
        return b;
    }
    case CtrlKind::RadioGroup: {
        auto *box = new QGroupBox(parent);
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(4, 2, 4, 2);
        layout->setSpacing(0);
        // showValue creates the radio buttons and gives them their item index as id, which
        // idClicked hands back here. It finds the group by the object name, so the name has to be
        // the same in both places.
        auto *group = new QButtonGroup(box);
        group->setObjectName(QStringLiteral("radios"));
        QObject::connect(group, &QButtonGroup::idClicked, box,
                         [panel, id](int index) { operatorIndex(panel, id, index); });
        return box;
    }
    case CtrlKind::Numeric: {
        auto *spin = new NumericBox(parent);
        // Values set by the program do not arrive here, because showValue and showAttributes block
        // the spin box's signals. clampValue also rounds the entry in an integer control.
        QObject::connect(spin, &QDoubleSpinBox::valueChanged, spin, [panel, id](double v) {
            Control *t = findControl(panel, id);
            if (t)
                operatorValue(panel, id, clampValue(*t, v));
        });
        // One event per finished entry, not per keystroke.
        spin->setKeyboardTracking(false);
        return spin;
    }
    case CtrlKind::Ring: {
        auto *combo = new QComboBox(parent);
        // activated also comes when the operator picks the item already shown; comparing with
        // current keeps that from counting as a change.
        QObject::connect(combo, &QComboBox::activated, combo, [panel, id](int index) {
            Control *t = findControl(panel, id);
            if (t && index != t->current)
                operatorIndex(panel, id, index);
        });
        return combo;
    }
    case CtrlKind::String: {
        auto *edit = new QLineEdit(parent);
        // editingFinished can come on Enter and again when the focus leaves. Comparing with the
        // stored text makes sure that one edit is reported once.
        QObject::connect(edit, &QLineEdit::editingFinished, edit, [panel, id, edit] {
            Control *t = findControl(panel, id);
            if (!t || t->text == us(edit->text()))
                return;
            t->text = us(edit->text());
            fireControl(panel, id, EVENT_VAL_CHANGED, 0, 0);
            if (findControl(panel, id))
                fireControl(panel, id, EVENT_COMMIT, 0, 0);
        });
        return edit;
    }
    case CtrlKind::TextMessage: {
        auto *label = new QLabel(parent);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return label;
    }
    case CtrlKind::TextBox: {
        auto *edit = new QPlainTextEdit(parent);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        // Relayouts also report textChanged; only a changed text is the operator's edit.
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [panel, id, edit] {
            Control *t = findControl(panel, id);
            const std::string now = us(edit->toPlainText());
            if (!t || t->text == now)
                return;
            t->text = now;
            // A text box reports changes as they are typed and sends no commit from here, unlike
            // the single-line edit above.
            fireControl(panel, id, EVENT_VAL_CHANGED, 0, 0);
        });
        // The vertical bar of a QPlainTextEdit counts lines and not pixels, so its value serves
        // directly as the first visible line.
        QObject::connect(edit->verticalScrollBar(), &QScrollBar::valueChanged, edit,
                         [panel, id](int v) {
                             if (Control *t = findControl(panel, id))
                                 t->firstVisible = v;
                         });
        return edit;
    }
    case CtrlKind::Lamp:
        return new LampWidget(c, parent);
    case CtrlKind::ListBox:
        return buildListBox(c, parent);
    case CtrlKind::Tree:
        return buildTree(c, parent);
    case CtrlKind::Table:
        return buildTable(c, parent);
    case CtrlKind::Canvas:
        return buildCanvas(c, parent);
    case CtrlKind::Picture: {
        auto *label = new QLabel(parent);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case CtrlKind::Slide: {
        // The orientation follows the shape the control has when it is built; a size set later
        // does not turn the slider.
        auto *slider = new QSlider(c.width >= c.height ? Qt::Horizontal : Qt::Vertical, parent);
        // QSlider tracks its handle by default, so a drag reports a change and a commit for each
        // new value on the way.
        QObject::connect(slider, &QSlider::valueChanged, slider, [panel, id](int v) {
            Control *t = findControl(panel, id);
            if (t)
                operatorValue(panel, id, clampValue(*t, v));
        });
        return slider;
    }
    case CtrlKind::ScrollBar: {
        auto *bar = new QScrollBar(c.def.horizontal ? Qt::Horizontal : Qt::Vertical, parent);
        // When actionTriggered arrives, the slider position has moved but value() has not followed
        // yet, so the position is read. A scroll bar passes the scroll code and the new position
        // with its change event and sends no commit.
        QObject::connect(bar, &QScrollBar::actionTriggered, bar, [panel, id, bar](int action) {
            Control *t = findControl(panel, id);
            if (!t || action == QAbstractSlider::SliderNoAction)
                return;
            t->value = bar->sliderPosition();
            fireControl(panel, id, EVENT_VAL_CHANGED, scrollCodeOf(action),
                        static_cast<int>(t->value));
        });
        // The end of a drag has a code of its own, which lets a callback tell it from the moves
        // before it.
        QObject::connect(bar, &QScrollBar::sliderReleased, bar, [panel, id, bar] {
            Control *t = findControl(panel, id);
            if (!t)
                return;
            t->value = bar->sliderPosition();
            fireControl(panel, id, EVENT_VAL_CHANGED, SCROLL_THUMB_RELEASED,
                        static_cast<int>(t->value));
        });
        return bar;
    }
    case CtrlKind::Decoration: {
        auto *frame = new QFrame(parent);
        frame->setFrameShape(QFrame::Box);
        frame->setFrameShadow(QFrame::Sunken);
        // Puts the frame beneath its siblings, so that it does not cover controls standing inside
        // it.
        frame->lower();
        return frame;
    }
    case CtrlKind::Timer:
        return nullptr;
    }
    return nullptr;
}

// Starts from the widget's current palette and replaces single roles, so what the style defines
// for the other roles stays.
void applyColours(Control &c)
{
    QWidget *w = c.widget;
    if (!w)
        return;
    QPalette palette = w->palette();
    const QColor text = toQColor(c.textColour);
    // Live controls only: a dimmed control keeps the style's dimmed text, so that it looks
    // dimmed.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
    }
    // A negative background leaves the style's colours alone. For a lamp backColour is the lit
    // colour that LampWidget paints with, so it must not fill the widget's rectangle.
    if (c.backColour >= 0 && c.kind != CtrlKind::Lamp && c.kind != CtrlKind::Canvas) {
        const QColor back = toQColor(c.backColour);
        palette.setColor(QPalette::Base, back);
        palette.setColor(QPalette::Button, back);
        palette.setColor(QPalette::Window, back);
        w->setAutoFillBackground(true);
    }
    w->setPalette(palette);
    QFont font = c.def.fixedPitch ? fixedPitchFont() : w->font();
    font.setBold(c.bold);
    w->setFont(font);
    if (c.caption) {
        QPalette cp = c.caption->palette();
        cp.setColor(QPalette::Active, QPalette::WindowText, text);
        cp.setColor(QPalette::Inactive, QPalette::WindowText, text);
        c.caption->setPalette(cp);
        if (c.def.fixedPitch) {
            QFont header = fixedPitchFont();
            header.setBold(true);
            // The spacing is a percentage, where 100 keeps the font's own spacing.
            header.setLetterSpacing(QFont::PercentageSpacing, c.def.captionSpacing);
            c.caption->setFont(header);
        }
    }
}

// Lets an indicator show its value while refusing operator input. Widgets with a read-only state
// use it and simple ones ignore the mouse; scroll areas without a branch of their own, such as the
// list, are left unchanged.
void applyMode(Control &c)
{
    QWidget *w = c.widget;
    if (!w)
        return;
    const bool indicator = c.mode == CtrlMode::Indicator;
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(w)) {
        spin->setReadOnly(indicator);
        spin->setButtonSymbols(indicator ? QAbstractSpinBox::NoButtons
                                         : QAbstractSpinBox::UpDownArrows);
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        edit->setReadOnly(indicator);
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(w)) {
        text->setReadOnly(indicator);
    } else if (auto *table = qobject_cast<QTableWidget *>(w)) {
        table->setEditTriggers(indicator ? QAbstractItemView::NoEditTriggers
                                         : QAbstractItemView::AllEditTriggers);
    } else if (qobject_cast<QAbstractScrollArea *>(w) == nullptr) {
        // Buttons, rings, switches, lamps: shown as they are but not operable.
        w->setAttribute(Qt::WA_TransparentForMouseEvents, indicator);
        // Ignoring the mouse would still leave the keyboard, as a focused button can be pressed
        // with the space bar. An indicator therefore takes no focus either.
        w->setFocusPolicy(indicator ? Qt::NoFocus : Qt::StrongFocus);
    }
}

// Puts the label where the kind shows it: on the face, in the group's title or in the separate
// caption.
void showLabel(Control &c)
{
    QWidget *w = c.widget;
    if (!w)
        return;
    const QString text = qs(c.label);
    if (auto *b = qobject_cast<QPushButton *>(w)) {
        // Buttons with state texts get their text from showValue; writing the label here would
        // overwrite the name of the state.
        if (!showsStateTexts(c))
            b->setText(text);
    } else if (auto *box = qobject_cast<QCheckBox *>(w)) {
        box->setText(text);
    } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
        group->setTitle(text);
    }
    if (c.caption) {
        c.caption->setText(text);
        placeControl(c); // a caption of another number of lines stands elsewhere
    }
}

} // namespace

// Gives a named key code or the character itself, with modifier bits added, or 0 if there is
// nothing to report. Shift is added to named keys only, because a character already shows it:
// Shift with the A key gives a capital A instead of a small one.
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

// Mouse events in a scroll area go to its viewport, so the filter is installed there as well. The
// watcher is a child of the widget and is deleted with it.
void watchInput(QWidget *widget, int panel, int control)
{
    if (!widget)
        return;
    auto *watcher = new InputWatcher(widget, panel, control, widget);
    widget->installEventFilter(watcher);
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
        area->viewport()->installEventFilter(watcher);
}

// Applies the record's geometry to the widget and puts the caption in its place. A canvas also has
// an image, which has to follow the new size.
void placeControl(Control &c)
{
    if (c.widget) {
        c.widget->setGeometry(c.left, c.top, std::max(0, c.width), std::max(0, c.height));
        if (c.kind == CtrlKind::Canvas)
            resizeCanvasImage(c);
    }
    if (c.caption) {
        // The size comes first, since the positions below depend on the caption's height. For a
        // control at top 100, a plain caption 14 high goes to 84, and one 30 high goes to 70.
        c.caption->adjustSize();
        // A lamp has its caption to the right, 4 pixels away and centred on its height: with a
        // lamp 20 high at top 100, a caption 14 high goes to 103.
        if (c.kind == CtrlKind::Lamp)
            c.caption->move(c.left + c.width + 4, c.top + (c.height - c.caption->height()) / 2);
        else if (c.def.fixedPitch)
            c.caption->move(c.left + listTextIndent(c), c.top - c.caption->height());
        else
            // A caption of several lines ends where a one-line caption ends, above the control.
            c.caption->move(c.left, c.top - std::max(captionHeight, c.caption->height()));
    }
}

// Brings the whole widget into line with the record; most setters change fields and then call this
// instead of touching the widget. For a timer only the QTimer has to be set up again.
void showAttributes(Control &c)
{
    if (c.kind == CtrlKind::Timer) {
        startOrStopTimer(c);
        return;
    }
    if (!c.widget)
        return;
    // Changing decimals or range can change the widget's own value; unblocked, that would reach
    // operatorValue and look like operator input.
    QSignalBlocker block(c.widget);
    showLabel(c);
    applyColours(c);
    placeControl(c); // after the caption has its text and font, which give its size
    applyMode(c);
    c.widget->setEnabled(!c.dimmed);
    c.widget->setVisible(c.visible);
    if (c.caption) {
        c.caption->setEnabled(!c.dimmed);
        c.caption->setVisible(c.visible && !c.label.empty());
    }
    if (c.kind == CtrlKind::Numeric) {
        auto *spin = static_cast<NumericBox *>(c.widget.data());
        // Decimals go before the range, because QDoubleSpinBox rounds its limits to the decimals
        // in force. Hexadecimal fields hold whole numbers and get 0 decimals whatever the
        // precision.
        spin->setDecimals(c.isDouble && !c.hex ? std::clamp(c.precision, 0, 15) : 0);
        spin->setRange(c.minValue, c.maxValue);
        spin->setSingleStep(c.increment);
        spin->setHex(c.hex);
    } else if (auto *slider = qobject_cast<QAbstractSlider *>(c.widget)) {
        // Qt's sliders work in ints, so the limits are rounded and saturated. An increment of 0.25
        // rounds to 0 and is raised to 1, otherwise a single step would not move the handle.
        slider->setRange(toInt(c.minValue), toInt(c.maxValue));
        slider->setSingleStep(std::max(1, toInt(c.increment)));
        slider->setPageStep(std::max(1, c.pageSize));
    }
    // The record's value is written after the range, since the calls above may have made the
    // widget clip or round what it held.
    showValue(c);
    c.widget->update();
}

// Shows the record's value, text or selection in the widget without raising events. Kinds that
// fall to the default are not refreshed here; a text box, for one, is written directly by
// buildControl and setText.
void showValue(Control &c)
{
    QWidget *w = c.widget;
    if (!w)
        return;
    QSignalBlocker block(w);
    switch (c.kind) {
    case CtrlKind::ToggleButton: {
        auto *b = static_cast<QPushButton *>(w);
        b->setChecked(c.value != 0);
        if (showsStateTexts(c))
            b->setText(qs(c.items[c.value != 0 ? 1 : 0].label)); // off text, on text
        break;
    }
    case CtrlKind::BinarySwitch: {
        auto *b = static_cast<QPushButton *>(w);
        // Only the on value shows the switch as on; anything else shows it as off.
        const bool on = toInt(c.value) == switchOnValue(c);
        b->setChecked(on);
        if (c.items.size() >= 2)
            b->setText(qs(c.items[on ? 1 : 0].label));
        else
            b->setText(qs(c.label));
        break;
    }
    case CtrlKind::CheckBox:
        static_cast<QCheckBox *>(w)->setChecked(c.value != 0);
        break;
    case CtrlKind::RadioGroup: {
        auto *group = w->findChild<QButtonGroup *>(QStringLiteral("radios"));
        // The button group is an object of its own, so blocking the box does not block its
        // signals.
        QSignalBlocker blockGroup(group);
        const auto buttons = group->buttons();
        // Buttons are made anew only when the number of items has changed; otherwise they are
        // renamed below. Old buttons are hidden at once, because deleteLater leaves them alive
        // until the event loop runs again.
        if (buttons.size() != static_cast<qsizetype>(c.items.size())) {
            for (auto *b : buttons) {
                group->removeButton(b);
                b->hide();
                b->deleteLater();
            }
            for (size_t i = 0; i < c.items.size(); ++i) {
                auto *radio = new QRadioButton(qs(c.items[i].label), w);
                group->addButton(radio, static_cast<int>(i));
                w->layout()->addWidget(radio);
            }
        }
        for (size_t i = 0; i < c.items.size(); ++i) {
            auto *b = group->button(static_cast<int>(i));
            b->setText(qs(c.items[i].label));
            b->setChecked(static_cast<int>(i) == c.current);
        }
        break;
    }
    case CtrlKind::Numeric:
        static_cast<NumericBox *>(w)->setValue(c.value);
        break;
    case CtrlKind::Ring: {
        auto *combo = static_cast<QComboBox *>(w);
        // With the same number of items the texts are changed in place instead of building the
        // list again. A current of -1 afterwards leaves nothing selected.
        if (combo->count() != static_cast<int>(c.items.size())) {
            combo->clear();
            for (const auto &item : c.items)
                combo->addItem(qs(item.label));
        } else {
            for (size_t i = 0; i < c.items.size(); ++i)
                combo->setItemText(static_cast<int>(i), qs(c.items[i].label));
        }
        combo->setCurrentIndex(c.current);
        break;
    }
    case CtrlKind::String:
        static_cast<QLineEdit *>(w)->setText(qs(c.text));
        break;
    case CtrlKind::TextMessage:
        static_cast<QLabel *>(w)->setText(qs(c.text));
        break;
    case CtrlKind::Lamp:
    case CtrlKind::Canvas:
        w->update();
        break;
    case CtrlKind::ListBox:
        showListBox(c);
        break;
    case CtrlKind::Picture:
        static_cast<QLabel *>(w)->setPixmap(c.pixmap);
        break;
    case CtrlKind::Slide:
    case CtrlKind::ScrollBar:
        static_cast<QAbstractSlider *>(w)->setValue(toInt(c.value));
        break;
    default:
        break;
    }
}

// Fills the record from its definition, creates the widget or timer and shows the result. id and
// panel must be set beforehand, since the connected handlers find the control by them.
// callbackData is not touched; duplicateCtrl and createScrollBar set it afterwards.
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
    c.checkMarks = d.checkMarks;
    c.interval = d.interval;
    c.enabled = d.enabled;
    // A scroll bar starts with a range from 0; a negative maximum in the definition leaves it the
    // single position 0.
    if (c.kind == CtrlKind::ScrollBar) {
        c.minValue = 0;
        c.maxValue = std::max(0, d.scrollMaximum);
    } else if (c.kind == CtrlKind::Slide && d.minValue <= -2147483648.0) {
        // A slide whose minimum lies at the bottom of the int range or below gets 0 to 100 instead
        // of its own limits.
        c.minValue = 0;
        c.maxValue = 100;
    }
    c.items.clear();
    for (const auto &item : d.items)
        c.items.push_back({item.label, item.value, false});
    // A text message may carry its wording in text or in label. text wins if it is not empty, and
    // afterwards both fields hold the same string.
    c.text = d.kind == CtrlKind::TextMessage && d.text.empty() ? d.label : d.text;
    if (c.kind == CtrlKind::TextMessage)
        c.label = c.text;
    // The definition's value picks an item by the item's value, not by its position. Without a
    // match the first item is current; without items current is -1.
    if (hasItems(c.kind)) {
        c.current = c.items.empty() ? -1 : 0;
        for (size_t i = 0; i < c.items.size(); ++i)
            if (c.items[i].value == toInt(d.value))
                c.current = static_cast<int>(i);
    } else if (c.kind == CtrlKind::BinarySwitch) {
        // Any value other than the on value starts the switch as off, so the record holds one of
        // its two state values from the beginning.
        c.value = toInt(d.value) == switchOnValue(c) ? switchOnValue(c) : switchOffValue(c);
    } else if (isNumericKind(c.kind)) {
        // The limits have to be final by now, because the clamp uses them.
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
    c.widget = buildWidget(p, c);
    if (!c.widget)
        return;
    if (hasCaption(c.kind))
        c.caption = new QLabel(p.client);
    // showValue does not write text boxes, so the first text is set here. c.text is filled
    // already, and the textChanged handler compares the new content with it.
    if (c.kind == CtrlKind::TextBox)
        static_cast<QPlainTextEdit *>(c.widget.data())->setPlainText(qs(c.text));
    watchInput(c.widget, c.panel, c.id);
    // Clicks on a control are the control's, not the panel's as well.
    c.widget->setAttribute(Qt::WA_NoMousePropagation);
    showAttributes(c);
}

// This can run inside a callback raised by the very widget or timer being removed, so deletion
// waits for the event loop; deleting at once would destroy the object in the middle of its own
// signal. Hiding takes it off the panel immediately.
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

// Succeeds only if an operator could use the control at this moment: hidden, dimmed and indicator
// controls give UIE_BAD_ARGUMENT. *out is written on success only.
int operableCheck(int panel, int control, Control **out)
{
    if (!findPanel(panel))
        return UIE_NO_SUCH_PANEL;
    Control *c = findControl(panel, control);
    if (!c)
        return UIE_NO_SUCH_CONTROL;
    if (c->dimmed || !c->visible || c->mode == CtrlMode::Indicator)
        return UIE_BAD_ARGUMENT;
    *out = c;
    return 0;
}

} // namespace ui::qt

namespace ui {

using namespace ui::qt;

namespace {

// Common opening of the setters, which tells a missing panel from a missing control. After any
// result but 0 the pointer is unset or null and must not be used.
int lookUp(int panel, int control, Control **out)
{
    if (!findPanel(panel))
        return UIE_NO_SUCH_PANEL;
    *out = findControl(panel, control);
    return *out ? 0 : UIE_NO_SUCH_CONTROL;
}

// Position of the first item with this value, or -1. If several items share a value, the later
// ones are not found this way.
int indexOfValue(const Control &c, int value)
{
    for (size_t i = 0; i < c.items.size(); ++i)
        if (c.items[i].value == value)
            return static_cast<int>(i);
    return -1;
}

} // namespace

// Sets the control on behalf of the program: the widget follows, but no event is fired. For kinds
// with items the argument is an item's value and not its index, and an unknown one changes
// nothing.
int setInt(int panel, int control, int value)
{
    Control *c;
    if (int rc = lookUp(panel, control, &c))
        return rc;
    switch (c->kind) {
    case CtrlKind::Numeric:
    case CtrlKind::Slide:
    case CtrlKind::ScrollBar:
        // In an unsigned field a negative int is taken as its bit pattern: with limits of 0 and
        // 4294967295, -1 is stored as 4294967295. Without the conversion the clamp would raise it
        // to 0.
        c->value = clampValue(
            *c, unsignedRange(*c) ? static_cast<double>(static_cast<uint32_t>(value)) : value);
        break;
    case CtrlKind::ToggleButton:
    case CtrlKind::CheckBox:
    case CtrlKind::Lamp:
        c->value = value != 0 ? 1 : 0;
        break;
    case CtrlKind::BinarySwitch:
        // The off value switches off and other values switch on, so what is stored is one of the
        // two state values.
        c->value = value == switchOffValue(*c) ? switchOffValue(*c) : switchOnValue(*c);
        break;
    case CtrlKind::Ring:
    case CtrlKind::ListBox:
    case CtrlKind::RadioGroup: {
        const int index = indexOfValue(*c, value);
        if (index < 0)
            return UIE_BAD_ARGUMENT;
        c->current = index;
        break;
    }
    default:
        return UIE_WRONG_KIND;
    }
    showValue(*c);
    return 0;
}

// Numerics and slides take the number itself, with its fraction if the control is a double one.
// For other kinds it is rounded and handed to setInt, so 0.4 clears a check box.
int setDouble(int panel, int control, double value)
{
    Control *c;
    if (int rc = lookUp(panel, control, &c))
        return rc;
    if (c->kind == CtrlKind::Numeric || c->kind == CtrlKind::Slide) {
        c->value = clampValue(*c, value);
        showValue(*c);
        return 0;
    }
    // For numerics and slides clampValue has turned NaN into the minimum; the other kinds refuse
    // it.
    if (std::isnan(value))
        return UIE_BAD_ARGUMENT;
    return setInt(panel, control, toInt(value));
}

int setText(int panel, int control, const std::string &text)
{
    Control *c;
    if (int rc = lookUp(panel, control, &c))
        return rc;
    switch (c->kind) {
    case CtrlKind::String:
        c->text = text;
        break;
    case CtrlKind::TextMessage:
        c->text = text;
        c->label = text;
        break;
    case CtrlKind::TextBox: {
        // Keeps textChanged from reporting the program's text as an edit. The case returns by
        // itself, as showValue would do nothing for a text box.
        QSignalBlocker block(c->widget);
        static_cast<QPlainTextEdit *>(c->widget.data())->setPlainText(qs(text));
        c->text = text;
        return 0;
    }
    default:
        return UIE_WRONG_KIND;
    }
    showValue(*c);
    return 0;
}

// A missing control, a text control and an empty selection give 0, the same as a real 0. For kinds
// with items the result is the value of the current item.
int getInt(int panel, int control)
{
    Control *c = findControl(panel, control);
    if (!c)
        return 0;
    switch (c->kind) {
    case CtrlKind::Ring:
    case CtrlKind::ListBox:
    case CtrlKind::RadioGroup:
        return c->current >= 0 && c->current < static_cast<int>(c->items.size())
                   ? c->items[c->current].value
                   : 0;
    case CtrlKind::String:
    case CtrlKind::TextMessage:
    case CtrlKind::TextBox:
        return 0;
    case CtrlKind::Numeric:
        if (unsignedRange(*c))
            return static_cast<int>(static_cast<uint32_t>(std::llround(c->value)));
        return toInt(c->value);
    default:
        return toInt(c->value);
    }
}

// Kinds with items keep their state in current and not in value, so they are read through getInt;
// text controls get its 0.
double getDouble(int panel, int control)
{
    Control *c = findControl(panel, control);
    if (!c)
        return 0.0;
    if (hasItems(c->kind) || c->kind == CtrlKind::String || c->kind == CtrlKind::TextMessage ||
        c->kind == CtrlKind::TextBox)
        return getInt(panel, control);
    return c->value;
}

// A text box is read from its widget, the other kinds from the record. For kinds with items this
// is the label of the current item, or an empty string if none is selected.
std::string getText(int panel, int control)
{
    Control *c = findControl(panel, control);
    if (!c)
        return {};
    switch (c->kind) {
    case CtrlKind::String:
    case CtrlKind::TextMessage:
        return c->text;
    case CtrlKind::TextBox:
        return us(static_cast<QPlainTextEdit *>(c->widget.data())->toPlainText());
    case CtrlKind::Ring:
    case CtrlKind::ListBox:
    case CtrlKind::RadioGroup:
        return c->current >= 0 && c->current < static_cast<int>(c->items.size())
                   ? c->items[c->current].label
                   : std::string();
    default:
        return {};
    }
}

// Returns to the value in the definition and leaves attributes alone. Limits set since then still
// hold: a default of 50 in a numeric now limited to 0 to 20 gives 20.
int resetValue(int panel, int control)
{
    Control *c;
    if (int rc = lookUp(panel, control, &c))
        return rc;
    const ControlDef &d = c->def;
    switch (c->kind) {
    case CtrlKind::String:
    case CtrlKind::TextMessage:
    case CtrlKind::TextBox:
        return setText(panel, control,
                       c->kind == CtrlKind::TextMessage && d.text.empty() ? d.label : d.text);
    case CtrlKind::Ring:
    case CtrlKind::ListBox:
    case CtrlKind::RadioGroup: {
        const int index = indexOfValue(*c, toInt(d.value));
        // If no item has the default value, the first one is taken, or -1 if there are no items.
        c->current = index >= 0 ? index : (c->items.empty() ? -1 : 0);
        showValue(*c);
        return 0;
    }
    case CtrlKind::Numeric:
    case CtrlKind::Slide:
    case CtrlKind::ScrollBar:
        c->value = clampValue(*c, d.value);
        showValue(*c);
        return 0;
    case CtrlKind::ToggleButton:
    case CtrlKind::CheckBox:
    case CtrlKind::Lamp:
    case CtrlKind::BinarySwitch:
        return setInt(panel, control, toInt(d.value));
    case CtrlKind::Canvas:
        return canvasClear(panel, control, Rect{});
    default:
        return 0;
    }
}

// ---- attributes -----------------------------------------------------------------------

int setAttr(int panel, int control, Attr attr, double value)
{
    Control *c;
    if (int rc = lookUp(panel, control, &c))
        return rc;
    if (std::isnan(value))
        return UIE_BAD_ARGUMENT;
    // Whole-number attributes use the rounded and saturated value; limits, increment and interval
    // use the double itself. The cases check before they write, so an error leaves the control as
    // it was.
    const int iv = toInt(value);
    switch (attr) {
    case Attr::Visible:
        c->visible = iv != 0;
        break;
    case Attr::Dimmed:
        c->dimmed = iv != 0;
        break;
    case Attr::Top:
        c->top = iv;
        break;
    case Attr::Left:
        c->left = iv;
        break;
    case Attr::Width:
        if (iv < 0)
            return UIE_BAD_ARGUMENT;
        c->width = iv;
        break;
    case Attr::Height:
        if (iv < 0)
            return UIE_BAD_ARGUMENT;
        c->height = iv;
        break;
    case Attr::TextColour:
        c->textColour = iv;
        break;
    case Attr::BackColour:
        c->backColour = iv;
        break;
    case Attr::OffColour:
        c->offColour = iv;
        break;
    case Attr::TextBold:
        c->bold = iv != 0;
        break;
    case Attr::Mode:
        if (iv < 0 || iv > static_cast<int>(CtrlMode::Validate))
            return UIE_BAD_ARGUMENT;
        c->mode = static_cast<CtrlMode>(iv);
        break;
    case Attr::MinValue:
    case Attr::MaxValue:
        if (!isNumericKind(c->kind))
            return UIE_WRONG_KIND;
        if (attr == Attr::MinValue)
            c->minValue = value;
        else
            c->maxValue = value;
        // Limits are set one at a time, so the new one may cross the other; swapping keeps the
        // order clampValue needs. With limits 0 and 10, a minimum of 20 gives 10 to 20, and a
        // value of 5 then becomes 10.
        if (c->minValue > c->maxValue)
            std::swap(c->minValue, c->maxValue);
        c->value = clampValue(*c, c->value);
        break;
    case Attr::Increment:
        if (!isNumericKind(c->kind))
            return UIE_WRONG_KIND;
        if (value <= 0)
            return UIE_BAD_ARGUMENT;
        c->increment = value;
        break;
    case Attr::Precision:
        if (c->kind != CtrlKind::Numeric)
            return UIE_WRONG_KIND;
        if (iv < 0 || iv > 15)
            return UIE_BAD_ARGUMENT;
        c->precision = iv;
        break;
    case Attr::HexFormat:
        if (c->kind != CtrlKind::Numeric)
            return UIE_WRONG_KIND;
        c->hex = iv != 0;
        break;
    case Attr::Interval:
        if (c->kind != CtrlKind::Timer)
            return UIE_WRONG_KIND;
        if (value <= 0)
            return UIE_BAD_ARGUMENT;
        c->interval = value;
        break;
    case Attr::Enabled:
        if (c->kind != CtrlKind::Timer)
            return UIE_WRONG_KIND;
        c->enabled = iv != 0;
        break;
    case Attr::FirstVisibleLine:
        if (c->kind == CtrlKind::ListBox) {
            c->firstVisible = std::clamp(iv, 0, std::max(0, static_cast<int>(c->items.size()) - 1));
            showListBox(*c);
            return 0;
        }
        if (c->kind == CtrlKind::TextBox) {
            // The bar limits the line to its own range, and its valueChanged handler stores the
            // line reached in firstVisible.
            static_cast<QPlainTextEdit *>(c->widget.data())->verticalScrollBar()->setValue(iv);
            return 0;
        }
        if (c->kind == CtrlKind::Tree) {
            setTreeFirstVisible(*c, iv);
            return 0;
        }
        return UIE_WRONG_KIND;
    case Attr::PageSize:
        if (c->kind != CtrlKind::ScrollBar)
            return UIE_WRONG_KIND;
        c->pageSize = std::max(1, iv);
        break;
    // The label needs the text overload and callback data goes through setCallback; neither can be
    // given as a number.
    case Attr::VisibleLines:
    case Attr::CallbackData:
    case Attr::Label:
        return UIE_BAD_ARGUMENT;
    }
    showAttributes(*c);
    return 0;
}

// A double holds any 32-bit int exactly, so nothing is lost on the way.
int setAttr(int panel, int control, Attr attr, int value)
{
    return setAttr(panel, control, attr, static_cast<double>(value));
}

// Accepts the label only. In a text message the label is also the text on display, so both fields
// change together.
int setAttr(int panel, int control, Attr attr, const std::string &value)
{
    Control *c;
    if (int rc = lookUp(panel, control, &c))
        return rc;
    if (attr != Attr::Label)
        return UIE_BAD_ARGUMENT;
    c->label = value;
    if (c->kind == CtrlKind::TextMessage)
        c->text = value;
    showAttributes(*c);
    return 0;
}

// Gives the attributes that can have a fraction unrounded: an interval of 0.25 comes back as 0.25,
// where getAttrInt rounds it to 0.
double getAttrDouble(int panel, int control, Attr attr)
{
    Control *c = findControl(panel, control);
    if (!c)
        return 0.0;
    switch (attr) {
    case Attr::MinValue:
        return c->minValue;
    case Attr::MaxValue:
        return c->maxValue;
    case Attr::Increment:
        return c->increment;
    case Attr::Interval:
        return c->interval;
    default:
        return getAttrInt(panel, control, attr);
    }
}

// A missing control gives 0, and so do the label and the callback data, which have no int form.
// Limits, increment and interval are rounded and saturated by toInt.
int getAttrInt(int panel, int control, Attr attr)
{
    Control *c = findControl(panel, control);
    if (!c)
        return 0;
    switch (attr) {
    case Attr::Visible:
        return c->visible ? 1 : 0;
    case Attr::Dimmed:
        return c->dimmed ? 1 : 0;
    case Attr::Top:
        return c->top;
    case Attr::Left:
        return c->left;
    case Attr::Width:
        return c->width;
    case Attr::Height:
        return c->height;
    case Attr::TextColour:
        return c->textColour;
    case Attr::BackColour:
        return c->backColour;
    case Attr::OffColour:
        return c->offColour;
    case Attr::TextBold:
        return c->bold ? 1 : 0;
    case Attr::Mode:
        return static_cast<int>(c->mode);
    case Attr::MinValue:
        return toInt(c->minValue);
    case Attr::MaxValue:
        return toInt(c->maxValue);
    case Attr::Increment:
        return toInt(c->increment);
    case Attr::Precision:
        return c->precision;
    case Attr::HexFormat:
        return c->hex ? 1 : 0;
    case Attr::Interval:
        return toInt(c->interval);
    case Attr::Enabled:
        return c->enabled ? 1 : 0;
    case Attr::VisibleLines:
        if (c->kind == CtrlKind::ListBox)
            return listVisibleLines(*c);
        if (c->kind == CtrlKind::TextBox)
            return textBoxVisibleLines(*c);
        return 0;
    case Attr::FirstVisibleLine:
        // For lists and text boxes the line is kept in the record; for a tree it is asked for at
        // the time of the call.
        if (c->kind == CtrlKind::ListBox || c->kind == CtrlKind::TextBox)
            return c->firstVisible;
        if (c->kind == CtrlKind::Tree)
            return treeFirstVisible(*c);
        return 0;
    case Attr::CallbackData:
        return 0;
    case Attr::PageSize:
        return c->pageSize;
    case Attr::Label:
        return 0;
    }
    return 0;
}

// Attributes other than the label come as the decimal text of getAttrInt. A missing control gives
// an empty string and not 0.
std::string getAttrText(int panel, int control, Attr attr)
{
    Control *c = findControl(panel, control);
    if (!c)
        return {};
    if (attr == Attr::Label)
        return c->label;
    return std::to_string(getAttrInt(panel, control, attr));
}

int setVisible(int panel, int control, bool visible)
{
    return setAttr(panel, control, Attr::Visible, visible ? 1 : 0);
}

// Tells the control's own flag, whether or not its panel is on the screen. False for a missing
// control too.
bool isVisible(int panel, int control)
{
    return getAttrInt(panel, control, Attr::Visible) != 0;
}

int setDimmed(int panel, int control, bool dimmed)
{
    return setAttr(panel, control, Attr::Dimmed, dimmed ? 1 : 0);
}

bool isDimmed(int panel, int control)
{
    return getAttrInt(panel, control, Attr::Dimmed) != 0;
}

int setLabel(int panel, int control, const std::string &text)
{
    return setAttr(panel, control, Attr::Label, text);
}

std::string label(int panel, int control)
{
    return getAttrText(panel, control, Attr::Label);
}

// Top comes before left, as height comes before width in setSize. Both change together, so the
// widget is updated once.
int setPos(int panel, int control, int top, int left)
{
    Control *c;
    if (int rc = lookUp(panel, control, &c))
        return rc;
    c->top = top;
    c->left = left;
    showAttributes(*c);
    return 0;
}

int setSize(int panel, int control, int height, int width)
{
    Control *c;
    if (int rc = lookUp(panel, control, &c))
        return rc;
    // Both sides are checked before either is stored, so a refused size changes nothing.
    if (height < 0 || width < 0)
        return UIE_BAD_ARGUMENT;
    c->height = height;
    c->width = width;
    showAttributes(*c);
    return 0;
}

int setMode(int panel, int control, CtrlMode mode)
{
    return setAttr(panel, control, Attr::Mode, static_cast<int>(mode));
}

// Sets both limits in one step. Where the single attributes swap crossed limits, this refuses
// them. The present value is pulled into the new range without an event.
int setLimits(int panel, int control, double minValue, double maxValue)
{
    Control *c;
    if (int rc = lookUp(panel, control, &c))
        return rc;
    if (!isNumericKind(c->kind))
        return UIE_WRONG_KIND;
    if (std::isnan(minValue) || std::isnan(maxValue) || minValue > maxValue)
        return UIE_BAD_ARGUMENT;
    c->minValue = minValue;
    c->maxValue = maxValue;
    c->value = clampValue(*c, c->value);
    showAttributes(*c);
    return 0;
}

// Changes the record only, not the definition. The data pointer is kept as given and is not freed
// here.
int setCallback(int panel, int control, CtrlCallback callback, void *callbackData)
{
    Control *c;
    if (int rc = lookUp(panel, control, &c))
        return rc;
    c->callback = callback;
    c->callbackData = callbackData;
    return 0;
}

// A missing control is reported as Decoration; controlExists tells the two apart.
CtrlKind controlKind(int panel, int control)
{
    Control *c = findControl(panel, control);
    return c ? c->kind : CtrlKind::Decoration;
}

bool controlExists(int panel, int control)
{
    return findControl(panel, control) != nullptr;
}

// A control without a widget, such as a timer, is accepted and nothing happens.
int setFocus(int panel, int control)
{
    Control *c;
    if (int rc = lookUp(panel, control, &c))
        return rc;
    if (c->widget)
        c->widget->setFocus(Qt::OtherFocusReason);
    return 0;
}

// Gives the position InputWatcher recorded at the last mouse button event on the control, not
// where the pointer is now. Either pointer may be null if only one coordinate is wanted.
int relativeMousePos(int panel, int control, int *y, int *x)
{
    Control *c;
    if (int rc = lookUp(panel, control, &c))
        return rc;
    if (y)
        *y = c->mouseY;
    if (x)
        *x = c->mouseX;
    return 0;
}

// Copies a control to a panel, which may be its own, and returns the new id or an error code. The
// copy is built from the source's definition with place, size, label and callback replaced; then
// the source's present state is laid over it.
int duplicateCtrl(int srcPanel, int srcControl, int dstPanel, const std::string &newLabel, int top,
                  int left)
{
    Control *src;
    if (int rc = lookUp(srcPanel, srcControl, &src))
        return rc;
    Panel *dst = findPanel(dstPanel);
    if (!dst)
        return UIE_NO_SUCH_PANEL;
    auto copy = std::make_unique<Control>();
    Control &c = *copy;
    // Ids count upwards and discardCtrl does not give them back, so an old id does not come to
    // mean a newer control.
    c.id = dst->nextControlId++;
    c.panel = dstPanel;
    c.def = src->def;
    c.def.id = c.id;
    c.def.top = top;
    c.def.left = left;
    c.def.width = src->width;
    c.def.height = src->height;
    c.def.label = newLabel;
    // buildControl takes the callback from the definition, while setCallback changes only the
    // record, so the callback in force is put in here.
    c.def.callback.function = src->callback;
    // Set aside before the copy is built; these values later replace the ones buildControl derives
    // from the definition.
    const Control state = [&] {
        Control s;
        s.value = src->value;
        s.text = src->text;
        s.items = src->items;
        s.current = src->current;
        return s;
    }();
    // The map takes ownership before the build, so that the copy can be found by its numbers. c
    // stays valid, because moving the unique_ptr does not move the Control.
    dst->controls[c.id] = std::move(copy);
    buildControl(*dst, c);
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
    c.value = state.value;
    c.text = c.kind == CtrlKind::TextMessage ? newLabel : state.text;
    c.items = state.items;
    c.current = state.current;
    c.pixmap = src->pixmap;
    c.interval = src->interval;
    c.enabled = src->enabled;
    // showValue does not write text boxes, so the content is carried over from widget to widget.
    if (c.kind == CtrlKind::TextBox && src->widget && c.widget)
        static_cast<QPlainTextEdit *>(c.widget.data())
            ->setPlainText(static_cast<QPlainTextEdit *>(src->widget.data())->toPlainText());
    // The rows were built from the definition's items; they show the copied items instead.
    if (auto *list = qobject_cast<QListWidget *>(c.widget.data())) {
        // Clearing can change the current row, which must not pass for a selection by the
        // operator.
        QSignalBlocker block(list);
        list->clear();
    }
    showAttributes(c);
    return c.id;
}

// The widgets go first, because erase destroys the record that leads to them. Pointers to this
// Control are invalid afterwards, which is why code that fires events looks it up again.
int discardCtrl(int panel, int control)
{
    Control *c;
    if (int rc = lookUp(panel, control, &c))
        return rc;
    destroyControlWidgets(*c);
    findPanel(panel)->controls.erase(control);
    return 0;
}

// ---- timers ---------------------------------------------------------------------------

int setTimerInterval(int panel, int control, double seconds)
{
    // Takes seconds above 0, fractions included. A running timer starts a new period.
    return setAttr(panel, control, Attr::Interval, seconds);
}

int setTimerEnabled(int panel, int control, bool enabled)
{
    return setAttr(panel, control, Attr::Enabled, enabled ? 1 : 0);
}

// ---- scroll-bar kit -------------------------------------------------------------------

int createScrollBar(int panel, Orientation orientation, int top, int left, int length,
                    int thickness, CtrlCallback callback, void *callbackData)
{
    Panel *p = findPanel(panel);
    if (!p)
        return UIE_NO_SUCH_PANEL;
    if (length < 0 || thickness < 0)
        return UIE_BAD_ARGUMENT;
    // The bar gets a definition made up on the spot, so that it goes through the same buildControl
    // as the other kinds.
    auto control = std::make_unique<Control>();
    Control &c = *control;
    c.id = p->nextControlId++;
    c.panel = panel;
    c.def.id = c.id;
    c.def.kind = CtrlKind::ScrollBar;
    c.def.horizontal = orientation == Orientation::Horizontal;
    c.def.top = top;
    c.def.left = left;
    // length runs along the bar and thickness across it: a horizontal bar of length 200 and
    // thickness 16 is 200 wide and 16 high.
    c.def.height = c.def.horizontal ? thickness : length;
    c.def.width = c.def.horizontal ? length : thickness;
    c.def.callback.function = callback;
    p->controls[c.id] = std::move(control);
    buildControl(*p, c);
    c.callbackData = callbackData;
    // Puts the bar above its siblings, so that a control it overlaps does not hide it.
    c.widget->raise();
    return c.id;
}

namespace {

// lookUp with a check of the kind. *out is also set for a control of another kind, so the result
// has to be tested before the pointer is used.
int scrollBar(int panel, int control, Control **out)
{
    if (int rc = lookUp(panel, control, out))
        return rc;
    return (*out)->kind == CtrlKind::ScrollBar ? 0 : UIE_WRONG_KIND;
}

} // namespace

// setLimits also pulls the value back if it lies above the new maximum: a bar at 80 goes to 50
// when the maximum becomes 50.
int setScrollMaximum(int panel, int control, int maximum)
{
    Control *c;
    if (int rc = scrollBar(panel, control, &c))
        return rc;
    if (maximum < 0)
        return UIE_BAD_ARGUMENT;
    return setLimits(panel, control, 0, maximum);
}

// Changes the side that runs along the bar and leaves its thickness.
int setScrollLength(int panel, int control, int length)
{
    Control *c;
    if (int rc = scrollBar(panel, control, &c))
        return rc;
    if (length < 0)
        return UIE_BAD_ARGUMENT;
    if (c->def.horizontal)
        c->width = length;
    else
        c->height = length;
    showAttributes(*c);
    return 0;
}

// setInt clamps to the range and fires no event, so a callback can move its own bar without being
// called again for it.
int setScrollValue(int panel, int control, int value)
{
    Control *c;
    if (int rc = scrollBar(panel, control, &c))
        return rc;
    return setInt(panel, control, value);
}

// Gives 0 for a missing control or one of another kind, which is also a valid position.
int scrollValue(int panel, int control)
{
    Control *c;
    if (scrollBar(panel, control, &c))
        return 0;
    return toInt(c->value);
}

int scrollMaximum(int panel, int control)
{
    Control *c;
    if (scrollBar(panel, control, &c))
        return 0;
    return toInt(c->maxValue);
}

} // namespace ui

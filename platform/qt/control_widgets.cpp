// The widget of each kind of control and the signals by which the operator changes its
// value: numeric boxes, buttons and switches, rings, strings, text boxes, lamps, slides and
// scroll bars. Lists, trees, tables and canvases build their own.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <cmath>

#include "platform/qt/controls_private.h"

namespace ui::qt {

// Builds each kind's widget and turns the operator's actions into changes of the model and events
// to the program. buildControlWidget connects the signals but leaves value and appearance to
// showAttributes and showValue, which run with signals blocked so that only the operator's changes
// reach the handlers. A handler looks its control up by panel and id, stores the new value and
// then fires the event, so a callback already reads the new state. The numeric box adds
// hexadecimal entry, while toggles and lamps paint themselves.
void NumericBox::setHex(bool on, int digits)
{
    hex_ = on;
    digits_ = digits;
    setValue(value()); // redraw the text in the new base
    lineEdit()->setText(textFromValue(value()));
}

QString NumericBox::textFromValue(double v) const
{
    // Hexadecimal text is rounded to a whole number and padded on the left: 255 in 4 digits reads
    // 00FF. Longer numbers are not cut.
    if (hex_)
        return QString::number(static_cast<qlonglong>(std::llround(v)), 16)
            .toUpper()
            .rightJustified(digits_, QLatin1Char('0'));
    return QDoubleSpinBox::textFromValue(v);
}

double NumericBox::valueFromText(const QString &text) const
{
    if (!hex_)
        return QDoubleSpinBox::valueFromText(text);
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok, 16);
    // Text that is no hexadecimal number keeps the current value.
    return ok ? static_cast<double>(v) : value();
}

QValidator::State NumericBox::validate(QString &text, int &pos) const
{
    if (!hex_)
        return QDoubleSpinBox::validate(text, pos);
    const QString t = text.trimmed();
    // An empty field or a lone minus is the start of an entry, so typing may go on.
    if (t.isEmpty() || t == QLatin1String("-"))
        return QValidator::Intermediate;
    // No more digits than the maximum has (or the field shows), and nothing above the
    // maximum: more digits could only make it larger.
    const qlonglong most = std::llround(maximum());
    const int allowed = std::max<int>(digits_, QString::number(most, 16).size());
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, 16);
    if (!ok || t.size() > allowed || v > most)
        return QValidator::Invalid;
    // A number below the minimum may still grow with more digits. With 10 to FF and two digits, 1
    // is intermediate, 1F acceptable and 100 invalid.
    return v >= minimum() ? QValidator::Acceptable : QValidator::Intermediate;
}

namespace {

// A toggle button that is on stands out at a glance, even in a strip of 64: pressed in, in
// the on colour, with light text.
class ToggleFace : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // Off or dimmed, the button keeps the style's own look.
        if (!isChecked() || !isEnabled()) {
            QPushButton::paintEvent(event);
            return;
        }
        QPainter painter(this);
        const QRect r = rect().adjusted(0, 0, -1, -1);
        painter.fillRect(r, toQColor(TOGGLE_ON_COLOUR));
        // The sunken bevel: dark above and left, light below and right.
        painter.setPen(toQColor(TOGGLE_ON_SHADOW));
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        // A second dark line one pixel further in makes the upper and left edges two pixels thick.
        painter.drawLine(r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-1, 1));
        painter.drawLine(r.topLeft() + QPoint(1, 1), r.bottomLeft() + QPoint(1, -1));
        painter.setPen(toQColor(TOGGLE_ON_LIGHT));
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
        painter.setPen(toQColor(COLOUR_WHITE));
        painter.setFont(font());
        // Pressed in: the text moves down and right by a pixel.
        painter.drawText(r.adjusted(2, 2, 1, 1), Qt::AlignCenter, text());
    }
};

// Keeps the control's ids and reads the model at each paint, so a change of value or colour needs
// no more than an update() of the widget.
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
        // The back colour serves as the lit colour; a negative colour means none was given and
        // selects the default.
        const int on = c->backColour >= 0 ? c->backColour : COLOUR_GREEN;
        const int off = c->offColour >= 0 ? c->offColour : 0x305030;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(toQColor(c->value != 0 ? on : off));
        // The outline reaches one pixel past the rectangle's size, so a 16 by 16 lamp draws a 15
        // by 15 ellipse to stay inside.
        painter.drawEllipse(rect().adjusted(0, 0, -1, -1));
    }

private:
    int panel_, id_;
};

// Stores the operator's value, then reports the change and the commit. The first callback may
// discard the control, so it is looked up again before the second event and the old pointer is not
// used after the first.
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

// As operatorValue, for kinds that store an item's index; an index outside the items is ignored,
// which also covers -1.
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
    // Dragging and jumps to either end have no code of their own and count as thumb moves.
    default:
        return SCROLL_THUMB;
    }
}

} // namespace

QWidget *buildControlWidget(Panel &p, Control &c)
{
    QWidget *parent = p.client;
    // Handlers capture the ids, not the control: a discarded control is gone at once, while its
    // widget lives until the event loop deletes it.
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
        auto *b =
            c.kind == CtrlKind::ToggleButton ? new ToggleFace(parent) : new QPushButton(parent);
        b->setCheckable(true);
        // clicked comes from the operator's press and not from setChecked, so showing a value does
        // not come back as an event.
        QObject::connect(b, &QPushButton::clicked, b, [panel, id](bool on) {
            Control *t = findControl(panel, id);
            if (!t)
                return;
            // A switch takes its items' values: with 5 for off and 9 for on, switching on gives 9.
            // A toggle button gives 1 or 0.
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
        auto *group = new QButtonGroup(box);
        // showValue finds the group by this name and adds the radio buttons, each with its item's
        // index as id; that id is the index reported below.
        group->setObjectName(QStringLiteral("radios"));
        QObject::connect(group, &QButtonGroup::idClicked, box,
                         [panel, id](int index) { operatorIndex(panel, id, index); });
        return box;
    }
    case CtrlKind::Numeric: {
        auto *spin = new NumericBox(parent);
        // The box reports a double even for a whole-number control; clampValue rounds it and keeps
        // it in the control's range.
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
        QObject::connect(combo, &QComboBox::activated, combo, [panel, id](int index) {
            Control *t = findControl(panel, id);
            // activated also comes when the operator picks the item already shown, which is no
            // change.
            if (t && index != t->current)
                operatorIndex(panel, id, index);
        });
        return combo;
    }
    case CtrlKind::String: {
        auto *edit = new QLineEdit(parent);
        QObject::connect(edit, &QLineEdit::editingFinished, edit, [panel, id, edit] {
            Control *t = findControl(panel, id);
            // editingFinished can come on Enter and again when the focus leaves; comparing with
            // the stored text lets one entry report once.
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
            // A text box reports changes as they are typed and has no commit event.
            fireControl(panel, id, EVENT_VAL_CHANGED, 0, 0);
        });
        QObject::connect(edit->verticalScrollBar(), &QScrollBar::valueChanged, edit,
                         [panel, id](int v) {
                             // Keeps the model's first visible line in step as the box scrolls.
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
        // The shape decides the direction: 200 by 30 lies flat, 30 by 200 stands upright, and a
        // square lies flat. The size must therefore be set before the widget is built.
        auto *slider = new QSlider(c.width >= c.height ? Qt::Horizontal : Qt::Vertical, parent);
        QObject::connect(slider, &QSlider::valueChanged, slider, [panel, id](int v) {
            Control *t = findControl(panel, id);
            if (t)
                operatorValue(panel, id, clampValue(*t, v));
        });
        return slider;
    }
    case CtrlKind::ScrollBar: {
        auto *bar = new QScrollBar(c.def.horizontal ? Qt::Horizontal : Qt::Vertical, parent);
        QObject::connect(bar, &QScrollBar::actionTriggered, bar, [panel, id, bar](int action) {
            Control *t = findControl(panel, id);
            if (!t || action == QAbstractSlider::SliderNoAction)
                return;
            // During actionTriggered the slider position has already moved while value() is still
            // the old one, so the position is read.
            t->value = bar->sliderPosition();
            fireControl(panel, id, EVENT_VAL_CHANGED, scrollCodeOf(action),
                        static_cast<int>(t->value));
        });
        // The end of a drag gets a code of its own, so a program can tell it from the moves before
        // it.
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
        // Put beneath its siblings, so that it does not cover controls it surrounds.
        frame->lower();
        return frame;
    }
    // buildControl handles timers before it gets here; a null result means there is no widget to
    // show.
    case CtrlKind::Timer:
        return nullptr;
    }
    return nullptr;
}

} // namespace ui::qt

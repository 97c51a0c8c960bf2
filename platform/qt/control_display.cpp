// Shows a control's model in its widgets: place, caption, colours, font, mode and value.
// Programmatic changes come through here with the widget's signals blocked.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTableView>

#include <cmath>

#include "platform/qt/controls_private.h"

namespace ui::qt {

namespace {

// The least distance from the top of a caption to the control below it: a caption 14 pixels high
// still starts 16 above, one of 42 pixels starts 42 above.
constexpr int captionHeight = 16;

// The one-line fields a value is typed into: numerics and strings.
bool isEntryField(const QWidget *w)
{
    return qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QLineEdit *>(w);
}

// Relative luminance of an sRGB colour, and the contrast ratio of two (1 to 21).
double luminance(const QColor &colour)
{
    // Undoes the sRGB curve, which is a straight line near black and a power above it; the weights
    // below hold for linear light only.
    auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white gives 1 and black 0.
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// The order of the two colours does not matter. The 0.05 keeps the divisor above zero: white and
// black give 1.05 / 0.05 = 21, equal colours give 1.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A button's text on the colour the program gives the button: where the text colour would
// hardly stand out from it (black on dark blue), white or black, whichever reads better.
QColor readableButtonText(const Control &c, const QColor &text)
{
    const bool button = c.kind == CtrlKind::CommandButton || c.kind == CtrlKind::ToggleButton;
    // A negative background means that the program gave no colour, so there is nothing to compare
    // the text with.
    if (!button || c.backColour < 0)
        return text;
    const QColor back = toQColor(c.backColour);
    // 4.5 is the usual accessibility minimum for normal text. Black on the dark blue 0x000080
    // reaches about 1.3 and white about 16, so white is taken.
    if (contrast(text, back) >= 4.5)
        return text;
    return contrast(Qt::white, back) >= contrast(Qt::black, back) ? QColor(Qt::white)
                                                                  : QColor(Qt::black);
}

void applyColours(Control &c)
{
    QWidget *w = c.widget;
    if (!w)
        return;
    QPalette palette = w->palette();
    const QColor text = readableButtonText(c, toQColor(c.textColour));
    // Live controls only: a dimmed control keeps the style's dimmed text, so that it looks
    // dimmed.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
    }
    if (c.backColour >= 0 && c.kind != CtrlKind::Lamp && c.kind != CtrlKind::Canvas) {
        const QColor back = toQColor(c.backColour);
        palette.setColor(QPalette::Base, back);
        palette.setColor(QPalette::Button, back);
        palette.setColor(QPalette::Window, back);
        w->setAutoFillBackground(true);
    } else if (isEntryField(w)) {
        // An indicator field on the panel's own colour, so that it does not look editable.
        const QWidget *host = w->parentWidget() ? w->parentWidget() : w;
        const QColor base = c.mode == CtrlMode::Indicator
                                ? host->palette().color(QPalette::Window)
                                : QApplication::palette(w).color(QPalette::Base);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, QPalette::Base, base);
    }
    // A palette set on a widget is resolved and sent to it as a change: only a new one.
    if (palette != w->palette())
        w->setPalette(palette);
    // Most controls keep the font they inherit: setting it again costs a pass over the
    // widget's children and a new layout.
    QFont font = c.def.fixedPitch ? fixedPitchFont() : w->font();
    if (c.def.fixedPitch || font.bold() != c.bold) {
        font.setBold(c.bold);
        w->setFont(font);
    }
    if (c.caption) {
        QPalette cp = c.caption->palette();
        cp.setColor(QPalette::Active, QPalette::WindowText, text);
        cp.setColor(QPalette::Inactive, QPalette::WindowText, text);
        if (cp != c.caption->palette())
            c.caption->setPalette(cp);
        if (c.def.fixedPitch) {
            QFont header = fixedPitchFont();
            header.setBold(true);
            header.setLetterSpacing(QFont::PercentageSpacing, c.def.captionSpacing);
            c.caption->setFont(header);
        }
    }
}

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
    }
    if (isEntryField(w)) {
        // An indicator field takes no focus, so it shows no caret and Tab passes it by.
        w->setFocusPolicy(indicator ? Qt::NoFocus : Qt::StrongFocus);
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(w)) {
        text->setReadOnly(indicator);
    } else if (auto *table = qobject_cast<QTableView *>(w)) {
        table->setEditTriggers(indicator ? QAbstractItemView::NoEditTriggers
                                         : QAbstractItemView::AllEditTriggers);
    } else if (qobject_cast<QAbstractScrollArea *>(w) == nullptr) {
        // Buttons, rings, switches, lamps: shown as they are but not operable. Texts,
        // pictures and frames never take the focus: Tab passes them by, and a label that
        // can take it keeps a text document of its own (some 18 KiB a label).
        w->setAttribute(Qt::WA_TransparentForMouseEvents, indicator);
        w->setFocusPolicy(indicator || isStaticKind(c.kind) ? Qt::NoFocus : Qt::StrongFocus);
    }
}

// The caption of a control that has a label, made when it first gets one: most controls
// of the kinds that could show one have none. It stands just above its control in the
// stacking order, as if it had been made with it.
void buildCaption(Control &c)
{
    Panel *p = findPanel(c.panel);
    if (!p || !p->client)
        return;
    c.caption = new QLabel(p->client);
    const QObjectList &stack = p->client->children();
    if (stack.size() >= 2 && stack[stack.size() - 2] != c.widget) {
        c.caption->stackUnder(c.widget);
        c.widget->stackUnder(c.caption);
    }
}

void showLabel(Control &c)
{
    QWidget *w = c.widget;
    if (!w)
        return;
    const QString text = qs(c.label);
    if (auto *b = qobject_cast<QPushButton *>(w)) {
        if (!showsStateTexts(c))
            b->setText(text);
    } else if (auto *box = qobject_cast<QCheckBox *>(w)) {
        box->setText(text);
    } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
        group->setTitle(text);
    }
    if (!c.caption && !c.label.empty() && hasCaption(c.kind))
        buildCaption(c);
    if (c.caption) {
        c.caption->setText(text);
        placeControl(c); // a caption of another number of lines stands elsewhere
    }
}

} // namespace

void placeControl(Control &c)
{
    if (c.widget) {
        c.widget->setGeometry(c.left, c.top, std::max(0, c.width), std::max(0, c.height));
        // The image has to follow the size, or the canvas would paint its old extent.
        if (c.kind == CtrlKind::Canvas)
            resizeCanvasImage(c);
    }
    if (c.caption) {
        // The caption must have its final size first, because its height decides where it goes.
        c.caption->adjustSize();
        // A lamp has its caption to the right, 4 pixels away and centred: beside a lamp 20 high at
        // top 100, a caption 16 high is put at 102.
        if (c.kind == CtrlKind::Lamp)
            c.caption->move(c.left + c.width + 4, c.top + (c.height - c.caption->height()) / 2);
        else if (c.def.fixedPitch)
            c.caption->move(c.left + listTextIndent(c), c.top - c.caption->height());
        else
            // A caption of several lines ends where a one-line caption ends, above the control.
            c.caption->move(c.left, c.top - std::max(captionHeight, c.caption->height()));
    }
}

// Carries the whole model to the widget, whichever attribute changed. A timer has nothing to show
// and is started or stopped instead; a control without a widget is left alone.
void showAttributes(Control &c)
{
    if (c.kind == CtrlKind::Timer) {
        startOrStopTimer(c);
        return;
    }
    if (!c.widget)
        return;
    // The widget's signals would otherwise report the program's own changes as if the operator had
    // made them.
    QSignalBlocker block(c.widget);
    showLabel(c);
    applyColours(c);
    placeControl(c); // after the caption has its text and font, which give its size
    applyMode(c);
    c.widget->setEnabled(!c.dimmed);
    c.widget->setVisible(c.visible);
    if (!c.toolTip.empty())
        c.widget->setToolTip(qs(c.toolTip));
    if (c.caption) {
        c.caption->setEnabled(!c.dimmed);
        // An empty caption stays hidden even when the control is visible.
        c.caption->setVisible(c.visible && !c.label.empty());
    }
    if (c.kind == CtrlKind::Numeric) {
        auto *spin = static_cast<NumericBox *>(c.widget.data());
        // Decimals come before the range, since a Qt double spin box rounds its limits to the
        // decimals it has: with none, a maximum of 2.5 would not survive.
        spin->setDecimals(c.isDouble && !c.hex ? std::clamp(c.precision, 0, 15) : 0);
        spin->setRange(c.minValue, c.maxValue);
        spin->setSingleStep(c.increment);
        spin->setHex(c.hex, c.hexDigits);
    } else if (auto *slider = qobject_cast<QAbstractSlider *>(c.widget)) {
        slider->setRange(toInt(c.minValue), toInt(c.maxValue));
        // Qt sliders work in whole numbers. An increment of 0.25 would become a step of 0 and the
        // arrow keys would do nothing, hence at least 1.
        slider->setSingleStep(std::max(1, toInt(c.increment)));
        slider->setPageStep(std::max(1, c.pageSize));
    }
    // After the range, because Qt would cut the value to the old limits.
    showValue(c);
    c.widget->update();
}

// Also called by itself when just the value or picture changed, as setCtrlBitmap does, so it
// blocks the signals on its own account.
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
        // Reads items 0 and 1, so showsStateTexts may be true only for a control with at least two
        // items.
        if (showsStateTexts(c))
            b->setText(qs(c.items[c.value != 0 ? 1 : 0].label)); // off text, on text
        break;
    }
    case CtrlKind::BinarySwitch: {
        auto *b = static_cast<QPushButton *>(w);
        // The value for on need not be 1, so it is compared with switchOnValue and not with zero.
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
        // The group is a separate object, and blocking the widget does not silence it.
        QSignalBlocker blockGroup(group);
        const auto buttons = group->buttons();
        // Buttons are rebuilt only when their number has changed; otherwise the loop below renews
        // their texts in place.
        if (buttons.size() != static_cast<qsizetype>(c.items.size())) {
            for (auto *b : buttons) {
                group->removeButton(b);
                b->hide();
                // Deleted later and not at once, since this may run inside a signal of one of
                // these buttons. Hiding it takes it off the screen until then.
                b->deleteLater();
            }
            for (size_t i = 0; i < c.items.size(); ++i) {
                auto *radio = new QRadioButton(qs(c.items[i].label), w);
                // The item index becomes the button's id, by which the loop below finds it again.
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
        // The list is refilled only when the number of items differs; changing texts in place
        // keeps the ring's entries and selection.
        if (combo->count() != static_cast<int>(c.items.size())) {
            combo->clear();
            for (const auto &item : c.items)
                combo->addItem(qs(item.label));
        } else {
            for (size_t i = 0; i < c.items.size(); ++i)
                combo->setItemText(static_cast<int>(i), qs(c.items[i].label));
        }
        // Set last, because clearing and refilling the ring move its current index.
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
        // A canvas paints from its Control, so asking for a repaint is enough.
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
        // Sliders and scroll bars share this base class, so one cast serves both kinds.
        static_cast<QAbstractSlider *>(w)->setValue(toInt(c.value));
        break;
    default:
        break;
    }
}

} // namespace ui::qt

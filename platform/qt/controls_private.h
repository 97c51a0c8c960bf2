// Private to the control files: the numeric box widget and the rules of the value model that
// building, showing, values, attributes, timers and scroll bars share.
#pragma once

#include <QDoubleSpinBox>

#include "platform/qt/toolkit_state.h"

namespace ui::qt {

// Integer and floating numerics alike; hexadecimal display for register fields, over the
// whole 32-bit unsigned range that an int spin box could not hold.
class NumericBox : public QDoubleSpinBox {
public:
    using QDoubleSpinBox::QDoubleSpinBox;
    void setHex(bool on, int digits = 0); // digits: shown at least, with leading zeros

protected:
    QString textFromValue(double v) const override;
    double valueFromText(const QString &text) const override;
    QValidator::State validate(QString &text, int &pos) const override;

private:
    bool hex_ = false;
    int digits_ = 0;
};

// The widget of the control's kind on the panel's client area, wired to report operator
// changes; nullptr for kinds without one (timers).
QWidget *buildControlWidget(Panel &panel, Control &control);
// A timer control's Qt timer, owned by the panel's window.
void buildTimer(Panel &panel, Control &control);
// Runs or stops the timer as the control's interval and enabled state say.
void startOrStopTimer(Control &control);

bool hasItems(CtrlKind kind);
// Kinds shown with a caption beside them (made when the control first has a label).
bool hasCaption(CtrlKind kind);
// Texts, pictures and frames: shown, never operated from the keyboard.
bool isStaticKind(CtrlKind kind);
bool isNumericKind(CtrlKind kind);
// Switches always, toggle buttons with an off and an on text, show the text of their state.
bool showsStateTexts(const Control &control);
int switchOnValue(const Control &control);
int switchOffValue(const Control &control);
// The value kept in the control's range, whole unless the control holds doubles.
double clampValue(const Control &control, double value);
// Rounds to the nearest int, saturating at the ends of the int range (0 for a NaN).
int toInt(double value);
// A numeric whose range goes past INT_MAX from 0 holds 32-bit unsigned values (register
// fields): its int value is the bit pattern, as the system passes it to the hardware.
bool unsignedRange(const Control &control);

} // namespace ui::qt

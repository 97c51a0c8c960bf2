// Control values, attributes and events: set and read back, programmatic changes fire
// nothing, operator actions (through the test interface and on the real widgets) fire the
// control's events with the event data of ui.h.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <set>

#include "platform/qt/toolkit_state.h"
#include "tests/platform_qt/toolkit_fixture.h"

namespace kru_test {
namespace {

using ControlTest = Toolkit;

TEST_F(ControlTest, DefaultsComeFromTheResource)
{
    // The panel is loaded directly and nothing is set on it, so each value read below is the one
    // stored in the resource.
    const int p = ui::loadPanel(0, uir, PANEL_MAIN);
    EXPECT_EQ(ui::getInt(p, MAIN_NUMERIC), 3);
    EXPECT_DOUBLE_EQ(ui::getDouble(p, MAIN_FLOAT), 1.25);
    EXPECT_EQ(ui::getInt(p, MAIN_RING), 2);
    // A ring has both a value and a position: value 2 belongs to the second item, whose index is
    // 1.
    EXPECT_EQ(ui::currentIndex(p, MAIN_RING), 1);
    EXPECT_EQ(ui::getInt(p, MAIN_RADIO), 20);
    EXPECT_EQ(ui::getInt(p, MAIN_SWITCH), 5);
    EXPECT_EQ(ui::getText(p, MAIN_STRING), "abc");
    EXPECT_EQ(ui::getText(p, MAIN_MESSAGE), "Связь с модулем");
    EXPECT_EQ(ui::textLineCount(p, MAIN_TEXTBOX), 2);
    // Lines are counted from 0, so index 1 is the second line.
    EXPECT_EQ(ui::textLine(p, MAIN_TEXTBOX, 1), "вторая");
    EXPECT_EQ(ui::label(p, MAIN_NUMERIC), "Число");
    // A lamp's BackColour is the colour it shows when on; the off colour is a separate attribute.
    EXPECT_EQ(ui::getAttrInt(p, MAIN_LAMP, ui::Attr::BackColour), COLOUR_RED);
    EXPECT_EQ(ui::getAttrInt(p, MAIN_HEX, ui::Attr::HexFormat), 1);
}

// One row of the table below: the value written with setInt and the value getInt has to give
// afterwards.
struct IntCase {
    const char *what;
    int control;
    int set;
    int expected;
};

TEST_F(ControlTest, IntValuesRoundTripClampedAndFireNothing)
{
    // The limits come from the resource: the numeric runs from -10 to 100, so 1000 reads back as
    // 100 and -50 as -10. Controls with items take the value of an item, not its index.
    const IntCase cases[] = {
        {"numeric in range", MAIN_NUMERIC, 50, 50},
        {"numeric above the maximum", MAIN_NUMERIC, 1000, 100},
        {"numeric below the minimum", MAIN_NUMERIC, -50, -10},
        {"hex numeric", MAIN_HEX, 0xABCD, 0xABCD},
        {"toggle", MAIN_TOGGLE, 1, 1},
        {"check box takes any non-zero as on", MAIN_CHECK, 5, 1},
        {"switch on value", MAIN_SWITCH, 7, 7},
        {"switch off value", MAIN_SWITCH, 5, 5},
        {"radio by item value", MAIN_RADIO, 30, 30},
        {"ring by item value", MAIN_RING, 3, 3},
        {"list by item value", MAIN_LIST, 2, 2},
        {"lamp", MAIN_LAMP, 1, 1},
        {"slide clamped", MAIN_SLIDE, 60, 50},
        {"scroll bar clamped", MAIN_SCROLL, 150, 100},
    };
    const int p = loadMain();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A value outside the limits is pulled in and still counts as success, so the return is 0
        // for clamped rows too.
        EXPECT_EQ(ui::setInt(p, c.control, c.set), 0);
        EXPECT_EQ(ui::getInt(p, c.control), c.expected);
    }
    // Events that were queued rather than delivered at once get their chance here, so the empty
    // list also rules out late ones.
    ui::processSystemEvents();
    EXPECT_TRUE(events().empty());
}

TEST_F(ControlTest, DoublesTextsAndItemsRoundTrip)
{
    const int p = loadMain();
    EXPECT_EQ(ui::setDouble(p, MAIN_FLOAT, 3.75), 0);
    EXPECT_DOUBLE_EQ(ui::getDouble(p, MAIN_FLOAT), 3.75);
    EXPECT_EQ(ui::setDouble(p, MAIN_FLOAT, 20.0), 0);
    EXPECT_DOUBLE_EQ(ui::getDouble(p, MAIN_FLOAT), 10.0);
    // The value is rounded, not cut off: 7.6 becomes 8.
    EXPECT_EQ(ui::setDouble(p, MAIN_NUMERIC, 7.6), 0);
    EXPECT_EQ(ui::getInt(p, MAIN_NUMERIC), 8); // an integer numeric keeps integers
    // Setting a NaN reports success, yet the field must go on holding a real number.
    EXPECT_EQ(ui::setDouble(p, MAIN_FLOAT, std::nan("")), 0);
    EXPECT_FALSE(std::isnan(ui::getDouble(p, MAIN_FLOAT)));

    EXPECT_EQ(ui::setText(p, MAIN_STRING, "привет"), 0);
    EXPECT_EQ(ui::getText(p, MAIN_STRING), "привет");
    EXPECT_EQ(ui::setText(p, MAIN_MESSAGE, "Нет связи"), 0);
    EXPECT_EQ(ui::getText(p, MAIN_MESSAGE), "Нет связи");
    EXPECT_EQ(ui::setText(p, MAIN_TEXTBOX, "a\nb\nc"), 0);
    EXPECT_EQ(ui::textLineCount(p, MAIN_TEXTBOX), 3);
    EXPECT_EQ(ui::appendTextLine(p, MAIN_TEXTBOX, "d"), 0);
    EXPECT_EQ(ui::getText(p, MAIN_TEXTBOX), "a\nb\nc\nd");
    EXPECT_EQ(ui::clearText(p, MAIN_TEXTBOX), 0);
    EXPECT_EQ(ui::textLineCount(p, MAIN_TEXTBOX), 0);
    EXPECT_EQ(ui::appendTextLine(p, MAIN_TEXTBOX, "one"), 0);
    EXPECT_EQ(ui::textLineCount(p, MAIN_TEXTBOX), 1);
    EXPECT_EQ(ui::textLine(p, MAIN_TEXTBOX, 0), "one");

    // A ring is set by item value, while getText gives the text of the chosen item.
    EXPECT_EQ(ui::setInt(p, MAIN_RING, 3), 0);
    EXPECT_EQ(ui::getText(p, MAIN_RING), "три");
    // Reset goes back to the resource's default, 2, not to the value held before the last set.
    EXPECT_EQ(ui::resetValue(p, MAIN_RING), 0);
    EXPECT_EQ(ui::getInt(p, MAIN_RING), 2);
    ui::setInt(p, MAIN_NUMERIC, 9);
    EXPECT_EQ(ui::resetValue(p, MAIN_NUMERIC), 0);
    EXPECT_EQ(ui::getInt(p, MAIN_NUMERIC), 3);
    ui::processSystemEvents();
    EXPECT_TRUE(events().empty());
}

TEST_F(ControlTest, BadAddressesAndWrongValuesAreRejectedWithoutChange)
{
    const int p = loadMain();
    EXPECT_EQ(ui::setInt(999, MAIN_NUMERIC, 1), UIE_NO_SUCH_PANEL);
    EXPECT_EQ(ui::setInt(p, 999, 1), UIE_NO_SUCH_CONTROL);
    // The getters have no room for an error code: a bad address gives 0 or an empty text.
    EXPECT_EQ(ui::getInt(p, 999), 0);
    EXPECT_EQ(ui::getText(999, MAIN_STRING), "");
    // Unlike a numeric, a ring does not pull a value into range: 77 matches no item, so it is
    // refused and the old choice stays.
    EXPECT_EQ(ui::setInt(p, MAIN_RING, 77), UIE_BAD_ARGUMENT);
    EXPECT_EQ(ui::getInt(p, MAIN_RING), 2);
    EXPECT_EQ(ui::setText(p, MAIN_NUMERIC, "5"), UIE_WRONG_KIND);
    EXPECT_EQ(ui::setInt(p, MAIN_STRING, 5), UIE_WRONG_KIND);
    EXPECT_EQ(ui::setAttr(p, MAIN_STRING, ui::Attr::HexFormat, 1), UIE_WRONG_KIND);
    // An attribute the control's kind does not have gives UIE_WRONG_KIND. The next line uses an
    // attribute the numeric does have, but with a text for its value, and that is
    // UIE_BAD_ARGUMENT.
    EXPECT_EQ(ui::setAttr(p, MAIN_NUMERIC, ui::Attr::Interval, 1.0), UIE_WRONG_KIND);
    EXPECT_EQ(ui::setAttr(p, MAIN_NUMERIC, ui::Attr::Visible, std::string("x")), UIE_BAD_ARGUMENT);
    // A minimum above the maximum is refused as a whole, so the old maximum of 100 is still there.
    EXPECT_EQ(ui::setLimits(p, MAIN_NUMERIC, 10, 0), UIE_BAD_ARGUMENT);
    EXPECT_EQ(ui::getAttrDouble(p, MAIN_NUMERIC, ui::Attr::MaxValue), 100.0);
}

// One attribute whose value is an int, written and then expected back unchanged; attributes with
// double values are checked separately after the loop.
struct AttrCase {
    const char *what;
    int control;
    ui::Attr attr;
    int value;
};

TEST_F(ControlTest, AttributesRoundTrip)
{
    // The rows share one panel and their changes stay in force for the rest of the test; the
    // numeric, for instance, remains an indicator.
    const AttrCase cases[] = {
        {"visible", MAIN_BUTTON, ui::Attr::Visible, 0},
        {"dimmed", MAIN_RING, ui::Attr::Dimmed, 1},
        {"top", MAIN_LIST, ui::Attr::Top, 33},
        {"left", MAIN_LIST, ui::Attr::Left, 44},
        {"width", MAIN_CANVAS, ui::Attr::Width, 120},
        {"height", MAIN_CANVAS, ui::Attr::Height, 70},
        {"text colour", MAIN_MESSAGE, ui::Attr::TextColour, COLOUR_RED},
        {"back colour", MAIN_STRING, ui::Attr::BackColour, COLOUR_YELLOW},
        {"lamp off colour", MAIN_LAMP, ui::Attr::OffColour, COLOUR_BLUE},
        {"bold", MAIN_MESSAGE, ui::Attr::TextBold, 1},
        {"indicator", MAIN_NUMERIC, ui::Attr::Mode, static_cast<int>(ui::CtrlMode::Indicator)},
        {"precision", MAIN_FLOAT, ui::Attr::Precision, 3},
        {"hex off", MAIN_HEX, ui::Attr::HexFormat, 0},
        {"timer off", MAIN_TIMER, ui::Attr::Enabled, 0},
        {"page size", MAIN_SCROLL, ui::Attr::PageSize, 25},
    };
    const int p = loadMain();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ui::setAttr(p, c.control, c.attr, c.value), 0);
        EXPECT_EQ(ui::getAttrInt(p, c.control, c.attr), c.value);
    }
    EXPECT_EQ(ui::setLabel(p, MAIN_BUTTON, "Стоп"), 0);
    EXPECT_EQ(ui::label(p, MAIN_BUTTON), "Стоп");
    EXPECT_EQ(ui::setAttr(p, MAIN_FLOAT, ui::Attr::Increment, 0.25), 0);
    EXPECT_DOUBLE_EQ(ui::getAttrDouble(p, MAIN_FLOAT, ui::Attr::Increment), 0.25);
    // The interval set through this call can be read back as the control's Interval attribute.
    EXPECT_EQ(ui::setTimerInterval(p, MAIN_TIMER, 0.2), 0);
    EXPECT_DOUBLE_EQ(ui::getAttrDouble(p, MAIN_TIMER, ui::Attr::Interval), 0.2);
    // Position is top then left, and size is height then width, so the 40 given second reads back
    // as the Width.
    EXPECT_EQ(ui::setPos(p, MAIN_BUTTON, 1, 2), 0);
    EXPECT_EQ(ui::setSize(p, MAIN_BUTTON, 30, 40), 0);
    EXPECT_EQ(ui::getAttrInt(p, MAIN_BUTTON, ui::Attr::Top), 1);
    EXPECT_EQ(ui::getAttrInt(p, MAIN_BUTTON, ui::Attr::Width), 40);
    // New limits pull the value into range.
    ui::setInt(p, MAIN_NUMERIC, 90);
    // The 90 was accepted although the table made this control an indicator: that mode stops the
    // operator, not the program. The new maximum then pulls 90 down to 50.
    EXPECT_EQ(ui::setLimits(p, MAIN_NUMERIC, 0, 50), 0);
    EXPECT_EQ(ui::getInt(p, MAIN_NUMERIC), 50);
    // The new minimum of 0 holds for later sets as well, where the old limit of -10 would have let
    // -5 through.
    EXPECT_EQ(ui::setInt(p, MAIN_NUMERIC, -5), 0);
    EXPECT_EQ(ui::getInt(p, MAIN_NUMERIC), 0);
    EXPECT_TRUE(events().empty());
}

TEST_F(ControlTest, HexFormatShowsHexadecimal)
{
    const int p = loadMain();
    ui::setInt(p, MAIN_HEX, 0xBEEF);
    // The common base class of Qt's spin boxes is enough, because only the displayed text is read.
    auto *spin = qobject_cast<QAbstractSpinBox *>(ui::qt::findControl(p, MAIN_HEX)->widget.data());
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->text().toStdString(), "BEEF");
    ui::setAttr(p, MAIN_HEX, ui::Attr::HexFormat, 0);
    // Switching the format changes how the same value is written: 0xBEEF is 48879.
    EXPECT_EQ(spin->text().toStdString(), "48879");
    // A 32-bit register field keeps its full unsigned range.
    ui::setLimits(p, MAIN_HEX, 0, 4294967295.0);
    ui::setAttr(p, MAIN_HEX, ui::Attr::HexFormat, 1);
    // The value goes in as a double because 4294967295 does not fit a 32-bit int.
    ui::setDouble(p, MAIN_HEX, 4294967295.0);
    EXPECT_EQ(spin->text().toStdString(), "FFFFFFFF");
    EXPECT_DOUBLE_EQ(ui::getDouble(p, MAIN_HEX), 4294967295.0);
    EXPECT_EQ(static_cast<uint32_t>(ui::getInt(p, MAIN_HEX)), 0xFFFFFFFFu); // the bit pattern
    // The way in mirrors the way out: a negative int is taken as the unsigned value with the same
    // bits, so it is not clamped to the minimum of 0.
    ui::setInt(p, MAIN_HEX, static_cast<int>(0x80000001u));
    EXPECT_EQ(spin->text().toStdString(), "80000001");
}

// Typing into a hex field stops at the digits its maximum has: a ninth digit of a 32-bit
// field, or a value above a 16-bit field's maximum, is not taken.
TEST_F(ControlTest, HexFieldTakesNoMoreDigitsThanItsMaximum)
{
    const int p = loadMain();
    auto *spin = qobject_cast<QAbstractSpinBox *>(ui::qt::findControl(p, MAIN_HEX)->widget.data());
    struct Case {
        double maximum;
        const char *typed;
        const char *shown;
    };
    // The first two rows stop at eight digits and the third at four. In the last, 400 has as many
    // digits as 3FF but is 1024, above 1023, so the final 0 is not taken and 40 stays.
    const Case cases[] = {{4294967295.0, "123456789A", "12345678"},
                          {4294967295.0, "FFFFFFFFF", "FFFFFFFF"},
                          {0xFFFF, "1FFFF", "1FFF"},
                          {0x3FF, "400", "40"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        ui::setLimits(p, MAIN_HEX, 0, c.maximum);
        // The field is emptied first, because digits left from the row before would use up the
        // room for the typed ones.
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, c.typed);
        EXPECT_EQ(spin->text().toStdString(), c.shown);
    }
}

// One operator action, done through the test interface, with the events it must fire on its
// control, in order. The action returns 0 when it was carried out.
struct OperateCase {
    const char *what;
    int control;
    std::function<int(int panel)> act;
    std::vector<std::array<int, 3>> expected; // event, data1, data2
};

TEST_F(ControlTest, OperatorActionsFireTheControlsEvents)
{
    using namespace ui::testing;
    // Where an action changes a value and completes it, the value change comes before the commit,
    // so a callback that acts on the commit already finds the new value. Scrolling, marking an
    // item and the timer fire a single event and no commit.
    const std::vector<OperateCase> cases = {
        {"press", MAIN_BUTTON, [](int p) { return press(p, MAIN_BUTTON); }, {{EVENT_COMMIT, 0, 0}}},
        {"toggle",
         MAIN_TOGGLE,
         [](int p) { return toggle(p, MAIN_TOGGLE); },
         {{EVENT_VAL_CHANGED, 0, 0}, {EVENT_COMMIT, 0, 0}}},
        {"numeric",
         MAIN_NUMERIC,
         [](int p) { return operate(p, MAIN_NUMERIC, 20); },
         {{EVENT_VAL_CHANGED, 0, 0}, {EVENT_COMMIT, 0, 0}}},
        {"ring",
         MAIN_RING,
         [](int p) { return chooseIndex(p, MAIN_RING, 2); },
         {{EVENT_VAL_CHANGED, 0, 0}, {EVENT_COMMIT, 0, 0}}},
        {"string",
         MAIN_STRING,
         [](int p) { return operate(p, MAIN_STRING, std::string("x")); },
         {{EVENT_VAL_CHANGED, 0, 0}, {EVENT_COMMIT, 0, 0}}},
        {"list mark",
         MAIN_LIST,
         [](int p) { return markItem(p, MAIN_LIST, 1); },
         {{EVENT_MARK_STATE_CHANGE, 1, 1}}},
        {"canvas click",
         MAIN_CANVAS,
         [](int p) { return click(p, MAIN_CANVAS, 5, 7); },
         {{EVENT_LEFT_CLICK, 5, 7}, {EVENT_LEFT_CLICK_UP, 5, 7}, {EVENT_COMMIT, 0, 0}}},
        {"right click",
         MAIN_LIST,
         [](int p) { return click(p, MAIN_LIST, 3, 4, true); },
         {{EVENT_RIGHT_CLICK, 3, 4}}},
        {"double click",
         MAIN_CANVAS,
         [](int p) { return doubleClick(p, MAIN_CANVAS, 1, 2); },
         {{EVENT_LEFT_DOUBLE_CLICK, 1, 2}}},
        {"key",
         MAIN_STRING,
         [](int p) { return pressKey(p, MAIN_STRING, KEY_ENTER | KEY_SHIFT); },
         {{EVENT_KEYPRESS, KEY_ENTER | KEY_SHIFT, 0}}},
        {"scroll",
         MAIN_SCROLL,
         [](int p) { return scroll(p, MAIN_SCROLL, SCROLL_PAGE_DOWN, 10); },
         {{EVENT_VAL_CHANGED, SCROLL_PAGE_DOWN, 10}}},
        {"timer",
         MAIN_TIMER,
         [](int p) { return tickTimer(p, MAIN_TIMER); },
         {{EVENT_TIMER_TICK, 0, 0}}},
        {"any event",
         MAIN_TREE,
         [](int p) { return fireEvent(p, MAIN_TREE, EVENT_EXPAND, 0, 4); },
         {{EVENT_EXPAND, 0, 4}}},
    };
    const int p = loadMain();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each row is compared with its own events only, so those of the row before are dropped.
        events().clear();
        EXPECT_EQ(c.act(p), 0);
        std::vector<Event> expected;
        // The table leaves out the panel and control because they are the same for all events of a
        // row; they are added here.
        for (const auto &e : c.expected)
            expected.push_back({p, c.control, e[0], e[1], e[2]});
        EXPECT_EQ(events(), expected);
    }
    // The actions really changed the controls and did not just fire events: the ring's index 2,
    // for example, is the item with value 3.
    EXPECT_EQ(ui::getInt(p, MAIN_TOGGLE), 1);
    EXPECT_EQ(ui::getInt(p, MAIN_NUMERIC), 20);
    EXPECT_EQ(ui::getInt(p, MAIN_RING), 3);
    EXPECT_TRUE(ui::isChecked(p, MAIN_LIST, 1));
    EXPECT_EQ(ui::scrollValue(p, MAIN_SCROLL), 10);
    int y = 0, x = 0;
    // The last mouse action on the canvas was the double click at row 1, column 2. The right click
    // went to the list, so moving or adding canvas rows in the table changes what is expected
    // here.
    EXPECT_EQ(ui::relativeMousePos(p, MAIN_CANVAS, &y, &x), 0);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(x, 2);
}

TEST_F(ControlTest, CallbacksReturnTheirResultThroughTheTestInterface)
{
    const int p = loadMain();
    // Both are static so that the callback can be a lambda without captures, which converts to a
    // plain function pointer: the counter is reached directly and the result through the data
    // pointer.
    static int calls = 0;
    static int callbackResult = 99;
    ui::setCallback(
        p, MAIN_BUTTON,
        [](int, int, int event, void *data, int, int) {
            calls += event == EVENT_COMMIT;
            return *static_cast<int *>(data);
        },
        &callbackResult);
    // When the action is carried out, the test interface passes on what the callback returned; 99
    // is that result and not a code of the toolkit.
    EXPECT_EQ(ui::testing::press(p, MAIN_BUTTON), 99);
    EXPECT_EQ(calls, 1);
}

TEST_F(ControlTest, DimmedHiddenAndIndicatorControlsCannotBeOperated)
{
    const int p = loadMain();
    // Three different reasons for the same refusal: dimmed, hidden, and there only to show a
    // value.
    ui::setDimmed(p, MAIN_BUTTON, true);
    ui::setVisible(p, MAIN_NUMERIC, false);
    ui::setMode(p, MAIN_RING, ui::CtrlMode::Indicator);
    EXPECT_EQ(ui::testing::press(p, MAIN_BUTTON), UIE_BAD_ARGUMENT);
    EXPECT_EQ(ui::testing::operate(p, MAIN_NUMERIC, 5), UIE_BAD_ARGUMENT);
    EXPECT_EQ(ui::testing::chooseIndex(p, MAIN_RING, 0), UIE_BAD_ARGUMENT);
    EXPECT_EQ(ui::testing::press(p, MAIN_RING), UIE_BAD_ARGUMENT);
    // The string can be operated, so here the refusal is about its kind and the code is a
    // different one.
    EXPECT_EQ(ui::testing::toggle(p, MAIN_STRING), UIE_WRONG_KIND);
    // A refused action leaves the value alone as well as firing nothing.
    EXPECT_EQ(ui::getInt(p, MAIN_NUMERIC), 3);
    EXPECT_EQ(ui::getInt(p, MAIN_RING), 2);
    EXPECT_TRUE(events().empty());
}

// An indicator field looks like one: no focus (so no caret, and Tab passes it by) and the
// panel's colour behind its value; back in normal mode it is an entry field again.
TEST_F(ControlTest, IndicatorFieldsTakeNoFocusAndShowThePanelColour)
{
    const int p = loadMain();
    for (const int id : {MAIN_NUMERIC, MAIN_STRING}) {
        SCOPED_TRACE(id);
        QWidget *w = ui::qt::findControl(p, id)->widget;
        // The entry colour is kept from before the switch, so that the way back can be compared
        // with it exactly.
        const QColor editable = w->palette().color(QPalette::Base);
        ui::setMode(p, id, ui::CtrlMode::Indicator);
        EXPECT_EQ(w->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(w->palette().color(QPalette::Base),
                  w->parentWidget()->palette().color(QPalette::Window));
        // Without this the test would also pass if entry fields had the panel's colour to begin
        // with, and the change would not be seen.
        EXPECT_NE(w->palette().color(QPalette::Base), editable);
        ui::setMode(p, id, ui::CtrlMode::Normal);
        EXPECT_EQ(w->focusPolicy(), Qt::StrongFocus);
        EXPECT_EQ(w->palette().color(QPalette::Base), editable);
    }
}

// Texts, pictures and frames are no stops of the keyboard, in either mode: Tab goes from the
// string beside the message on to the text box (which keeps its Tabs) without stopping at
// the message. A text that could take the focus would also keep a text document of its own.
TEST_F(ControlTest, TabPassesTextsPicturesAndFramesBy)
{
    const int p = loadMain();
    auto widget = [&](int id) { return ui::qt::findControl(p, id)->widget.data(); };
    // Both modes matter: normal mode gives an entry field its focus back, and these kinds must not
    // gain one the same way.
    for (const ui::CtrlMode mode : {ui::CtrlMode::Indicator, ui::CtrlMode::Normal})
        for (const int id : {MAIN_MESSAGE, MAIN_PICTURE, MAIN_DECORATION}) {
            SCOPED_TRACE(id);
            ui::setMode(p, id, mode);
            EXPECT_EQ(widget(id)->focusPolicy(), Qt::NoFocus);
        }
    EXPECT_EQ(widget(MAIN_MESSAGE)->findChild<QTextDocument *>(), nullptr);
    QWidget *window = ui::qt::findPanel(p)->window;
    window->activateWindow();
    // Keyboard focus needs an active window. Without one, QApplication::focusWidget() may be null
    // and the key presses below would have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    widget(MAIN_STRING)->setFocus();
    std::set<QWidget *> stops;
    // The text box keeps its Tabs, so the focus stays there once it arrives. The count only has to
    // be larger than the number of stops before it.
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops.insert(QApplication::focusWidget());
    }
    // This shows that the walk got past the message; otherwise finding none of the three controls
    // among the stops would prove little.
    EXPECT_TRUE(stops.count(widget(MAIN_TEXTBOX)));
    for (const int id : {MAIN_MESSAGE, MAIN_PICTURE, MAIN_DECORATION})
        EXPECT_FALSE(stops.count(widget(id))) << id;
}

// A control of a kind with a caption shows one from the label it is given later: above the
// control, stacked just above it, dimmed and hidden with it, and gone with an empty label.
TEST_F(ControlTest, ALabelGivenLaterShowsAsTheCaption)
{
    const int p = loadMain();
    ui::qt::Control *hex = ui::qt::findControl(p, MAIN_HEX);
    ASSERT_EQ(hex->caption, nullptr); // loaded without a label
    // Dimmed before the label exists, so the caption made later has to take over the state the
    // control is already in.
    ui::setDimmed(p, MAIN_HEX, true);
    ASSERT_EQ(ui::setLabel(p, MAIN_HEX, "Адрес"), 0);
    QLabel *caption = hex->caption;
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text().toStdString(), "Адрес");
    EXPECT_TRUE(caption->isVisible());
    EXPECT_FALSE(caption->isEnabled());
    EXPECT_EQ(caption->x(), hex->left);
    EXPECT_LE(caption->geometry().bottom(), hex->top);
    // Among sibling widgets the order of the children is the stacking order, so the next index
    // means directly above the control with nothing between.
    const QObjectList &stack = caption->parentWidget()->children();
    EXPECT_EQ(stack.indexOf(caption), stack.indexOf(hex->widget.data()) + 1);
    ui::setVisible(p, MAIN_HEX, false);
    EXPECT_FALSE(caption->isVisible());
    // The control is made visible again first, so that only the empty label can be the reason the
    // caption is hidden below.
    ui::setVisible(p, MAIN_HEX, true);
    ui::setLabel(p, MAIN_HEX, "");
    EXPECT_FALSE(caption->isVisible());
    EXPECT_EQ(ui::label(p, MAIN_HEX), "");
}

TEST_F(ControlTest, ActingOnTheRealWidgetsFiresTheSameEvents)
{
    const int p = loadMain();
    auto widget = [&](int id) { return ui::qt::findControl(p, id)->widget.data(); };

    // From here on the Qt widgets are driven directly, so the toolkit has to notice the changes
    // through its own connections to them.
    qobject_cast<QPushButton *>(widget(MAIN_BUTTON))->click();
    qobject_cast<QCheckBox *>(widget(MAIN_CHECK))->click();
    // A value set on the widget itself counts as the operator's and fires both events, while the
    // same change through ui::setInt fires none.
    qobject_cast<QDoubleSpinBox *>(widget(MAIN_NUMERIC))->setValue(45);
    auto *ring = qobject_cast<QComboBox *>(widget(MAIN_RING));
    ring->setCurrentIndex(0);
    // Qt emits activated only when a user picks an item, not when the index is set from code, so
    // the test emits it itself to complete the choice.
    emit ring->activated(0);
    auto *edit = qobject_cast<QLineEdit *>(widget(MAIN_STRING));
    edit->setText("typed");
    // Likewise, setText alone does not finish an edit; this signal is what Enter or leaving the
    // field would give.
    emit edit->editingFinished();
    auto *bar = qobject_cast<QScrollBar *>(widget(MAIN_SCROLL));
    // The same action as a click on the bar's arrow; the event carries the kind of movement and
    // the new value, 1.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);

    const std::vector<Event> expected = {
        {p, MAIN_BUTTON, EVENT_COMMIT, 0, 0},
        {p, MAIN_CHECK, EVENT_VAL_CHANGED, 0, 0},
        {p, MAIN_CHECK, EVENT_COMMIT, 0, 0},
        {p, MAIN_NUMERIC, EVENT_VAL_CHANGED, 0, 0},
        {p, MAIN_NUMERIC, EVENT_COMMIT, 0, 0},
        {p, MAIN_RING, EVENT_VAL_CHANGED, 0, 0},
        {p, MAIN_RING, EVENT_COMMIT, 0, 0},
        {p, MAIN_STRING, EVENT_VAL_CHANGED, 0, 0},
        {p, MAIN_STRING, EVENT_COMMIT, 0, 0},
        {p, MAIN_SCROLL, EVENT_VAL_CHANGED, SCROLL_LINE_DOWN, 1},
    };
    // The whole list is compared, so an extra, missing or reordered event fails the test.
    EXPECT_EQ(events(), expected);
    EXPECT_EQ(ui::getInt(p, MAIN_CHECK), 1);
    EXPECT_EQ(ui::getInt(p, MAIN_NUMERIC), 45);
    EXPECT_EQ(ui::getInt(p, MAIN_RING), 1);
    EXPECT_EQ(ui::getText(p, MAIN_STRING), "typed");
    EXPECT_EQ(ui::scrollValue(p, MAIN_SCROLL), 1);
}

TEST_F(ControlTest, DuplicateKeepsValueAttributesAndCallback)
{
    const int p = loadMain();
    const int host = ui::loadPanel(0, uir, PANEL_HOST);
    // The value and colour are changed from their defaults first, so the copy is shown to take the
    // current state and not the resource's.
    ui::setInt(p, MAIN_RING, 3);
    ui::setAttr(p, MAIN_RING, ui::Attr::TextColour, COLOUR_BLUE);
    const int copy = ui::duplicateCtrl(p, MAIN_RING, host, "Копия", 1, 70);
    ASSERT_GT(copy, 0);
    EXPECT_EQ(ui::getInt(host, copy), 3);
    EXPECT_EQ(ui::itemCount(host, copy), 3);
    EXPECT_EQ(ui::label(host, copy), "Копия");
    EXPECT_EQ(ui::getAttrInt(host, copy, ui::Attr::Left), 70);
    EXPECT_EQ(ui::getAttrInt(host, copy, ui::Attr::TextColour), COLOUR_BLUE);
    // Operating the copy shows that the callback came along: the event is recorded with the host
    // panel and the copy's own id, not with those of the template.
    EXPECT_EQ(ui::testing::chooseIndex(host, copy, 0), 0);
    EXPECT_EQ(events().front(), (Event{host, copy, EVENT_VAL_CHANGED, 0, 0}));
    EXPECT_EQ(ui::getInt(p, MAIN_RING), 3); // the template is not touched
    EXPECT_EQ(ui::discardCtrl(host, copy), 0);
    EXPECT_FALSE(ui::controlExists(host, copy));
}

} // namespace
} // namespace kru_test

namespace kru_test {
namespace {

TEST_F(ControlTest, RealMouseAndKeyInputReachTheCallback)
{
    const int p = loadMain();
    // Events left over from loading the panel are handled before the real input starts.
    ui::processSystemEvents();
    QWidget *canvas = ui::qt::findControl(p, MAIN_CANVAS)->widget;
    // QPoint is x then y, while the events carry row then column, so this click is expected as 12,
    // 30.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(30, 12));
    // A right click gives one event only, with no release and no commit after it.
    QTest::mouseClick(canvas, Qt::RightButton, Qt::NoModifier, QPoint(5, 6));
    QWidget *edit = ui::qt::findControl(p, MAIN_STRING)->widget;
    // The key is reported as the character typed, a small z without Shift. Typing alone gives no
    // value change here, since the edit is not finished.
    QTest::keyClick(edit, Qt::Key_Z);
    QTest::keyClick(edit, Qt::Key_Up, Qt::ShiftModifier);
    const std::vector<Event> expected = {
        {p, MAIN_CANVAS, EVENT_LEFT_CLICK, 12, 30},
        {p, MAIN_CANVAS, EVENT_LEFT_CLICK_UP, 12, 30},
        {p, MAIN_CANVAS, EVENT_COMMIT, 0, 0},
        {p, MAIN_CANVAS, EVENT_RIGHT_CLICK, 6, 5},
        {p, MAIN_STRING, EVENT_KEYPRESS, 'z', 0},
        {p, MAIN_STRING, EVENT_KEYPRESS, KEY_UP | KEY_SHIFT, 0},
    };
    EXPECT_EQ(events(), expected);
    int y = 0, x = 0;
    // The position is that of the last click on the canvas, the right one at x 5, y 6; the key
    // presses after it do not alter it.
    ui::relativeMousePos(p, MAIN_CANVAS, &y, &x);
    EXPECT_EQ(y, 6);
    EXPECT_EQ(x, 5);
}

} // namespace
} // namespace kru_test

namespace kru_test {
namespace {

// Set by the stop toggle's callback and read by the running sequence, which is how the nested
// callback ends the loop.
bool stopRequested = false;
// Counts the check points passed, so the test can tell that the sequence really ran its loop.
int sequenceSteps = 0;

// A long sequence that lets events run at its check points until the stop arrives.
int longSequence(int panel, int control, int event, void *data, int d1, int d2)
{
    recordEvent(panel, control, event, data, d1, d2);
    // The mouse press and release reach this callback as well; only the commit may start the
    // sequence.
    if (event != EVENT_COMMIT)
        return 0;
    // If the stop never arrives, the loop ends after ten seconds and the test fails instead of
    // hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!stopRequested && std::chrono::steady_clock::now() < deadline) {
        ++sequenceSteps;
        // The stop callback runs inside this call, so the flag is seen at the next turn of the
        // loop.
        ui::processSystemEvents();
    }
    recordEvent(panel, control, EVENT_NONE, data, 0, 0); // the sequence's end
    return 0;
}

int stopButton(int panel, int control, int event, void *data, int d1, int d2)
{
    recordEvent(panel, control, event, data, d1, d2);
    // The value change comes first and is only recorded; the stop is asked for by the commit that
    // follows it.
    if (event == EVENT_COMMIT)
        stopRequested = true;
    return 0;
}

// The operator's click on a stop toggle during a long sequence arrives as a nested callback.
TEST_F(ControlTest, AStopClickDuringALongSequenceArrivesNested)
{
    const int p = loadMain();
    // These two live outside the fixture, so a repeated run in the same process would start with
    // the stop already requested.
    stopRequested = false;
    sequenceSteps = 0;
    // Both callbacks take the place of the usual recorder and call it themselves, so the event
    // list stays complete.
    ui::setCallback(p, MAIN_BUTTON, longSequence);
    ui::setCallback(p, MAIN_TOGGLE, stopButton);
    // The queue is emptied before the click is posted; doing it afterwards would deliver the stop
    // before the sequence has started.
    ui::processSystemEvents();
    QWidget *toggle = ui::qt::findControl(p, MAIN_TOGGLE)->widget;
    const QPointF at(toggle->width() / 2.0, toggle->height() / 2.0);
    const QPointF global = toggle->mapToGlobal(at);
    // Queued now, delivered by the sequence's first check point.
    QCoreApplication::postEvent(toggle,
                                new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    // Qt takes over the posted events and deletes them after delivery. For a release, the set of
    // buttons still held is empty, hence NoButton.
    QCoreApplication::postEvent(toggle,
                                new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    // This returns only when the sequence is over, because the callback runs inside the delivery
    // of the click.
    QTest::mouseClick(ui::qt::findControl(p, MAIN_BUTTON)->widget, Qt::LeftButton);
    EXPECT_TRUE(stopRequested);
    EXPECT_GE(sequenceSteps, 1);
    EXPECT_EQ(ui::getInt(p, MAIN_TOGGLE), 1);
    // The plain mouse events are left out, since only the order of changes, commits and the end
    // mark is of interest.
    std::vector<Event> ordered;
    for (const auto &e : events())
        if (e.event != EVENT_LEFT_CLICK && e.event != EVENT_LEFT_CLICK_UP)
            ordered.push_back(e);
    // The toggle's events stand between the button's commit and the sequence's end mark. Had they
    // waited for the sequence to return, the end mark would come second.
    EXPECT_EQ(ordered, (std::vector<Event>{{p, MAIN_BUTTON, EVENT_COMMIT, 0, 0},
                                           {p, MAIN_TOGGLE, EVENT_VAL_CHANGED, 0, 0},
                                           {p, MAIN_TOGGLE, EVENT_COMMIT, 0, 0},
                                           {p, MAIN_BUTTON, EVENT_NONE, 0, 0}}));
}

TEST_F(ControlTest, LampShowsItsOnAndOffColours)
{
    const int p = loadMain();
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_LAMP, 8, 8), COLOUR_GRAY);
    ui::setInt(p, MAIN_LAMP, 1);
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_LAMP, 8, 8), COLOUR_RED);
    // The lamp is on, so changing its on colour has to show at once, without setting the value
    // again.
    ui::setAttr(p, MAIN_LAMP, ui::Attr::BackColour, COLOUR_GREEN);
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_LAMP, 8, 8), COLOUR_GREEN);
}

TEST_F(ControlTest, ScrollBarKit)
{
    const int p = loadMain();
    // The last two numbers are the length and the thickness. For a vertical bar they become Height
    // 200 and Width 16.
    const int bar =
        ui::createScrollBar(p, ui::Orientation::Vertical, 44, 600, 200, 16, recordEvent);
    ASSERT_GT(bar, MAIN_DECORATION);
    EXPECT_EQ(ui::controlKind(p, bar), CtrlKind::ScrollBar);
    EXPECT_EQ(ui::getAttrInt(p, bar, ui::Attr::Height), 200);
    EXPECT_EQ(ui::getAttrInt(p, bar, ui::Attr::Width), 16);
    EXPECT_EQ(ui::setScrollMaximum(p, bar, 1000), 0);
    EXPECT_EQ(ui::scrollMaximum(p, bar), 1000);
    // The length follows the bar's direction: it changes the Height here and the Width of the
    // horizontal bar below.
    EXPECT_EQ(ui::setScrollLength(p, bar, 150), 0);
    EXPECT_EQ(ui::getAttrInt(p, bar, ui::Attr::Height), 150);
    EXPECT_EQ(ui::setScrollValue(p, bar, 400), 0);
    EXPECT_EQ(ui::scrollValue(p, bar), 400);
    // A value past the end is pulled to the maximum and the call still succeeds.
    EXPECT_EQ(ui::setScrollValue(p, bar, 5000), 0);
    EXPECT_EQ(ui::scrollValue(p, bar), 1000);
    EXPECT_EQ(ui::setScrollMaximum(p, bar, 64), 0);
    EXPECT_EQ(ui::scrollValue(p, bar), 64); // pulled into the new range
    EXPECT_TRUE(events().empty());
    // The scroll calls refuse a control that is not a scroll bar, even one that also holds a
    // number.
    EXPECT_EQ(ui::setScrollMaximum(p, MAIN_RING, 5), UIE_WRONG_KIND);

    const int horizontal =
        ui::createScrollBar(p, ui::Orientation::Horizontal, 500, 0, 300, 16, recordEvent);
    EXPECT_EQ(ui::getAttrInt(p, horizontal, ui::Attr::Width), 300);
    EXPECT_EQ(ui::setScrollLength(p, horizontal, 250), 0);
    EXPECT_EQ(ui::getAttrInt(p, horizontal, ui::Attr::Width), 250);

    // The operator: arrow up, page down, a drag let go.
    auto *widget = qobject_cast<QScrollBar *>(ui::qt::findControl(p, bar)->widget.data());
    // The bar stands at 64, its new maximum, so one line up gives 63. The page down then stops at
    // 64 again, whatever the page size.
    widget->triggerAction(QAbstractSlider::SliderSingleStepSub);
    widget->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // The slider has not moved, yet letting it go is an event of its own, so a callback can tell
    // the end of a drag from a step.
    emit widget->sliderReleased();
    const auto &e = events();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0], (Event{p, bar, EVENT_VAL_CHANGED, SCROLL_LINE_UP, 63}));
    EXPECT_EQ(e[1].data1, SCROLL_PAGE_DOWN);
    EXPECT_EQ(e[1].data2, 64);
    EXPECT_EQ(e[2].data1, SCROLL_THUMB_RELEASED);
    EXPECT_EQ(ui::scrollValue(p, bar), 64);
}

TEST_F(ControlTest, SwitchesAndToggleButtonsShowTheStateTheyWereClickedTo)
{
    const int p = loadMain();
    auto *sw = qobject_cast<QPushButton *>(ui::qt::findControl(p, MAIN_SWITCH)->widget.data());
    EXPECT_EQ(sw->text().toStdString(), "Выкл");
    // The switch goes from its off value 5 to its on value 7, and text, value and checked state
    // have to change together.
    sw->click();
    EXPECT_EQ(ui::getInt(p, MAIN_SWITCH), 7);
    EXPECT_EQ(sw->text().toStdString(), "Вкл");
    EXPECT_TRUE(sw->isChecked());
    EXPECT_EQ(eventsOf(EVENT_COMMIT), (std::vector<Event>{{p, MAIN_SWITCH, EVENT_COMMIT, 0, 0}}));
    sw->click();
    EXPECT_EQ(sw->text().toStdString(), "Выкл");
    EXPECT_FALSE(sw->isChecked());

    // A toggle button with an off and an on text shows the text of its state.
    const int d = ui::loadPanel(0, uir, PANEL_DIALOG);
    ui::displayPanel(d);
    auto *toggle =
        qobject_cast<QPushButton *>(ui::qt::findControl(d, DIALOG_TOGGLE)->widget.data());
    EXPECT_EQ(toggle->text().toStdString(), "Пуск");
    toggle->click();
    EXPECT_EQ(ui::getInt(d, DIALOG_TOGGLE), 1);
    EXPECT_EQ(toggle->text().toStdString(), "Стоп");
    // A value set by the program changes the text as well, though it fires no event.
    ui::setInt(d, DIALOG_TOGGLE, 0);
    EXPECT_EQ(toggle->text().toStdString(), "Пуск");
    ui::testing::toggle(d, DIALOG_TOGGLE);
    EXPECT_EQ(toggle->text().toStdString(), "Стоп");
    // The new label is stored and can be read back, but the button goes on showing the text of its
    // state.
    ui::setLabel(d, DIALOG_TOGGLE, "Другая");
    EXPECT_EQ(toggle->text().toStdString(), "Стоп");
    EXPECT_EQ(ui::label(d, DIALOG_TOGGLE), "Другая");
    // Without the two texts a toggle button shows its label.
    auto *plain = qobject_cast<QPushButton *>(ui::qt::findControl(p, MAIN_TOGGLE)->widget.data());
    plain->click();
    EXPECT_EQ(plain->text().toStdString(), "Вкл.");
}

TEST_F(ControlTest, DimmedControlsLookDimmed)
{
    const int p = loadMain();
    ui::setAttr(p, MAIN_BUTTON, ui::Attr::TextColour, COLOUR_RED);
    ui::setAttr(p, MAIN_NUMERIC, ui::Attr::TextColour, COLOUR_RED);
    ui::setDimmed(p, MAIN_BUTTON, true);
    ui::setDimmed(p, MAIN_NUMERIC, true);
    const QPalette button = ui::qt::findControl(p, MAIN_BUTTON)->widget->palette();
    // The chosen colour stays in the palette for the live state, so it is there again when the
    // control is no longer dimmed.
    EXPECT_EQ(button.color(QPalette::Active, QPalette::ButtonText), QColor(Qt::red));
    EXPECT_NE(button.color(QPalette::Disabled, QPalette::ButtonText), QColor(Qt::red));
    // The dimmed text must differ from the application's normal text colour too; simply dropping
    // the red would still look live.
    EXPECT_NE(button.color(QPalette::Disabled, QPalette::ButtonText),
              QApplication::palette().color(QPalette::Active, QPalette::ButtonText));
    // The caption is a widget of its own, so it needs the same treatment as its control.
    const QPalette caption = ui::qt::findControl(p, MAIN_NUMERIC)->caption->palette();
    EXPECT_NE(caption.color(QPalette::Disabled, QPalette::WindowText), QColor(Qt::red));
    // As drawn: a dimmed button's text is lighter than the same button's live text.
    auto darkest = [&] {
        const QImage image = ui::qt::findControl(p, MAIN_BUTTON)->widget->grab().toImage();
        // Starts at white, the largest sum of the three colour parts, and keeps the smallest sum
        // found. On this button that is the darkest part of what is drawn.
        int value = 255 * 3;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                value = std::min(value, c.red() + c.green() + c.blue());
            }
        return value;
    };
    // Black makes the live text as dark as possible, so the contrast with the dimmed text is
    // clear.
    ui::setAttr(p, MAIN_BUTTON, ui::Attr::TextColour, COLOUR_BLACK);
    const int dimmed = darkest();
    ui::setDimmed(p, MAIN_BUTTON, false);
    // The button is drawn again here, now live. The margin of 60, out of a possible 765, keeps
    // small drawing differences from passing as dimming.
    EXPECT_GT(dimmed, darkest() + 60);
}

} // namespace
} // namespace kru_test

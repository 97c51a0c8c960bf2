// Dragging child panels, the active panel and the redraw pass.
#include <QApplication>
#include <QPaintEvent>
#include <QTest>

#include "platform/qt/toolkit_state.h"
#include "tests/platform_qt/toolkit_fixture.h"

namespace kru_test {
namespace {

using PanelMotionTest = Toolkit;

// Moves, activates and redraws panels with real Qt mouse events as well as the ui::testing
// helpers, then reads back positions, recorded events, stacking order and pixels. The first drag
// tests load a narrow movable strip from a resource file of their own as a child of the main
// panel. Panels are displayed and an event pass is run before the mouse acts, and events() is
// cleared just before the action, so that what it holds afterwards comes from that action. The
// last test watches a canvas's paint events to see which area is repainted.
const std::string movableUir = "movable.uir";
constexpr int STRIP = 1;

// Registers a resource file holding one movable panel, 13 wide and 60 high, at top 10 and left 30.
// Its one control, a string with id 2, fills the full width of the upper 30 pixels, so a drag has
// to work from the control as well as from the bare client area. Call it before loading STRIP from
// movableUir.
void registerStrip()
{
    ResourceFile file;
    file.name = movableUir;
    PanelDef strip;
    strip.id = STRIP;
    strip.name = "STRIP";
    strip.top = 10;
    strip.left = 30;
    strip.width = 13;
    strip.height = 60;
    strip.movable = true;
    strip.callback = {&recordPanelEvent, "recordPanelEvent"};
    ControlDef name;
    name.id = 2;
    name.kind = CtrlKind::String;
    name.name = "STRING";
    name.top = 0;
    name.left = 0;
    name.width = 13;
    name.height = 30;
    name.mode = static_cast<int>(ui::CtrlMode::Indicator);
    strip.controls.push_back(name);
    file.panels.push_back(strip);
    ui::registerResourceFile(file);
}

TEST_F(PanelMotionTest, TheOperatorDragsAMovableChildAndTheDropReportsTheMoveOnce)
{
    registerStrip();
    const int parent = loadMain();
    const int strip = ui::loadPanel(parent, movableUir, STRIP);
    ASSERT_GT(strip, 0);
    EXPECT_TRUE(ui::isPanelMovable(strip));
    ui::displayPanel(strip);
    ui::processSystemEvents();
    QWidget *client = ui::qt::findPanel(strip)->client;
    events().clear();

    // The press goes to the client widget itself, although the point (5, 20) lies within the
    // rectangle of the name control; the next test presses on that control instead.
    QTest::mousePress(client, Qt::LeftButton, Qt::NoModifier, QPoint(5, 20));
    // A move changes no button, hence NoButton, but it must list the left button as held to count
    // as part of a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(5 + 40, 20 + 3),
                     client->mapToGlobal(QPointF(5 + 40, 20 + 3)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(client, &move);
    EXPECT_TRUE(eventsOf(EVENT_PANEL_MOVE).empty()); // not before the drop
    QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, QPoint(5 + 40, 20 + 3));

    // From (5, 20) to (45, 23) is 40 across and 3 down: 30 + 40 = 70 and 10 + 3 = 13. The release
    // repeats the last point and must not add to the distance.
    EXPECT_EQ(ui::panelLeft(strip), 70);
    EXPECT_EQ(ui::panelTop(strip), 13);
    EXPECT_EQ(eventsOf(EVENT_PANEL_MOVE), (std::vector<Event>{{strip, 0, EVENT_PANEL_MOVE, 0, 0}}));
    EXPECT_EQ(eventsOf(EVENT_LEFT_CLICK).size(), 1u); // the press is still a click
}

TEST_F(PanelMotionTest, TheStripIsDraggedByItsNameToo)
{
    registerStrip();
    const int parent = loadMain();
    const int strip = ui::loadPanel(parent, movableUir, STRIP);
    ui::displayPanel(strip);
    ui::processSystemEvents();
    // Id 2 is the string control set up in registerStrip.
    QWidget *name = ui::qt::findControl(strip, 2)->widget;
    events().clear();
    QTest::mousePress(name, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QMouseEvent move(QEvent::MouseMove, QPointF(3 + 26, 3), name->mapToGlobal(QPointF(3 + 26, 3)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(name, &move);
    QTest::mouseRelease(name, Qt::LeftButton, Qt::NoModifier, QPoint(3 + 26, 3));
    // The pointer went from x 3 to x 29 on the control, so the strip moves by 26 even though its
    // client area never got the press.
    EXPECT_EQ(ui::panelLeft(strip), 30 + 26);
    EXPECT_EQ(eventsOf(EVENT_PANEL_MOVE).size(), 1u);
}

TEST_F(PanelMotionTest, AClickWithoutMovingAndAPanelNotMovableReportNoMove)
{
    const int parent = loadMain();
    const int child = ui::loadPanel(parent, uir, PANEL_CHILD);
    // With the recorder attached, a move reported by mistake would show up in events().
    ui::setPanelCallback(child, recordPanelEvent);
    ui::displayPanel(child);
    ui::processSystemEvents();
    QWidget *client = ui::qt::findPanel(child)->client;
    events().clear();

    QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_EQ(ui::testing::dragPanel(child, 0, 0), UIE_BAD_ARGUMENT);
    EXPECT_EQ(ui::panelLeft(child), 400);

    ui::setPanelMovable(child, true);
    // The same click again, now on a movable panel: a press and release at one point is no drag
    // and must not be reported as one.
    QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_TRUE(eventsOf(EVENT_PANEL_MOVE).empty());

    // The helper takes top before left, so 4, 26 puts the panel at left 26 and top 4. This is the
    // first move event since the list was cleared, which gives the count of 1 below.
    EXPECT_EQ(ui::testing::dragPanel(child, 4, 26), 0);
    EXPECT_EQ(ui::panelLeft(child), 26);
    EXPECT_EQ(ui::panelTop(child), 4);
    EXPECT_EQ(eventsOf(EVENT_PANEL_MOVE).size(), 1u);

    ui::setPanelMovable(child, false);
    EXPECT_FALSE(ui::isPanelMovable(child));
    EXPECT_EQ(ui::testing::dragPanel(child, 0, 0), UIE_BAD_ARGUMENT);
    EXPECT_EQ(ui::testing::dragPanel(parent, 0, 0), UIE_BAD_ARGUMENT); // top level
    EXPECT_EQ(ui::setPanelMovable(9999, true), UIE_NO_SUCH_PANEL);
}

TEST_F(PanelMotionTest, TheActivePanelIsTheOneMadeActiveLast)
{
    const int first = loadMain();
    const int second = loadMain();
    // Loading two panels makes neither of them active; 0 means that there is none.
    EXPECT_EQ(ui::activePanel(), 0);
    EXPECT_EQ(ui::setActivePanel(first), 0);
    EXPECT_EQ(ui::activePanel(), first);
    EXPECT_EQ(ui::setActivePanel(second), 0);
    EXPECT_EQ(ui::activePanel(), second);
    ui::discardPanel(second);
    // Discarding the active panel leaves none active; the role does not fall back to the first.
    EXPECT_EQ(ui::activePanel(), 0);
    EXPECT_EQ(ui::setActivePanel(second), UIE_NO_SUCH_PANEL);
}

// The stacking position of a child panel's widget among its siblings (last: on top).
qsizetype stackIndex(int panel)
{
    // Raising a widget in Qt moves it to the end of its parent's list of children, so the index in
    // that list follows the stacking order. The panel must be a child, as the parent widget is
    // used without a check.
    QWidget *w = ui::qt::findPanel(panel)->window;
    return w->parentWidget()->children().indexOf(w);
}

TEST_F(PanelMotionTest, ACoveredChildComesToTheFrontAndAnUncoveredOneStaysWhereItIs)
{
    const int parent = loadMain();
    const int below = ui::loadPanel(parent, uir, PANEL_CHILD);
    const int above = ui::loadPanel(parent, uir, PANEL_CHILD); // same place: covers it
    const int apart = ui::loadPanel(parent, uir, PANEL_CHILD);
    // Moves the third child away from the place the other two share, so that it neither covers
    // them nor is covered.
    ui::setPanelPos(apart, 300, 0);
    for (int p : {below, above, apart})
        ui::displayPanel(p);
    ui::processSystemEvents();
    ASSERT_LT(stackIndex(below), stackIndex(above));
    ui::setActivePanel(below);
    EXPECT_GT(stackIndex(below), stackIndex(above));
    // Taken after below has come to the front, so that the last check can tell that above really
    // moved in the list, besides ending up past below.
    const qsizetype before = stackIndex(above);
    ui::setActivePanel(apart); // nothing lies over it
    ui::setActivePanel(above);
    EXPECT_GT(stackIndex(above), stackIndex(below));
    EXPECT_NE(stackIndex(above), before);
    const qsizetype apartIndex = stackIndex(apart);
    // Raising it regardless would send it to the end of the list and change its index.
    ui::setActivePanel(apart);
    EXPECT_EQ(stackIndex(apart), apartIndex);
}

// postDeferred takes a plain function and a pointer, so the count is kept outside the test and set
// to 0 at the start of it.
int deferredRuns = 0;
void countDeferred(void *)
{
    ++deferredRuns;
}

TEST_F(PanelMotionTest, TheRedrawPassRunsNoCallback)
{
    const int panel = loadMain();
    ui::setCallback(panel, MAIN_BUTTON, recordEvent);
    ui::processSystemEvents();
    deferredRuns = 0;
    ui::postDeferred(countDeferred, nullptr);
    // An operator's click waiting in the queue.
    QWidget *button = ui::qt::findControl(panel, MAIN_BUTTON)->widget;
    // postEvent only queues the event and takes ownership of it, so it must be created with new.
    // sendEvent, used for the drags, delivers at once and can take a local object.
    QApplication::postEvent(button,
                            new QMouseEvent(QEvent::MouseButtonPress, QPointF(3, 3),
                                            button->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                                            Qt::LeftButton, Qt::NoModifier));
    // On release the left button is the one that changed and is no longer among those held, hence
    // NoButton in second place.
    QApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(3, 3),
                                                    button->mapToGlobal(QPointF(3, 3)),
                                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    events().clear();
    // Changes a control so that the redraw pass has something to paint; the change itself must not
    // be recorded as an event.
    ui::setDouble(panel, MAIN_SLIDE, 25.0);

    ui::processDrawEvents();
    EXPECT_EQ(deferredRuns, 0);
    EXPECT_TRUE(events().empty());
    // The deferred call has been held back, not dropped.
    EXPECT_EQ(ui::testing::deferredCallsPending(), 1);

    // The full pass now delivers what was waiting: the deferred call runs once, and the press and
    // release together make one commit.
    ui::processSystemEvents();
    EXPECT_EQ(deferredRuns, 1);
    EXPECT_EQ(eventsOf(EVENT_COMMIT).size(), 1u);
}

TEST_F(PanelMotionTest, ATransparentCanvasShowsWhatLiesUnderIt)
{
    const int panel = loadMain();
    ui::setAttr(panel, MAIN_CANVAS, ui::Attr::BackColour, COLOUR_TRANSPARENT);
    ui::canvasClear(panel, MAIN_CANVAS, ui::Rect{});
    ui::setPenColour(panel, MAIN_CANVAS, COLOUR_RED);
    ui::setFillColour(panel, MAIN_CANVAS, COLOUR_RED);
    ui::canvasDrawRect(panel, MAIN_CANVAS, ui::Rect{0, 0, 10, 10}, ui::DrawMode::Fill);
    const ui::qt::Control *c = ui::qt::findControl(panel, MAIN_CANVAS);
    EXPECT_EQ(qAlpha(c->image.pixel(50, 50)), 0);
    // The mask drops the alpha byte, so only red, green and blue are compared.
    EXPECT_EQ(c->image.pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
    // With this attribute Qt takes it that the widget paints all its pixels and does not draw what
    // lies beneath, which would spoil the transparency.
    EXPECT_FALSE(c->widget->testAttribute(Qt::WA_OpaquePaintEvent));
    // Clearing a part takes the drawing away again.
    ui::canvasClear(panel, MAIN_CANVAS, ui::Rect{0, 0, 5, 5});
    // Of the 10 by 10 red square only the 5 by 5 corner was cleared: (2, 2) lies inside that
    // corner, (7, 7) outside it and stays opaque.
    EXPECT_EQ(qAlpha(c->image.pixel(2, 2)), 0);
    EXPECT_EQ(qAlpha(c->image.pixel(7, 7)), 255);
}

} // namespace
} // namespace kru_test

namespace kru_test {
namespace {

// Records the areas of the paint events a widget receives.
class PaintAreas : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            areas |= static_cast<QPaintEvent *>(event)->region();
        // Returning false lets the event go on to the canvas, so watching does not stop it from
        // painting.
        return false;
    }
    // The union of all regions seen so far, in the widget's own coordinates. It only grows, so a
    // test sets it back to an empty region before measuring.
    QRegion areas;
};

using CanvasRepaintTest = Toolkit;

TEST_F(CanvasRepaintTest, OnlyTheAreaDrawnOnIsRepainted)
{
    const int panel = loadMain();
    ui::processSystemEvents();
    QWidget *canvas = ui::qt::findControl(panel, MAIN_CANVAS)->widget;
    PaintAreas paints;
    canvas->installEventFilter(&paints);
    // Lets paints still due from loading happen now; they are thrown away by the next line.
    ui::processSystemEvents();
    paints.areas = QRegion();

    ui::canvasStartBatch(panel, MAIN_CANVAS);
    ui::setFillColour(panel, MAIN_CANVAS, COLOUR_RED);
    ui::canvasDrawRect(panel, MAIN_CANVAS, ui::Rect{10, 20, 8, 8}, ui::DrawMode::Fill);
    ui::canvasDrawText(panel, MAIN_CANVAS, "1", "NIAppMetaFont", ui::Rect{40, 50, 16, 13},
                       ui::TextAlign::Centre);
    // A full event pass in the middle of a batch must still paint nothing on the canvas.
    ui::processSystemEvents();
    EXPECT_TRUE(paints.areas.isEmpty()); // nothing before the batch ends
    ui::canvasEndBatch(panel, MAIN_CANVAS);
    ui::processSystemEvents();
    EXPECT_FALSE(paints.areas.isEmpty());
    // The allowed area spans x 10 to 69 and y 0 to 79. It holds the square and the text with some
    // margin but not the whole canvas, so a full repaint would fail here. The bounding rectangle
    // also covers the gap between the two drawings.
    EXPECT_TRUE(QRegion(10, 0, 60, 80).contains(paints.areas.boundingRect()))
        << paints.areas.boundingRect().x() << "," << paints.areas.boundingRect().y() << " "
        << paints.areas.boundingRect().width() << "x" << paints.areas.boundingRect().height();
    // The filter is a local object, so it is taken off while it and the canvas both still exist.
    canvas->removeEventFilter(&paints);
}

} // namespace
} // namespace kru_test

// Panels: loading from the registered resources, instances, handles, visibility, geometry.
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include "platform/qt/toolkit_state.h"
#include "tests/platform_qt/toolkit_fixture.h"

namespace kru_test {
namespace {

using PanelTest = Toolkit;

// Follows panels from loading to discarding: refused loads, separate instances, handles, children,
// menu bars, geometry and the events an operator causes. Results are read back through ui:: calls,
// the recorded events() and the Qt widgets found with findPanel. The toolkit takes top before left
// and height before width while Qt takes x before y, so numbers change places wherever the two
// meet. A discarded handle is dead at once, but its widgets live on until a later event pass, so
// tests on widget lifetime run processSystemEvents in between.
TEST_F(PanelTest, MissingResourcesAndParentsAreReportedNegative)
{
    EXPECT_EQ(ui::loadPanel(0, uir, 99), UIE_RESOURCE_NOT_FOUND);
    EXPECT_EQ(ui::loadPanel(0, "other.uir", PANEL_MAIN), UIE_RESOURCE_NOT_FOUND);
    EXPECT_EQ(ui::loadPanel(12345, uir, PANEL_CHILD), UIE_NO_SUCH_PANEL);
    // A refused load leaves no half-made panel behind.
    EXPECT_TRUE(ui::loadedPanels().empty());
}

TEST_F(PanelTest, EachLoadIsANewHiddenInstanceWithItsOwnValues)
{
    const int first = ui::loadPanel(0, uir, PANEL_MAIN);
    const int second = ui::loadPanel(0, uir, PANEL_MAIN);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_NE(first, second);
    EXPECT_FALSE(ui::isPanelVisible(first));
    EXPECT_EQ(ui::panelResourceId(second), PANEL_MAIN);
    EXPECT_EQ(ui::panelTitle(first), "Проверочная панель");

    ui::setInt(first, MAIN_NUMERIC, 42);
    EXPECT_EQ(ui::getInt(first, MAIN_NUMERIC), 42);
    // 3 is the value the control has from its definition; writing 42 to the first instance must
    // not reach the second.
    EXPECT_EQ(ui::getInt(second, MAIN_NUMERIC), 3);
    // Handles are listed in the order of loading.
    EXPECT_EQ(ui::loadedPanels(), (std::vector<int>{first, second}));
}

TEST_F(PanelTest, HandlesAreNeverReusedAndChildrenGoWithTheirParent)
{
    const int parent = ui::loadPanel(0, uir, PANEL_MAIN);
    const int child = ui::loadPanel(parent, uir, PANEL_CHILD);
    ASSERT_GT(child, 0);
    EXPECT_EQ(ui::panelParent(child), parent);
    EXPECT_EQ(ui::discardPanel(parent), 0);
    EXPECT_FALSE(ui::panelExists(parent));
    // The child was never discarded by itself; it ends with its parent.
    EXPECT_FALSE(ui::panelExists(child));
    EXPECT_EQ(ui::discardPanel(parent), UIE_NO_SUCH_PANEL);
    const int again = ui::loadPanel(0, uir, PANEL_MAIN);
    // The child had the highest handle so far. A new one above it shows that the numbers freed by
    // discarding are not handed out again.
    EXPECT_GT(again, child);
}

TEST_F(PanelTest, ADiscardedPanelsWidgetsGoInTheNextEventPass)
{
    const int panel = loadMain();
    // A QPointer turns null when its widget is destroyed, so it can be asked after the discard,
    // when findPanel no longer helps.
    QPointer<QWidget> window = ui::qt::findPanel(panel)->window.data();
    ui::discardPanel(panel);
    EXPECT_FALSE(window.isNull()); // it may be inside one of its own callbacks now
    ui::processSystemEvents();
    EXPECT_TRUE(window.isNull());
}

// A button that discards its own panel and then lets events run, as long sequences do.
int discardOwnPanel(int panel, int, int event, void *, int, int)
{
    // Other events sent to this callback are ignored, so the panel goes only when the press of the
    // button is complete.
    if (event == EVENT_COMMIT) {
        ui::discardPanel(panel);
        // This pass runs while Qt is still inside the button's own mouse handling, so the widget
        // must outlive it.
        ui::processSystemEvents();
    }
    return 0;
}

TEST_F(PanelTest, APanelCanBeDiscardedFromItsOwnButton)
{
    const int panel = loadMain();
    ui::setCallback(panel, MAIN_BUTTON, discardOwnPanel);
    ui::processSystemEvents();
    auto *button = ui::qt::findControl(panel, MAIN_BUTTON)->widget.data();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(ui::panelExists(panel));
    // Lets any deletion still waiting take place within this test.
    ui::processSystemEvents();
}

TEST_F(PanelTest, AChildIsShownOnlyWhileItsParentIs)
{
    const int parent = ui::loadPanel(0, uir, PANEL_MAIN);
    const int child = ui::loadPanel(parent, uir, PANEL_CHILD);
    ui::displayPanel(child);
    // isPanelVisible tells whether the panel itself was displayed; visiblePanels also asks whether
    // its parent is. The child is thus visible by the first and missing from the second until the
    // parent is displayed.
    EXPECT_TRUE(ui::isPanelVisible(child));
    EXPECT_TRUE(ui::testing::visiblePanels().empty());
    ui::displayPanel(parent);
    EXPECT_EQ(ui::testing::visiblePanels(), (std::vector<int>{parent, child}));
    ui::hidePanel(child);
    EXPECT_EQ(ui::testing::visiblePanels(), (std::vector<int>{parent}));
}

TEST_F(PanelTest, GeometryTitleAndColourRoundTrip)
{
    const int panel = ui::loadPanel(0, uir, PANEL_MAIN);
    const int child = ui::loadPanel(panel, uir, PANEL_CHILD);
    EXPECT_EQ(ui::panelTop(child), 10);
    EXPECT_EQ(ui::panelLeft(child), 400);
    // Top 114 and left 0, then height 80 and width 150.
    EXPECT_EQ(ui::setPanelPos(child, 114, 0), 0);
    EXPECT_EQ(ui::setPanelSize(child, 80, 150), 0);
    EXPECT_EQ(ui::panelTop(child), 114);
    EXPECT_EQ(ui::panelLeft(child), 0);
    EXPECT_EQ(ui::panelHeight(child), 80);
    EXPECT_EQ(ui::panelWidth(child), 150);
    // A refused size changes nothing: the height is still 80 at the end of the test.
    EXPECT_EQ(ui::setPanelSize(child, -1, 10), UIE_BAD_ARGUMENT);
    EXPECT_EQ(ui::setPanelTitle(panel, "Данные"), 0);
    EXPECT_EQ(ui::panelTitle(panel), "Данные");
    EXPECT_EQ(ui::setPanelBackColour(panel, COLOUR_BLUE), 0);
    EXPECT_EQ(ui::setPanelPos(999, 0, 0), UIE_NO_SUCH_PANEL);
    // A child's title strip sits above its client area, which keeps its place and size.
    EXPECT_EQ(ui::setPanelTitle(child, "     N п/п     N пакета : периода"), 0);
    EXPECT_EQ(ui::panelTop(child), 114);
    EXPECT_EQ(ui::panelHeight(child), 80);
}

// A child panel's client area stands where its position says, under its title strip if it
// has one, and keeps its size; a move set by the system is no operator event.
TEST_F(PanelTest, AMovedChildPanelsClientAreaStandsAtItsPosition)
{
    const int parent = loadMain();
    for (const std::string title : {"", "Канал"}) {
        SCOPED_TRACE(title);
        const int child = ui::loadPanel(parent, uir, PANEL_CHILD);
        ui::setPanelTitle(child, title);
        ui::displayPanel(child);
        events().clear();
        for (const QPoint at : {QPoint(30, 40), QPoint(0, 114), QPoint(250, 20)}) {
            ASSERT_EQ(ui::setPanelPos(child, at.y(), at.x()), 0);
            const ui::qt::Panel *p = ui::qt::findPanel(child);
            EXPECT_EQ(p->client->mapTo(ui::qt::findPanel(parent)->client, QPoint(0, 0)), at);
            EXPECT_EQ(p->client->size(), QSize(100, 60));
            EXPECT_EQ(ui::panelTop(child), at.y());
            EXPECT_EQ(ui::panelLeft(child), at.x());
        }
        ui::setPanelSize(child, 80, 150);
        EXPECT_EQ(ui::qt::findPanel(child)->client->geometry().size(), QSize(150, 80));
        EXPECT_EQ(ui::qt::findPanel(child)->client->mapTo(ui::qt::findPanel(parent)->client,
                                                          QPoint(0, 0)),
                  QPoint(250, 20));
        ui::processSystemEvents();
        EXPECT_TRUE(events().empty());
        ui::discardPanel(child);
    }
}

TEST_F(PanelTest, PanelEventsReachThePanelCallback)
{
    const int panel = loadMain();
    EXPECT_EQ(ui::testing::closePanel(panel), 0);
    EXPECT_EQ(ui::testing::resizePanel(panel, 300, 400), 0);
    EXPECT_EQ(ui::panelHeight(panel), 300);
    // A control id of 0 marks an event of the panel itself.
    EXPECT_EQ(events(), (std::vector<Event>{{panel, 0, EVENT_CLOSE, 0, 0},
                                            {panel, 0, EVENT_PANEL_SIZE, 0, 0}}));
    // Programmatic geometry is no operator event.
    events().clear();
    ui::setPanelSize(panel, 200, 200);
    ui::setPanelPos(panel, 50, 60);
    // Runs whatever resize and move events Qt has queued, so that one of them being taken for the
    // operator's would show up.
    ui::processSystemEvents();
    EXPECT_TRUE(events().empty());
}

TEST_F(PanelTest, ClicksAndKeysOutsideControlsGoToThePanel)
{
    const int panel = loadMain();
    ui::processSystemEvents();
    QWidget *client = ui::qt::findPanel(panel)->client;
    QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, QPoint(600, 500));
    QTest::keyClick(ui::qt::findPanel(panel)->window, Qt::Key_Escape);
    // Qt was given x 600 and y 500; the event carries the vertical position first, so 500 comes
    // before 600.
    EXPECT_EQ(events(), (std::vector<Event>{{panel, 0, EVENT_LEFT_CLICK, 500, 600},
                                            {panel, 0, EVENT_LEFT_CLICK_UP, 500, 600},
                                            {panel, 0, EVENT_KEYPRESS, KEY_ESC, 0}}));
}

TEST_F(PanelTest, ControlsAreKnownByIdAndName)
{
    const int panel = ui::loadPanel(0, uir, PANEL_MAIN);
    EXPECT_EQ(ui::testing::controlIdByName(panel, "RING"), MAIN_RING);
    // An unknown name gives plain -1 here, not a UIE_ code.
    EXPECT_EQ(ui::testing::controlIdByName(panel, "NONE"), -1);
    // Counts the controls of the test definition, so adding a control there changes this number.
    EXPECT_EQ(ui::testing::controlIds(panel).size(), 22u);
    EXPECT_EQ(ui::controlKind(panel, MAIN_TREE), CtrlKind::Tree);
    EXPECT_TRUE(ui::controlExists(panel, MAIN_TIMER));
    EXPECT_FALSE(ui::controlExists(panel, 500));
}

TEST_F(PanelTest, ResetGivesAFreshToolkitWithoutReusingHandles)
{
    const int panel = ui::loadPanel(0, uir, PANEL_MAIN);
    // Left unused on purpose, so that reset has a waiting answer to drop.
    ui::testing::answerNext(1);
    ui::testing::reset();
    EXPECT_TRUE(ui::loadedPanels().empty());
    EXPECT_EQ(ui::testing::pendingAnswers(), 0);
    // Handle numbers go on counting across a reset, so a handle kept from before it cannot match a
    // new panel.
    EXPECT_GT(ui::loadPanel(0, uir, PANEL_MAIN), panel);
}

TEST_F(PanelTest, EachInstanceCarriesItsOwnCopyOfTheDefinitionsMenuBar)
{
    const int a = ui::loadPanel(0, uir, PANEL_DIALOG);
    const int b = ui::loadPanel(0, uir, PANEL_DIALOG);
    const int barA = ui::menuBarOfPanel(a), barB = ui::menuBarOfPanel(b);
    ASSERT_GT(barA, 0);
    ASSERT_GT(barB, 0);
    EXPECT_NE(barA, barB);
    EXPECT_EQ(ui::menuBarOfPanel(loadMain()), 0); // its definition names none
    EXPECT_EQ(ui::panelHeight(a), 200);           // the bar stands above the client area

    ui::setMenuChecked(barA, MENU_MODE_B, true);
    EXPECT_FALSE(ui::isMenuChecked(barB, MENU_MODE_B));
    // Both bars have the same item ids, so only the bar handle can lead to the right panel, b.
    EXPECT_EQ(ui::testing::chooseMenuItem(barB, MENU_FILE_QUIT), 0);
    EXPECT_EQ(menuChoices(), (std::vector<MenuChoice>{{barB, MENU_FILE_QUIT, b}}));

    ui::displayPanel(a);
    ui::qt::Panel *shown = ui::qt::findPanel(a);
    ASSERT_NE(shown->menuWidget.data(), nullptr);
    EXPECT_TRUE(shown->menuWidget->isVisible());
    // The client area starts exactly where the bar ends. The bar adds to the window's height
    // instead of taking from the panel's 200.
    EXPECT_EQ(shown->client->y(), shown->menuWidget->height());

    ui::discardPanel(a);
    // Discarding a ends its bar as well, while the bar of b keeps working with its marks as they
    // were.
    EXPECT_EQ(ui::setMenuChecked(barA, MENU_MODE_B, false), UIE_BAD_ARGUMENT);
    EXPECT_TRUE(ui::isMenuChecked(barB, MENU_MODE_A));
}

TEST_F(PanelTest, ADefinitionNamingAMissingMenuBarFailsToLoad)
{
    ResourceFile broken = testResources();
    broken.name = "broken.uir";
    // Changes the copy in broken by reference; 77 is the id for which loading a menu bar must
    // fail.
    for (PanelDef &p : broken.panels)
        if (p.id == PANEL_DIALOG)
            p.menuBar = 77;
    ui::registerResourceFile(broken);
    const auto before = ui::loadedPanels();
    EXPECT_EQ(ui::loadPanel(0, "broken.uir", PANEL_DIALOG), UIE_RESOURCE_NOT_FOUND);
    // The panel is found but its menu bar is not, so the load has to take back whatever it had
    // already made.
    EXPECT_EQ(ui::loadedPanels(), before);
}

TEST_F(PanelTest, TheCloseBoxCommitsThePanelsCloseControl)
{
    const int d = ui::loadPanel(0, uir, PANEL_DIALOG);
    ui::displayPanel(d);
    // The window's own close box, as the window manager sends it.
    ui::qt::findPanel(d)->window->close();
    // The helper must act just as the window's own close box does, so the list below holds the
    // same commit twice.
    EXPECT_EQ(ui::testing::closePanel(d), 0);
    EXPECT_EQ(events(), (std::vector<Event>{{d, DIALOG_CLOSE, EVENT_COMMIT, 0, 0},
                                            {d, DIALOG_CLOSE, EVENT_COMMIT, 0, 0}}));
    EXPECT_TRUE(ui::isPanelVisible(d)); // what closing means is the callback's to decide
    // QWidget::close hides a window whose close event is accepted, so a window still visible shows
    // that the event was refused.
    EXPECT_TRUE(ui::qt::findPanel(d)->window->isVisible());

    // A dimmed close control: the close box does nothing.
    events().clear();
    ui::setDimmed(d, DIALOG_CLOSE, true);
    ui::qt::findPanel(d)->window->close();
    // Ignoring the close box is no error: the call still returns 0, and the panel callback does
    // not get an EVENT_CLOSE in its place.
    EXPECT_EQ(ui::testing::closePanel(d), 0);
    EXPECT_TRUE(events().empty());

    // Without a close control the panel callback gets the close event.
    const int main = loadMain();
    ui::qt::findPanel(main)->window->close();
    EXPECT_EQ(events(), (std::vector<Event>{{main, 0, EVENT_CLOSE, 0, 0}}));
}

TEST_F(PanelTest, TheOperatorCannotShrinkAWindowPastItsControls)
{
    const int d = ui::loadPanel(0, uir, PANEL_DIALOG);
    ui::displayPanel(d);
    QWidget *window = ui::qt::findPanel(d)->window;
    // Resizing the Qt window directly stands for the operator pulling at its border.
    window->resize(50, 50);
    // The close button ends at 280, 180.
    EXPECT_EQ(ui::panelWidth(d), 280);
    EXPECT_EQ(ui::panelHeight(d), 180);
    // The limit works downwards only; growing is free.
    window->resize(400, 300);
    EXPECT_EQ(ui::panelWidth(d), 400);

    // A shown child panel counts too (it ends at 500 across, beyond the window's 300).
    ui::setPanelSize(d, 200, 300);
    const int child = ui::loadPanel(d, uir, PANEL_CHILD);
    ui::displayPanel(child);
    window->resize(50, 50);
    // To hold the child the limit would have to be 500, but it is never more than the size the
    // window already has. The width therefore stays at 300 and does not jump up.
    EXPECT_EQ(ui::panelWidth(d), 300);

    // The system may make a window smaller than its controls; the limit follows it.
    ui::setPanelSize(d, 100, 120);
    // A size set by the program goes below the 280 by 180 of the controls, and the real window has
    // to follow it.
    EXPECT_EQ(ui::panelWidth(d), 120);
    EXPECT_EQ(ui::panelHeight(d), 100);
    EXPECT_EQ(window->width(), 120);
}

// A top-level panel placed past the screen's edge opens whole on the screen (the operator
// could not reach it otherwise); one larger than the screen keeps its size, its top left
// corner on the screen. A panel inside its parent is not moved.
TEST_F(PanelTest, ATopLevelPanelOpensOnItsScreen)
{
    // Positions and sizes in toolkit terms; what names the case in a failure message. Width stands
    // before height here, while setPanelSize takes height first.
    struct Case {
        const char *what;
        int top, left, width, height;
    };
    const Case cases[] = {
        {"past the right and bottom edges", 5000, 4000, 200, 150},
        {"above and left of the screen", -300, -500, 200, 150},
        {"larger than the screen", 400, 700, 3000, 2000},
    };
    for (const Case &c : cases) {
        const int panel = ui::loadPanel(0, uir, PANEL_MAIN);
        ASSERT_GT(panel, 0);
        ui::setPanelSize(panel, c.height, c.width);
        ui::setPanelPos(panel, c.top, c.left);
        ui::displayPanel(panel);
        QWidget *window = ui::qt::findPanel(panel)->window.data();
        const QRect area = window->screen()->availableGeometry();
        // The frame includes the title bar and borders, which must be on the screen too for the
        // operator to take hold of the window.
        const QRect frame = window->frameGeometry();
        // The screen depends on the machine, so the rule to check is chosen from the real sizes
        // and not from the case.
        if (frame.width() <= area.width() && frame.height() <= area.height()) {
            EXPECT_TRUE(area.contains(frame)) << c.what;
        } else {
            EXPECT_EQ(frame.topLeft(), area.topLeft()) << c.what;
            // The size is compared without the frame, since width and height are those of the
            // window's inside.
            EXPECT_EQ(window->size(), QSize(c.width, c.height)) << c.what;
        }
        ui::discardPanel(panel);
    }
    const int parent = loadMain();
    const int child = ui::loadPanel(parent, uir, PANEL_CHILD);
    ui::setPanelPos(child, 5000, 4000);
    ui::displayPanel(child);
    // Top 5000 and left 4000 become x 4000 and y 5000, relative to the parent and not pulled back.
    EXPECT_EQ(ui::qt::findPanel(child)->window->pos(), QPoint(4000, 5000));
}

} // namespace
} // namespace kru_test

namespace kru_test {
namespace {

// Esc on a window that closes as a dialog does acts as its close box; on another window it
// is only the panel's key press.
TEST_F(Toolkit, EscClosesAWindowMarkedToCloseAsADialog)
{
    ResourceFile file = testResources();
    file.name = "escape.uir";
    for (PanelDef &p : file.panels)
        if (p.id == PANEL_DIALOG)
            p.escapeCloses = true;
    ui::registerResourceFile(file);
    const int dialog = ui::loadPanel(0, "escape.uir", PANEL_DIALOG);
    const int main = ui::loadPanel(0, "escape.uir", PANEL_MAIN);
    ui::displayPanel(dialog);
    ui::displayPanel(main);
    QTest::keyClick(ui::qt::findPanel(dialog)->window, Qt::Key_Escape);
    EXPECT_EQ(eventsOf(EVENT_COMMIT),
              (std::vector<Event>{{dialog, DIALOG_CLOSE, EVENT_COMMIT, 0, 0}}));
    events().clear();
    QTest::keyClick(ui::qt::findPanel(main)->window, Qt::Key_Escape);
    EXPECT_TRUE(eventsOf(EVENT_COMMIT).empty());
    EXPECT_TRUE(eventsOf(EVENT_CLOSE).empty());
}

// Tab goes through a panel's controls in reading order, not in the order of the resource.
TEST_F(Toolkit, TabFollowsTheLayout)
{
    ResourceFile file;
    file.name = "tabs.uir";
    PanelDef panel;
    panel.id = 1;
    panel.name = "TABS";
    panel.width = 400;
    panel.height = 200;
    auto field = [](int id, const char *name, int top, int left) {
        ControlDef d;
        d.id = id;
        d.kind = CtrlKind::String;
        d.name = name;
        return d.at(top, left).size(20, 100);
    };
    // Listed: lower left, upper right (two pixels lower than its row's first), upper left,
    // and a tall list at the far right beside them both, a row higher than the first.
    ControlDef tall = field(4, "D", 0, 320).size(120, 60);
    tall.kind = CtrlKind::ListBox;
    panel.controls = {field(1, "C", 80, 10), field(2, "B", 12, 200), field(3, "A", 10, 10), tall};
    file.panels.push_back(panel);
    ui::registerResourceFile(file);
    const int p = ui::loadPanel(0, "tabs.uir", 1);
    auto widget = [p](int id) { return ui::qt::findControl(p, id)->widget.data(); };
    auto next = [&](QWidget *from) {
        for (QWidget *w = from->nextInFocusChain(); w != from; w = w->nextInFocusChain())
            for (int id : {1, 2, 3, 4})
                if (w == widget(id))
                    return id;
        return 0;
    };
    EXPECT_EQ(next(widget(4)), 3);
    EXPECT_EQ(next(widget(3)), 2);
    EXPECT_EQ(next(widget(2)), 1);
}

} // namespace
} // namespace kru_test

/*
 * Gives the toolkit tests one shared set of panels and a record of what their callbacks receive.
 * testResources() wires the recording callbacks into the panels, controls and menu items it
 * describes. Toolkit::SetUp() registers that description once the runtime is up, and loadMain()
 * turns the main panel into a live one. When the toolkit then calls a recorder, the call is
 * appended to a vector that the test reads back. Those vectors live as long as the process, so the
 * clearing at the start of SetUp() is what keeps one test's events out of the next.
 */
#include "tests/platform_qt/toolkit_fixture.h"

namespace kru_test {

// The vector is created on the first call and handed out by reference, so a test that clears or
// compares it works on the same object the recorders append to. There is no lock: callbacks and
// checks must run on one thread.
std::vector<Event> &events()
{
    static std::vector<Event> recorded;
    return recorded;
}

// The callback data pointer is dropped, so a test cannot check it through events(). The other five
// arguments are kept in the order of the members of Event.
int recordEvent(int panel, int control, int event, void *, int data1, int data2)
{
    events().push_back({panel, control, event, data1, data2});
    return 0;
}

// Panel and control events go into one vector, so their order relative to each other can be
// checked. The 0 cannot be mistaken for a control, since the control ids of these panels start at
// 1.
int recordPanelEvent(int panel, int event, void *, int data1, int data2)
{
    events().push_back({panel, 0, event, data1, data2});
    return 0;
}

// Returns copies in recorded order, so the result stays valid after events() is cleared or grows.
std::vector<Event> eventsOf(int event)
{
    std::vector<Event> chosen;
    for (const auto &e : events())
        if (e.event == event)
            chosen.push_back(e);
    return chosen;
}

// Kept apart from events(), so a menu choice does not disturb a comparison of the whole event
// list.
std::vector<MenuChoice> &menuChoices()
{
    static std::vector<MenuChoice> choices;
    return choices;
}

// The panel comes last here, after the callback data, while the other two recorders take it first.
void recordMenu(int menuBar, int item, void *, int panel)
{
    menuChoices().push_back({menuBar, item, panel});
}

// The first string reads width 4, height 4, one colour, one character per pixel; the second maps r
// to red, and four rows of four pixels follow. A const array at namespace scope would be private
// to this source, but the extern declaration in the header gives it external linkage.
const char *const redXpm[] = {"4 4 1 1", "r c #FF0000", "rrrr", "rrrr", "rrrr", "rrrr", nullptr};

namespace {

// Gives a control the recording callback and the fields it cannot do without; callers chain
// further settings onto the returned value. Top comes before left, so 20, 10 for BUTTON means 20
// down and 10 across.
ControlDef control(int id, CtrlKind kind, const std::string &name, int top, int left)
{
    ControlDef d;
    d.id = id;
    d.kind = kind;
    d.name = name;
    d.top = top;
    d.left = left;
    d.callback = UI_CALLBACK(recordEvent);
    return d;
}

} // namespace

// Builds a new description on each call. Definitions are copied into their containers, so each one
// has to be complete before it is pushed.
ResourceFile testResources()
{
    ResourceFile file;
    file.name = uir;

    PanelDef main;
    main.id = PANEL_MAIN;
    main.name = "MAIN";
    main.title = "Проверочная панель";
    main.width = 640;
    main.height = 520;
    main.callback = UI_CALLBACK(recordPanelEvent);
    // Refers to the list inside main, and is of use only until main is copied into the file: a
    // control pushed after that copy would not reach the resources.
    auto &c = main.controls;
    c.push_back(control(MAIN_BUTTON, CtrlKind::CommandButton, "BUTTON", 20, 10).withLabel("Пуск"));
    c.push_back(control(MAIN_TOGGLE, CtrlKind::ToggleButton, "TOGGLE", 20, 100).withLabel("Вкл."));
    c.push_back(control(MAIN_CHECK, CtrlKind::CheckBox, "CHECK", 20, 190).withLabel("Флаг"));
    // Item values differ from item positions on purpose of checking: value 20 belongs to the item
    // at position 1, so code that mixes up the two gives a visibly wrong result.
    c.push_back(control(MAIN_RADIO, CtrlKind::RadioGroup, "RADIO", 50, 10)
                    .size(80, 80)
                    .withItems({{"А", 10}, {"Б", 20}, {"В", 30}})
                    .withValue(20));
    c.push_back(control(MAIN_SWITCH, CtrlKind::BinarySwitch, "SWITCH", 50, 100)
                    .withItems({{"Выкл", 5}, {"Вкл", 7}})
                    .withValue(5));
    c.push_back(control(MAIN_NUMERIC, CtrlKind::Numeric, "NUMERIC", 80, 100)
                    .withLabel("Число")
                    .range(-10, 100, 5)
                    .withValue(3));
    // 1.25 and 0.5 are exact in binary floating point, so they can be compared without a
    // tolerance.
    c.push_back(control(MAIN_FLOAT, CtrlKind::Numeric, "FLOAT", 80, 190)
                    .withLabel("Частота")
                    .floating(2)
                    .range(0, 10, 0.5)
                    .withValue(1.25));
    c.push_back(control(MAIN_HEX, CtrlKind::Numeric, "HEX", 80, 280).range(0, 0xFFFF).hex());
    c.push_back(control(MAIN_RING, CtrlKind::Ring, "RING", 140, 10)
                    .size(20, 100)
                    .withItems({{"один", 1}, {"два", 2}, {"три", 3}})
                    .withValue(2));
    c.push_back(
        control(MAIN_STRING, CtrlKind::String, "STRING", 140, 120).size(20, 120).withText("abc"));
    c.push_back(control(MAIN_MESSAGE, CtrlKind::TextMessage, "MESSAGE", 140, 250)
                    .size(20, 200)
                    .withText("Связь с модулем"));
    c.push_back(control(MAIN_TEXTBOX, CtrlKind::TextBox, "TEXTBOX", 180, 10)
                    .size(60, 150)
                    .withText("первая\nвторая"));
    c.push_back(control(MAIN_LAMP, CtrlKind::Lamp, "LAMP", 180, 170)
                    .size(16, 16)
                    .withLabel("Связь")
                    .colours(COLOUR_BLACK, COLOUR_RED));
    // back() is the lamp only while no other control has been pushed after it.
    c.back().offColour = COLOUR_GRAY;
    ControlDef list = control(MAIN_LIST, CtrlKind::ListBox, "LIST", 180, 250).size(100, 200);
    list.items = {{"первый", 1}, {"второй", 2}, {"третий", 3}};
    list.checkMarks = true;
    c.push_back(list);
    ControlDef tree = control(MAIN_TREE, CtrlKind::Tree, "TREE", 300, 10).size(150, 200);
    tree.treeMarks = true;
    // Only columns 0 and 1 get headings here; the tree tests write to column 2 and label it
    // themselves.
    tree.columnLabels = {"Имя", "Размер"};
    c.push_back(tree);
    ControlDef table = control(MAIN_TABLE, CtrlKind::Table, "TABLE", 300, 220).size(80, 200);
    table.rows = 2;
    table.columns = 4;
    // The field is a plain int and CellType a scoped enum, which does not convert without the
    // cast.
    table.cellType = static_cast<int>(ui::CellType::Integer);
    c.push_back(table);
    c.push_back(control(MAIN_CANVAS, CtrlKind::Canvas, "CANVAS", 390, 220).size(100, 200));
    ControlDef picture = control(MAIN_PICTURE, CtrlKind::Picture, "PICTURE", 300, 430).size(4, 4);
    // The array has static storage, so a pointer to it stays good after this function returns.
    picture.xpm = redXpm;
    c.push_back(picture);
    c.push_back(control(MAIN_SLIDE, CtrlKind::Slide, "SLIDE", 320, 430).size(20, 100).range(0, 50));
    ControlDef timer = control(MAIN_TIMER, CtrlKind::Timer, "TIMER", 0, 0);
    timer.interval = 0.01;
    c.push_back(timer);
    ControlDef scroll = control(MAIN_SCROLL, CtrlKind::ScrollBar, "SCROLL", 360, 430).size(100, 16);
    scroll.scrollMaximum = 100;
    c.push_back(scroll);
    c.push_back(
        control(MAIN_DECORATION, CtrlKind::Decoration, "DECORATION", 470, 430).size(30, 100));
    file.panels.push_back(main);

    PanelDef child;
    child.id = PANEL_CHILD;
    child.name = "CHILD";
    child.top = 10;
    child.left = 400;
    child.width = 100;
    child.height = 60;
    // Control ids need to be unique only within their panel: 1 is also BUTTON in the main panel
    // and CLOSE in the dialog.
    child.controls.push_back(control(1, CtrlKind::CommandButton, "OK", 5, 5).withLabel("OK"));
    file.panels.push_back(child);

    PanelDef dialog;
    dialog.id = PANEL_DIALOG;
    dialog.name = "DIALOG";
    dialog.title = "Окно";
    dialog.width = 300;
    dialog.height = 200;
    // The dialog refers to its menu bar by id alone, which is why the bar can be added to the file
    // later.
    dialog.menuBar = MENUBAR_MAIN;
    dialog.closeControl = DIALOG_CLOSE;
    dialog.controls.push_back(control(DIALOG_CLOSE, CtrlKind::CommandButton, "CLOSE", 150, 220)
                                  .size(30, 60)
                                  .withLabel("Закрыть"));
    dialog.controls.push_back(control(DIALOG_TOGGLE, CtrlKind::ToggleButton, "TOGGLE", 10, 10)
                                  .size(24, 120)
                                  .withLabel("Пуск")
                                  .withItems({{"Пуск", 0}, {"Стоп", 1}}));
    ControlDef columns = control(DIALOG_COLUMNS, CtrlKind::ListBox, "COLUMNS", 60, 10)
                             .size(80, 200)
                             .withLabel("Один  Два");
    columns.checkMarks = true;
    // The caption and the row form their columns with spaces, which line up only when all
    // characters are equally wide.
    columns.fixedPitch = true;
    columns.captionSpacing = 200;
    columns.items = {{"   1     2", 1}};
    dialog.controls.push_back(columns);
    file.panels.push_back(dialog);

    PanelDef images;
    images.id = PANEL_IMAGES;
    images.name = "IMAGES";
    ControlDef pic = control(IMAGES_PICTURE, CtrlKind::Picture, "PICTURE", 0, 0).size(4, 4);
    pic.xpm = redXpm;
    images.controls.push_back(pic);
    images.controls.push_back(control(IMAGES_RING, CtrlKind::Ring, "RING", 30, 0)
                                  .withItems({{"Режим 1", 1}, {"Режим 2", 2}})
                                  .withValue(1));
    file.panels.push_back(images);

    PanelDef host;
    host.id = PANEL_HOST;
    host.name = "HOST";
    host.width = 300;
    host.height = 24;
    file.panels.push_back(host);

    MenuBarDef bar;
    bar.id = MENUBAR_MAIN;
    bar.name = "MENU";
    MenuDef fileMenu;
    fileMenu.id = MENU_FILE;
    fileMenu.label = "Файл";
    MenuItemDef open;
    open.id = MENU_FILE_OPEN;
    open.label = "Открыть";
    open.callback = UI_CALLBACK(recordMenu);
    MenuItemDef separator;
    // The separator has no label or callback but still uses up an id: menus and items share one
    // numbering, so open is 2, the separator 3 and quit 4.
    separator.id = MENU_FILE_SEPARATOR;
    separator.separator = true;
    MenuItemDef quit;
    quit.id = MENU_FILE_QUIT;
    quit.label = "Выход";
    quit.callback = UI_CALLBACK(recordMenu);
    fileMenu.items = {open, separator, quit};
    MenuDef mode;
    mode.id = MENU_MODE;
    mode.label = "Режим";
    MenuItemDef a;
    a.id = MENU_MODE_A;
    a.label = "Универсальный";
    a.checked = true;
    a.callback = UI_CALLBACK(recordMenu);
    MenuItemDef b;
    b.id = MENU_MODE_B;
    b.label = "Видео";
    b.callback = UI_CALLBACK(recordMenu);
    mode.items = {a, b};
    bar.menus = {fileMenu, mode};
    file.menuBars.push_back(bar);
    return file;
}

// The order matters: old records go first, test mode is on before the runtime starts, and the
// resources are registered last. If the runtime does not start, the fatal assertion leaves before
// registration and GoogleTest skips the test body.
void Toolkit::SetUp()
{
    events().clear();
    menuChoices().clear();
    ui::testing::enableTestMode();
    // A Qt application object requires argc and argv to outlive it, hence the static storage. The
    // name is an array because argv holds pointers to writable characters.
    static int argc = 1;
    static char name[] = "kru_ui_qt_tests";
    static char *argv[] = {name, nullptr};
    ASSERT_TRUE(ui::initRuntime(argc, argv));
    ui::registerResourceFile(testResources());
}

void Toolkit::TearDown()
{
    ui::testing::reset();
}

// Returns the handle of the loaded panel. EXPECT is used because the ASSERT macros return without
// a value and so do not compile in a function returning int.
int Toolkit::loadMain()
{
    const int panel = ui::loadPanel(0, uir, PANEL_MAIN);
    EXPECT_GT(panel, 0);
    ui::displayPanel(panel);
    return panel;
}

} // namespace kru_test

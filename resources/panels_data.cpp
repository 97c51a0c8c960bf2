// The data panels of each direction: the container DAN with its listing, hex view and bit
// grid, the channel strips, the popups, editing, comparison and progress panels.
#include "resources/callbacks.h"
#include "resources/resource_builders.h"

namespace kru_resources {

namespace {

// Layout of the data panel (pixels): rows 16 high, channel columns 13 wide, listing 183
// and hex view 146 wide from top 125, the bit grid panel from top 45.
constexpr int ROW_HEIGHT = 16;
constexpr int COLUMN_WIDTH = 13;
constexpr int MAX_ROWS = 50;
constexpr int CHANNELS = 64;
constexpr int VIEW_TOP = 125;
constexpr int GRID_TOP = 45;
constexpr int LISTING_WIDTH = 183;
constexpr int HEX_WIDTH = 146;
constexpr int INITIAL_ROWS = 12;
constexpr int STRIP_HEIGHT = VIEW_TOP - GRID_TOP - 10;

PanelDef channelStrip()
{
    // One per channel inside the bit grid, 13 pixels wide: the enable button at the bottom,
    // the number above it and the name above that.
    PanelDef p = KRU_PANEL(CH, "", 10, 0, STRIP_HEIGHT, COLUMN_WIDTH);
    p.closeable = false;
    p.controls = {
        KRU_CTRL(String, CH, STRING).at(0, 0).size(STRIP_HEIGHT - 32, COLUMN_WIDTH).indicator(),
        KRU_CTRL(TextMessage, CH, TEXTMSG).at(STRIP_HEIGHT - 32, 0).size(16, COLUMN_WIDTH),
        KRU_CTRL(CheckBox, CH, RADIOBUTTON)
            .at(STRIP_HEIGHT - 15, 0)
            .size(14, COLUMN_WIDTH)
            .on(UI_CALLBACK(CollbackKanalCH)),
    };
    return p;
}

PanelDef dataPanel()
{
    // The title names the direction and is set by code; so are the two scroll bars.
    PanelDef p = KRU_PANEL(DAN, "   РЕГИСТРАЦИЯ. Данные   ", 60, 200, 375, 700);
    p.menuBar = MENU2;
    return p;
}

PanelDef popup16()
{
    return KRU_PANEL(DM16, "", 200, 400, 40, 60);
}

PanelDef popup4()
{
    return KRU_PANEL(DM2, "", 200, 400, 30, 4 * COLUMN_WIDTH);
}

PanelDef progress()
{
    PanelDef p = KRU_PANEL(FF, " КРЮ ", 100, 200, 90, 320);
    p.controls = {
        KRU_CTRL(TextMessage, FF, TEXTMSG).at(10, 10).size(20, 300).withText("Идёт загрузка..."),
        KRU_CTRL(Slide, FF, NUM)
            .at(40, 10)
            .size(24, 300)
            .range(0.0, 1.0, 0.01)
            .floating(2)
            .indicator(),
    };
    return p;
}

PanelDef goToLine()
{
    PanelDef p = KRU_PANEL(HINT, "", 200, 720, 24, 72);
    p.closeable = false;
    p.controls = {
        KRU_CTRL(Numeric, HINT, TEXTMSG).at(1, 1).size(22, 70).range(1, 8388608).withValue(1),
    };
    return p;
}

PanelDef bitGrid()
{
    // Strips across the top, then the character canvas over the colour table; the period
    // separators have a canvas of their own above both.
    constexpr int canvasTop = VIEW_TOP - GRID_TOP;
    constexpr int width = CHANNELS * COLUMN_WIDTH;
    constexpr int height = MAX_ROWS * ROW_HEIGHT;
    PanelDef p = KRU_PANEL(M, "", GRID_TOP, LISTING_WIDTH + 2 + HEX_WIDTH + 4,
                           canvasTop + INITIAL_ROWS * ROW_HEIGHT, width);
    ControlDef table = tableOf(KRU_CTRL(Table, M, TABL).at(canvasTop, 0).size(height, width),
                               MAX_ROWS, CHANNELS + 3, ui::CellType::Text);
    ControlDef characters = KRU_CTRL(Canvas, M, CANVAS)
                                .at(canvasTop, 0)
                                .size(height, width)
                                .colours(COLOUR_BLACK, COLOUR_TRANSPARENT);
    ControlDef separators = KRU_CTRL(Canvas, M, CANVAS2)
                                .at(canvasTop, 0)
                                .size(height, width)
                                .colours(COLOUR_BLACK, COLOUR_TRANSPARENT);
    p.controls = {characters, separators, table};
    return p;
}

PanelDef editing()
{
    // The title names the direction and is set by code.
    PanelDef p = KRU_PANEL(RED, "   РЕГИСТРАЦИЯ.  Редактирование данных", 80, 260, 420, 560);
    p.closeControl = RED_CLOSE;
    p.controls = {
        KRU_CTRL(CommandButton, RED, CLOSE, "Закрыть")
            .at(384, 470)
            .size(26, 80)
            .on(UI_CALLBACK(ClosePanel)),
    };
    return p;
}

PanelDef comparison()
{
    PanelDef p = KRU_PANEL(SRAVN, "Сравнение данных", 120, 300, 150, 330);
    p.closeControl = SRAVN_CLOSE;
    p.controls = {
        KRU_CTRL(Numeric, SRAVN, KAN1, "Номер строки")
            .at(24, 10)
            .size(20, 100)
            .range(1, 4194304)
            .withValue(3),
        KRU_CTRL(Numeric, SRAVN, KAN2, "Количество строк")
            .at(24, 120)
            .size(20, 100)
            .range(1, 4194304)
            .withValue(1)
            .dim(),
        KRU_CTRL(CheckBox, SRAVN, CHECKBOX, "Все строки").at(26, 230).size(16, 90).withValue(1),
        KRU_CTRL(CommandButton, SRAVN, COMMANDBUTTON, "Сравнить").at(70, 10).size(26, 100),
        KRU_CTRL(CommandButton, SRAVN, CLOSE, "Закрыть")
            .at(112, 240)
            .size(26, 80)
            .on(UI_CALLBACK(ClosePanel)),
    };
    return p;
}

PanelDef listing()
{
    // The title is the listing's column header.
    constexpr int height = INITIAL_ROWS * ROW_HEIGHT;
    PanelDef p =
        KRU_PANEL(WW, "     N п/п     N пакета : периода", VIEW_TOP, 0, height, LISTING_WIDTH);
    p.closeable = false;
    p.controls = {
        KRU_CTRL(TextBox, WW, TEXTBOX_2).at(0, 0).size(height, 62).indicator(),
        KRU_CTRL(TextBox, WW, TEXTBOX).at(0, 62).size(height, LISTING_WIDTH - 62).indicator(),
        KRU_CTRL(Canvas, WW, CANVAS)
            .at(0, 0)
            .size(height, LISTING_WIDTH)
            .colours(COLOUR_BLACK, COLOUR_TRANSPARENT),
    };
    return p;
}

PanelDef hexView()
{
    constexpr int height = INITIAL_ROWS * ROW_HEIGHT;
    PanelDef p = KRU_PANEL(WWW, "         Hex-код          ", VIEW_TOP, LISTING_WIDTH + 2, height,
                           HEX_WIDTH);
    p.closeable = false;
    ControlDef table = tableOf(KRU_CTRL(Table, WWW, TABLE_2).at(0, 0).size(height, HEX_WIDTH),
                               MAX_ROWS, 4, ui::CellType::Integer)
                           .range(0, 0xFFFF)
                           .hex();
    p.controls = {table};
    return p;
}

} // namespace

std::vector<PanelDef> dataPanels()
{
    return {channelStrip(), dataPanel(), popup16(),    popup4(),  progress(), goToLine(),
            bitGrid(),      editing(),   comparison(), listing(), hexView()};
}

} // namespace kru_resources

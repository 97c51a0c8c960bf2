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
// Rows the bit table and the hex table are created with. At 16 pixels a row that is 800 pixels,
// while the panels open with 12 rows, or 192 pixels, so the bit grid and the hex view can show
// more rows without new ones being added to their tables.
constexpr int MAX_ROWS = 50;
constexpr int CHANNELS = 64;
// Shared top of the listing and the hex view. The bit grid panel starts higher, at 45, and puts
// its table 80 pixels down, which is again 125, so a row of data runs level through all three
// views.
constexpr int VIEW_TOP = 125;
constexpr int GRID_TOP = 45;
// The views stand side by side from this width: the listing takes 0 to 183, the hex view starts at
// 185 and ends at 331, and the bit grid starts at 335.
constexpr int LISTING_WIDTH = 183;
constexpr int HEX_WIDTH = 146;
constexpr int INITIAL_ROWS = 12;
// 125 - 45 - 10 = 70 pixels. The grid's table starts 80 pixels down, so a 10 pixel gap stays
// between the strips and the first row.
constexpr int STRIP_HEIGHT = VIEW_TOP - GRID_TOP - 10;

PanelDef channelStrip()
{
    // One per channel inside the bit grid, 13 pixels wide: the enable button at the bottom,
    // the number above it and the name above that.
    // The operator drags a strip to another column; the drop reorders the display slots.
    PanelDef p = KRU_PANEL(CH, "", 10, 0, STRIP_HEIGHT, COLUMN_WIDTH);
    // A strip has no close box but can be dragged, and the drop is handled by the panel callback
    // set below rather than by one of its controls.
    p.closeable = false;
    p.movable = true;
    p.callback = UI_CALLBACK(MoveCalllback);
    // With a strip height of 70 the name takes 0 to 24, the number 25 to 55 and the button 55 to
    // 69. The offsets count back from STRIP_HEIGHT, so a change of height goes to the name field,
    // and a height of 46 or less would leave it no room.
    p.controls = {
        KRU_CTRL(String, CH, STRING).at(0, 0).size(STRIP_HEIGHT - 46, COLUMN_WIDTH).indicator(),
        KRU_CTRL(TextMessage, CH, TEXTMSG).at(STRIP_HEIGHT - 45, 0).size(30, COLUMN_WIDTH),
        KRU_CTRL(CheckBox, CH, RADIOBUTTON)
            .at(STRIP_HEIGHT - 15, 0)
            .size(14, COLUMN_WIDTH)
            .on(UI_CALLBACK(CollbackKanalCH)),
    };
    return p;
}

// Defines just the frame: title, panel callback and menu bar, with no controls of its own. The
// views that fill it are separate panel definitions, positioned by the layout constants above.
PanelDef dataPanel()
{
    // The title names the direction and is set by code; so are the two scroll bars.
    PanelDef p = KRU_PANEL(DAN, "   РЕГИСТРАЦИЯ. Данные   ", 60, 200, 375, 700);
    p.callback = UI_CALLBACK(CollbakPanelDan);
    p.menuBar = MENU2;
    return p;
}

PanelDef popup16()
{
    // Row 1 the data value, row 2 the mask value of one 16-slot group.
    PanelDef p = KRU_PANEL(DM16, "", 200, 400, 2 * ROW_HEIGHT + 4, 60);
    p.closeable = false;
    // A single column of two integer cells, each holding 16 bits as four hex digits, so 65535
    // reads FFFF. Both rows share the range and the callback, which has to use the row to tell
    // data from mask.
    p.controls = {
        tableOf(KRU_CTRL(Table, DM16, TABLE).at(0, 0).size(2 * ROW_HEIGHT + 4, 60), 2, 1,
                ui::CellType::Integer)
            .range(0, 0xFFFF)
            .hex(4)
            .on(UI_CALLBACK(CollbakCorekz16)),
    };
    return p;
}

// The width is four grid columns, 4 * 13 = 52 pixels, so the popup covers exactly four channels at
// the grid's scale. The height of 44 is 16 for the numbers and 28 for the two rows of bits drawn
// on the canvas; a change of COLUMN_WIDTH carries over to both controls.
PanelDef popup4()
{
    // The numbers of the four channels on green, their data bits, then their mask bits.
    PanelDef p = KRU_PANEL(DM2, "", 200, 400, 16 + 28, 4 * COLUMN_WIDTH);
    p.closeable = false;
    p.controls = {
        KRU_CTRL(TextMessage, DM2, TEXTMSG).at(0, 0).size(16, 4 * COLUMN_WIDTH),
        KRU_CTRL(Canvas, DM2, CANVAS)
            .at(16, 0)
            .size(28, 4 * COLUMN_WIDTH)
            .on(UI_CALLBACK(CollbakCorekz2)),
    };
    return p;
}

PanelDef progress()
{
    PanelDef p = KRU_PANEL(FF, " КРЮ ", 100, 200, 90, 320);
    // The slide is an indicator, so the operator cannot move it and code sets the value. It
    // expects a fraction, not a percentage: a quarter done is 0.25, and the step of 0.01 matches
    // the two decimals displayed.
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
    // TEXTMSG is a numeric input here, not a text message as its name suggests. Line numbers count
    // from 1, so code that indexes from 0 has to subtract one. The maximum of 8388608 is twice the
    // 4194304 allowed for row numbers in the comparison panel.
    p.controls = {
        KRU_CTRL(Numeric, HINT, TEXTMSG)
            .at(1, 1)
            .size(22, 70)
            .range(1, 8388608)
            .withValue(1)
            .on(UI_CALLBACK(CollbakHint)),
    };
    return p;
}

PanelDef bitGrid()
{
    // Strips across the top, then the colour table under two transparent canvases: the
    // period separators and, on top where the clicks land, the characters.
    constexpr int canvasTop = VIEW_TOP - GRID_TOP;
    // 64 * 13 = 832 pixels, which is also the panel's width, so the columns of the grid and the
    // channel strips share one scale.
    constexpr int width = CHANNELS * COLUMN_WIDTH;
    constexpr int height = MAX_ROWS * ROW_HEIGHT;
    // The panel opens 80 + 12 * 16 = 272 pixels high, although the table and canvases inside are
    // 800 high and start at 80. The rows past the twelfth are cut off by the panel until it is
    // made taller.
    PanelDef p = KRU_PANEL(M, "", GRID_TOP, LISTING_WIDTH + 2 + HEX_WIDTH + 4,
                           canvasTop + INITIAL_ROWS * ROW_HEIGHT, width);
    // The table has 67 columns, three more than there are channels, so its column count must not
    // be used as the number of channels. Colours are shown here and the characters are drawn on a
    // canvas above.
    ControlDef table = tableOf(KRU_CTRL(Table, M, TABL).at(canvasTop, 0).size(height, width),
                               MAX_ROWS, CHANNELS + 3, ui::CellType::Text);
    // The transparent background lets the table's colours show through behind the characters. Size
    // and position must equal the table's, or a click would be matched to the wrong cell.
    ControlDef characters = KRU_CTRL(Canvas, M, CANVAS)
                                .at(canvasTop, 0)
                                .size(height, width)
                                .colours(COLOUR_BLACK, COLOUR_TRANSPARENT)
                                .on(UI_CALLBACK(CollbacCanvas));
    // Has no callback, because the canvas for the characters lies above it and receives the
    // clicks.
    ControlDef separators = KRU_CTRL(Canvas, M, CANVAS2)
                                .at(canvasTop, 0)
                                .size(height, width)
                                .colours(COLOUR_BLACK, COLOUR_TRANSPARENT);
    // The order is the stacking order, from bottom to top. With the last two swapped, the canvas
    // without a callback would lie over the one that handles clicks.
    p.controls = {table, separators, characters};
    return p;
}

// One row of "from, to, increment" fields of RED with its row label.
void rangeRow(std::vector<ControlDef> &controls, int top, int label, const char *labelName,
              const char *text, int from, const char *fromName, int to, const char *toName,
              int step, const char *stepName, double maximum, double initialTo)
{
    // The fields sit 16 pixels below the given top, which leaves space for the captions above
    // them. With top 30 the fields cover 46 to 66, and the next row can start at 70.
    controls.push_back(control(CtrlKind::TextMessage, label, labelName)
                           .at(top + 16, 10)
                           .size(18, 150)
                           .withText(text));
    controls.push_back(control(CtrlKind::Numeric, from, fromName, "от")
                           .at(top + 16, 170)
                           .size(20, 100)
                           .range(1, maximum)
                           .withValue(1));
    // The starting value is separate from the maximum because the two can differ: the first cycle
    // row allows up to 65536 but starts at 64. The range does not stop "from" being set greater
    // than "to".
    controls.push_back(control(CtrlKind::Numeric, to, toName, "до")
                           .at(top + 16, 280)
                           .size(20, 100)
                           .range(1, maximum)
                           .withValue(initialTo));
    // The minimum of 1 keeps zero out of the increment, so stepping from the first number towards
    // the last always moves on.
    controls.push_back(control(CtrlKind::Numeric, step, stepName, "приращение")
                           .at(top + 16, 390)
                           .size(20, 100)
                           .range(1, maximum)
                           .withValue(1));
}

// Builds the id and the name string of a control from one token, so the two cannot drift apart:
// PAK1 becomes RED_PAK1 and "PAK1". The label and field arguments must therefore be bare names
// without the RED_ prefix, not variables or expressions.
#define RED_RANGE(controls, top, labelId, text, from, to, step, maximum, initialTo)                \
    rangeRow(controls, top, RED_##labelId, #labelId, text, RED_##from, #from, RED_##to, #to,       \
             RED_##step, #step, maximum, initialTo)

// One 32-bit word as eight hex digits. The maximum, 2^32 - 1, is written as a floating-point
// literal; it does not fit a 32-bit signed int, so code reading the value needs an unsigned or
// wider type.
ControlDef hexWord(int id, const char *name, const char *label, int top, int left)
{
    return control(CtrlKind::Numeric, id, name, label)
        .at(top, left)
        .size(20, 100)
        .range(0, 4294967295.0)
        .hex(8)
        .withValue(0);
}

PanelDef editing()
{
    // The title names the direction and is set by code, and so is which of the cycle and
    // mask rows are shown.
    PanelDef p = KRU_PANEL(RED, "   РЕГИСТРАЦИЯ.  Редактирование данных", 80, 260, 560, 560);
    // Ties the window's close box to the same button that calls ClosePanel, so both ways of
    // closing take one path.
    p.closeControl = RED_CLOSE;
    // A reference, so the push_back calls and rangeRow fill the panel's own list; there is nothing
    // to copy back before the return.
    std::vector<ControlDef> &c = p.controls;
    c.push_back(KRU_CTRL(CommandButton, RED, CLOSE, "Закрыть")
                    .at(524, 470)
                    .size(26, 80)
                    .on(UI_CALLBACK(ClosePanel)));
    c.push_back(KRU_CTRL(TextMessage, RED, TEXTMSG)
                    .at(8, 10)
                    .size(18, 400)
                    .withText("Данные для заданных каналов"));
    // The upper block addresses single bits: packets, periods, cycles and channels each get a
    // range, and one value of 0 or 1 goes to all the selected places. For example, channels from 1
    // to 64 with increment 2 select the odd ones.
    RED_RANGE(c, 30, T_PAK, "Номера пакетов", PAK1, PAK2, PAK3, 1024, 1024);
    RED_RANGE(c, 70, T_PER, "Номера периодов", PER1, PER2, PER3, 4194304, 4194304);
    RED_RANGE(c, 110, T_CIKL, "Номера циклов", CIKL1, CIKL2, CIKL3, 65536, 64);
    RED_RANGE(c, 150, T_KAN, "Номера каналов", KAN1, KAN2, KAN3, 64, 64);
    c.push_back(KRU_CTRL(TextMessage, RED, T_DAN).at(206, 10).size(18, 150).withText("Данные"));
    c.push_back(KRU_CTRL(Numeric, RED, DAN).at(206, 170).size(20, 100).range(0, 1).withValue(1));
    // Data and mask have separate write buttons and callbacks, so writing one does not have to
    // touch the other. Both work from the same four ranges above.
    c.push_back(KRU_CTRL(CommandButton, RED, COMMANDBUTTON, "Записать")
                    .at(204, 390)
                    .size(24, 100)
                    .on(UI_CALLBACK(CollbakDanWrite)));
    c.push_back(KRU_CTRL(TextMessage, RED, T_MAS).at(236, 10).size(18, 150).withText("Маска"));
    c.push_back(KRU_CTRL(Numeric, RED, MAS).at(236, 170).size(20, 100).range(0, 1).withValue(1));
    c.push_back(KRU_CTRL(CommandButton, RED, COMMANDBUTTON_2, "Записать")
                    .at(234, 390)
                    .size(24, 100)
                    .on(UI_CALLBACK(CollbakMasWrite)));

    c.push_back(KRU_CTRL(TextMessage, RED, TEXTMSG_2)
                    .at(276, 10)
                    .size(18, 400)
                    .withText("Данные для заданных периодов"));
    // The lower block has no channel range, because its values are whole 64-channel words. The _2
    // names keep its fields apart from those of the upper block, and its cycle range starts with
    // an end of 1024 instead of 64.
    RED_RANGE(c, 298, T_PAK_2, "Номера пакетов", PAK1_2, PAK2_2, PAK3_2, 1024, 1024);
    RED_RANGE(c, 338, T_PER_2, "Номера периодов", PER1_2, PER2_2, PER3_2, 4194304, 4194304);
    RED_RANGE(c, 378, T_CIKL_2, "Номера циклов", CIKL1_2, CIKL2_2, CIKL3_2, 65536, 1024);
    c.push_back(KRU_CTRL(TextMessage, RED, T_DAN_2).at(436, 10).size(18, 150).withText("Данные"));
    // The 64 channels are split over two fields, 1 to 32 here and 33 to 64 in DAN_2, and the mask
    // below is split in the same way. A word is complete only when both halves are read.
    c.push_back(hexWord(RED_DAN_1, "DAN_1", "1 - 32", 436, 170));
    c.push_back(hexWord(RED_DAN_2, "DAN_2", "33 - 64", 436, 280));
    c.push_back(KRU_CTRL(CommandButton, RED, COMMANDBUTTON_3, "Записать")
                    .at(434, 390)
                    .size(24, 100)
                    .on(UI_CALLBACK(CollbakDanWrite2)));
    c.push_back(KRU_CTRL(TextMessage, RED, T_MAS_2).at(476, 10).size(18, 150).withText("Маска"));
    c.push_back(hexWord(RED_MAS_1, "MAS_1", "1 - 32", 476, 170));
    c.push_back(hexWord(RED_MAS_2, "MAS_2", "33 - 64", 476, 280));
    c.push_back(KRU_CTRL(CommandButton, RED, COMMANDBUTTON_4, "Записать")
                    .at(474, 390)
                    .size(24, 100)
                    .on(UI_CALLBACK(CollbakMasWrite2)));
    return p;
}

PanelDef comparison()
{
    PanelDef p = KRU_PANEL(SRAVN, "Сравнение данных", 120, 300, 300, 350);
    p.closeControl = SRAVN_CLOSE;
    p.escapeCloses = true;
    // KAN1 and KAN2 hold a row number and a row count here, despite sharing their names with the
    // channel fields of RED. KAN2 starts dimmed because the "all rows" box starts checked; the two
    // starting states have to be changed together.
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
        KRU_CTRL(CheckBox, SRAVN, CHECKBOX, "Все строки")
            .at(26, 230)
            .size(16, 90)
            .withValue(1)
            .on(UI_CALLBACK(CollbakAllAkt)),
        KRU_CTRL(CommandButton, SRAVN, COMMANDBUTTON, "Сравнить")
            .at(70, 10)
            .size(26, 100)
            .on(UI_CALLBACK(CollbakDanSravn)),
        KRU_CTRL(CommandButton, SRAVN, CLOSE, "Закрыть")
            .at(112, 240)
            .size(26, 80)
            .on(UI_CALLBACK(ClosePanel)),
        KRU_CTRL(CommandButton, SRAVN, REPORT, "Отчёт о различиях...")
            .at(70, 120)
            .size(26, 200)
            .on(UI_CALLBACK(CollbakDiffReport)),
        KRU_CTRL(CommandButton, SRAVN, NEXT_DIFF, "Следующее различие")
            .at(112, 10)
            .size(26, 170)
            .on(UI_CALLBACK(CollbakNextDiff)),
        // The device between forming and registration: its delay, found or given, applied
        // by the fail log.
        KRU_CTRL(CommandButton, SRAVN, FIND_DELAY, "Найти задержку")
            .at(170, 10)
            .size(26, 130)
            .on(UI_CALLBACK(CollbakFindDelay)),
        KRU_CTRL(Numeric, SRAVN, SEARCH_RANGE, "Поиск ±")
            .at(174, 150)
            .size(20, 60)
            .range(0, 64)
            .withValue(64),
        KRU_CTRL(Numeric, SRAVN, DELAY, "Задержка")
            .at(174, 220)
            .size(20, 100)
            .range(-2097151, 2097151)
            .withValue(0),
        KRU_CTRL(TextMessage, SRAVN, DELAY_FOUND).at(200, 10).size(16, 330).withText(""),
        KRU_CTRL(CommandButton, SRAVN, FAIL_LOG, "Журнал отказов...")
            .at(258, 10)
            .size(26, 130)
            .on(UI_CALLBACK(CollbakFailLog)),
        KRU_CTRL(CheckBox, SRAVN, FOLD, "Свернуть повторы").at(222, 10).size(16, 200).withValue(0),
        KRU_CTRL(Numeric, SRAVN, CONTEXT, "Контекст")
            .at(262, 150)
            .size(20, 60)
            .range(0, 1000)
            .withValue(0),
        KRU_CTRL(Numeric, SRAVN, LIMIT, "Не более записей")
            .at(262, 220)
            .size(20, 120)
            .range(0, 4194304)
            .withValue(0),
    };
    return p;
}

// The previous and next edge buttons share one callback, which must tell them apart by control id.
// The close button is placed from the right edge, 80 pixels of width and 8 of margin, so it
// follows the panel width. The canvas takes the full width from TIMING_CANVAS_TOP to the bottom,
// so the controls above have to end before that line.
PanelDef timingDiagram()
{
    PanelDef p =
        KRU_PANEL(TD, "Временная диаграмма", 60, 40, TIMING_PANEL_HEIGHT, TIMING_PANEL_WIDTH);
    p.closeControl = TD_CLOSE;
    p.controls = {
        KRU_CTRL(CommandButton, TD, FIT, "Весь диапазон")
            .at(8, 8)
            .size(26, 120)
            .on(UI_CALLBACK(CollbakTimingFit)),
        KRU_CTRL(CommandButton, TD, PREV_EDGE, "предыдущий фронт")
            .at(8, 136)
            .size(26, 140)
            .on(UI_CALLBACK(CollbakTimingEdge)),
        KRU_CTRL(CommandButton, TD, NEXT_EDGE, "следующий фронт")
            .at(8, 284)
            .size(26, 140)
            .on(UI_CALLBACK(CollbakTimingEdge)),
        KRU_CTRL(TextMessage, TD, READOUT).at(4, 436).size(34, 460),
        KRU_CTRL(CommandButton, TD, CLOSE, "Закрыть")
            .at(8, TIMING_PANEL_WIDTH - 88)
            .size(26, 80)
            .on(UI_CALLBACK(ClosePanel)),
        KRU_CTRL(Canvas, TD, CANVAS)
            .at(TIMING_CANVAS_TOP, 0)
            .size(TIMING_PANEL_HEIGHT - TIMING_CANVAS_TOP, TIMING_PANEL_WIDTH)
            .colours(COLOUR_WHITE, TIMING_BACKGROUND)
            .on(UI_CALLBACK(CollbakTimingCanvas)),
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
    // The two text boxes split the width into 62 for the row number and 183 - 62 = 121 for packet
    // and period. The canvas spans both and has a transparent background, so marks can be drawn
    // over the text without hiding it. Unlike the hex table, all three are just as high as the 12
    // starting rows.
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
    // Four columns of 16 bits cover the 64 channels, one group of four hex digits per column. The
    // table is created with all 50 rows although its starting height fits 12.
    ControlDef table = tableOf(KRU_CTRL(Table, WWW, TABLE_2).at(0, 0).size(height, HEX_WIDTH),
                               MAX_ROWS, 4, ui::CellType::Integer)
                           .range(0, 0xFFFF)
                           .hex(4)
                           .on(UI_CALLBACK(CollbackData16));
    p.controls = {table};
    return p;
}

} // namespace

std::vector<PanelDef> dataPanels()
{
    // The strip CH appears once although the grid needs one per channel, so this is a pattern to
    // be loaded repeatedly, not a list of the panels on screen.
    return {channelStrip(), dataPanel(), popup16(), popup4(),     timingDiagram(), progress(),
            goToLine(),     bitGrid(),   editing(), comparison(), listing(),       hexView()};
}

} // namespace kru_resources

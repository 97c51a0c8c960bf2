// The universal-mode work panel OSN (one per direction) and the synchronisation-code panel
// EKR (one per start/stop slot).
#include "resources/callbacks.h"
#include "resources/resource_builders.h"

#include <string>
#include <vector>

namespace kru_resources {

namespace {

// One frame of the code panel: its text, the bit table, the digit table and the four
// pattern buttons. Bit 63 stands leftmost; every fourth bit column is followed by a narrow
// spacer, and the bit columns carry the channel numbers 61, 57 ... 1 over their group's
// rightmost bit (bit k is channel k + 1).
void addSyncFrame(std::vector<ControlDef> &c, int top, bool mask)
{
    // All widths are in pixels and feed the sums below, so a changed cell width moves the table
    // edges and the buttons together. The bit table comes to 896 + 60 + 2 = 958 and ends at 16 +
    // 958 = 974, inside the frame's right edge at 8 + 984 = 992.
    constexpr int bitWidth = 14, spacerWidth = 4, digitWidth = 22, digitSpacer = 6;
    // The spacers after the last bit and the last digit, and the spare cell, are hidden.
    constexpr int bitTableWidth = 64 * bitWidth + 15 * spacerWidth + 2;
    // 352 + 90 + 2 = 444, so the digit table ends at 460.
    constexpr int digitTableWidth = 16 * digitWidth + 15 * digitSpacer + 2;
    // Gives 496, which leaves 36 pixels after the digit table. The sum counts two more digit
    // spacers than the table shows, 12 pixels, besides the plain gap of 24.
    constexpr int buttonsLeft = 16 + 16 * digitWidth + 17 * digitSpacer + 2 + 24;
    // The two frames share their layout but need separate control ids, since both stand on the
    // same panel EKR. The id and the name passed to each control below must be switched by the
    // same flag.
    const int frame = mask ? EKR_DECORATION_2 : EKR_DECORATION;
    const int text = mask ? EKR_TEXTMSG_2 : EKR_TEXTMSG;
    const int bits = mask ? EKR_TABLE_3 : EKR_TABLE_1;
    const int digits = mask ? EKR_TABLE_4 : EKR_TABLE_2;
    // Every position in the frame is counted from top. The tables take top + 14 to top + 66 and
    // top + 76 to top + 128, so the height of 150 holds both.
    c.push_back(
        kru_resources::control(CtrlKind::Decoration, frame, mask ? "DECORATION_2" : "DECORATION")
            .at(top, 8)
            .size(150, 984));
    // The caption starts 8 pixels above the frame and is 16 high, so it sits across the frame's
    // upper edge.
    c.push_back(kru_resources::control(CtrlKind::TextMessage, text, mask ? "TEXTMSG_2" : "TEXTMSG")
                    .at(top - 8, 20)
                    .size(16, 130)
                    .withText(mask ? " Маска ЗАПУСКА" : " Код ЗАПУСКА"));
    // back() is the caption only until the next push_back, so this line has to stay directly
    // behind it.
    c.back().bold = true;

    // 81 columns are 64 bits, 16 spacers and the spare cell. Columns without a number keep an
    // empty label.
    std::vector<std::string> labels(81);
    // i counts bits from the left, and i / 4 is the number of spacers already passed. For i = 3
    // the bit is 60 and column 3 gets 61; for i = 7 it is bit 56 and column 8 gets 57; for i = 63
    // it is bit 0 and column 78 gets 1. Columns 79 and 80 are the hidden spacer and the spare
    // cell.
    for (int i = 0; i < 64; ++i) {
        const int bit = 63 - i;
        if (bit % 4 == 0)
            labels[i + i / 4] = std::to_string(bit + 1);
    }
    ControlDef bitTable =
        tableOf(kru_resources::control(CtrlKind::Table, bits, mask ? "TABLE_3" : "TABLE_1")
                    .at(top + 14, 16)
                    .size(52, bitTableWidth)
                    .on(UI_CALLBACK(CollbackSinchrZap)),
                1, 81, ui::CellType::Integer)
            .range(0, 1);
    // The label count has to match the 81 columns given to tableOf above; change one and the other
    // must follow.
    bitTable.columnLabels = labels;
    c.push_back(bitTable);

    // 33 columns are 16 digits, each with a spacer behind it, and the spare cell.
    std::vector<std::string> digitLabels(33);
    // Digits stand in the even columns. Digit j covers channels 64 - 4j down to 61 - 4j and is
    // labelled with the lowest: j = 0 gives 61 in column 0, j = 15 gives 1 in column 30. These are
    // the same numbers the bit table shows over its groups of four.
    for (int j = 0; j < 16; ++j)
        digitLabels[2 * j] = std::to_string(64 - 4 * j - 3);
    // The cells hold text, not integers, because a group of four bits runs up to 15 and one
    // decimal digit ends at 9.
    ControlDef digitTable =
        tableOf(kru_resources::control(CtrlKind::Table, digits, mask ? "TABLE_4" : "TABLE_2")
                    .at(top + 76, 16)
                    .size(52, digitTableWidth)
                    .on(UI_CALLBACK(CollbakVvodKod)),
                1, 33, ui::CellType::Text);
    digitTable.columnLabels = digitLabels;
    c.push_back(digitTable);

    // Code: "1111....", "0000....", "1010....", "0101...."; mask: "1111....", "....0001",
    // "1010....", "0101....".
    struct Pattern {
        // The id and the name describe the same control and have to be kept in step by hand in the
        // rows below.
        int id;
        const char *name, *label;
        NamedCallback<CtrlCallback> callback;
    };
    // The rows stand in screen order, left to right.
    const Pattern codePatterns[] = {
        {EKR_COMMANDBUTTON_1, "COMMANDBUTTON_1", "1111....", UI_CALLBACK(CollbakKod11)},
        {EKR_COMMANDBUTTON_2, "COMMANDBUTTON_2", "0000....", UI_CALLBACK(CollbakKod00)},
        {EKR_COMMANDBUTTON_3, "COMMANDBUTTON_3", "1010....", UI_CALLBACK(CollbakKod10)},
        {EKR_COMMANDBUTTON_4, "COMMANDBUTTON_4", "0101....", UI_CALLBACK(CollbakKod01)}};
    // The ids run from 8 down to 5 here while the positions still run left to right. The callbacks
    // are the same four as for the code, so a callback cannot tell from being called which frame
    // was meant; the control id does that. The second button shows it best: CollbakKod00 serves
    // both "0000...." and "....0001".
    const Pattern maskPatterns[] = {
        {EKR_COMMANDBUTTON_8, "COMMANDBUTTON_8", "1111....", UI_CALLBACK(CollbakKod11)},
        {EKR_COMMANDBUTTON_7, "COMMANDBUTTON_7", "....0001", UI_CALLBACK(CollbakKod00)},
        {EKR_COMMANDBUTTON_6, "COMMANDBUTTON_6", "1010....", UI_CALLBACK(CollbakKod10)},
        {EKR_COMMANDBUTTON_5, "COMMANDBUTTON_5", "0101....", UI_CALLBACK(CollbakKod01)}};
    // Both arrays have four rows, which the fixed loop bound below relies on. The pointer refers
    // to local arrays and must not outlive this call.
    const Pattern *patterns = mask ? maskPatterns : codePatterns;
    // The buttons start at 496, 596, 696 and 796. With a width of 92 they are 8 pixels apart, and
    // the last ends at 888.
    for (int k = 0; k < 4; ++k)
        c.push_back(kru_resources::control(CtrlKind::CommandButton, patterns[k].id,
                                           patterns[k].name, patterns[k].label)
                        .at(top + 90, buttonsLeft + k * 100)
                        .size(24, 92)
                        .on(patterns[k].callback));
}

// Builds the panel by calling addSyncFrame twice on one control list, once for the code and once
// for the mask, and then adds the close button below them.
PanelDef syncCode()
{
    // The title names the direction and the slot and is set by code; so are the frame
    // texts of the stop slots.
    PanelDef p = KRU_PANEL(EKR, "   РЕГИСТРАЦИЯ.  Синхронизация запуска", 100, 100, 370, 1000);
    p.closeControl = EKR_CLOSE;
    // The tops 14 and 182 keep the frames apart: the first ends at 164, the second's raised
    // caption starts at 174 and its frame ends at 332. The close button then takes 338 to 364 of
    // the panel's 370.
    addSyncFrame(p.controls, 14, false);
    addSyncFrame(p.controls, 182, true);
    p.controls.push_back(KRU_CTRL(CommandButton, EKR, CLOSE, "Закрыть")
                             .at(338, 910)
                             .size(26, 80)
                             .on(UI_CALLBACK(ClosePanel)));
    return p;
}

ControlDef timer(ControlDef c, double seconds)
{
    c.interval = seconds;
    return c;
}

// Makes a one-row integer table whose column count follows from its labels, so the two cannot
// disagree.
ControlDef table(ControlDef c, std::vector<std::string> columns)
{
    // The size must be read before the labels are moved away at the end of this function.
    c.columns = static_cast<int>(columns.size());
    // One row matches the packet count KolPaket, which starts at 1.
    c.rows = 1;
    c.cellType = static_cast<int>(ui::CellType::Integer);
    c.columnLabels = std::move(columns);
    return c;
}

// The 64 channel buttons in two rows of 32, then the four group buttons and "все".
void addChannelButtons(std::vector<ControlDef> &controls)
{
    // A step of 22 leaves 2 pixels between buttons. The last column starts at 8 + 31 * 22 = 690
    // and ends at 710.
    constexpr int size = 20, step = 22;
    // The id is computed, so the ids from OSN_KANAL_1 on must be consecutive and in channel order.
    // n = 33 gives row 1, column 0, at top 44, left 8; n = 64 lands at top 44, left 690.
    for (int n = 1; n <= 64; ++n) {
        const int row = (n - 1) / 32, column = (n - 1) % 32;
        controls.push_back(kru_resources::control(CtrlKind::ToggleButton, OSN_KANAL_1 + n - 1,
                                                  "KANAL_" + std::to_string(n), std::to_string(n))
                               .at(22 + row * step, 8 + column * step)
                               .size(size, size)
                               .on(UI_CALLBACK(CollbackKanal)));
    }
    const char *groups[] = {"1-16", "17-32", "33-48", "49-64", "все"};
    // The group buttons continue the channel numbering: n runs from 65 to 69, and the ids must
    // continue with it. All of them share CollbackKanal with the single channels, so the handler
    // has to go by the id. The last button ends at 314, ahead of the run control at 330.
    for (int g = 0; g < 5; ++g) {
        const int n = 65 + g;
        controls.push_back(kru_resources::control(CtrlKind::ToggleButton, OSN_KANAL_1 + n - 1,
                                                  "KANAL_" + std::to_string(n), groups[g])
                               .at(66, 8 + g * 62)
                               .size(size, 58)
                               .on(UI_CALLBACK(CollbackKanal)));
    }
}

// Fills the control list in three steps: the header row, the generated channel buttons, then
// everything below and beside them.
PanelDef workPanel()
{
    // Placed inside MP by code: registration at top 77, forming below it. The registration
    // instance keeps the title text; code hides what each direction does not use.
    PanelDef p = KRU_PANEL(OSN, "", 77, 0, 234, 900);
    p.closeable = false;
    // The second number is the value behind the choice, not the voltage: 5.0 is 3 and 0 is 0. The
    // four level rings share this list, so a change reaches every channel group.
    const std::vector<ItemDef> levels = {{"5.0", 3}, {"3.3", 2}, {"2.5", 1}, {"0", 0}};
    std::vector<ControlDef> &c = p.controls;
    // The assignment replaces the whole list, so it has to come before the channel buttons are
    // added.
    c = {
        KRU_CTRL(TextMessage, OSN, TEXT).at(2, 8).size(18, 170).withText("  РЕГИСТРАЦИЯ  "),
        KRU_CTRL(CommandButton, OSN, KodZapuska, "Код запуска")
            .at(1, 200)
            .size(20, 110)
            .hidden()
            .on(UI_CALLBACK(ZapuskrCollback)),
        KRU_CTRL(CommandButton, OSN, KodOstanova, "Код останова")
            .at(1, 320)
            .size(20, 110)
            .hidden()
            .on(UI_CALLBACK(ZapuskrCollback)),
        KRU_CTRL(BinarySwitch, OSN, BINARYSWITCH)
            .at(1, 450)
            .size(20, 150)
            .withItems({{"с маской", 0}, {"без маски", 1}})
            .withValue(1)
            .on(UI_CALLBACK(CollbakRegimFORMIR)),
        KRU_CTRL(CommandButton, OSN, COMMANDBUTTON, "Данные")
            .at(1, 640)
            .size(20, 100)
            .on(UI_CALLBACK(CollbakDan)),
        timer(KRU_CTRL(Timer, OSN, TIMER).at(2, 870).size(16, 16), 0.2)
            .on(UI_CALLBACK(CollbakTimer)),
    };
    // Makes the title text bold; it must remain the first entry of the list above.
    c.front().bold = true;
    addChannelButtons(c);
    // Several controls share a callback here, such as the two "Задать" buttons with
    // NumPeriodCallback, and have to be told apart by id. The period starts at 30 ns, the lower
    // end of its range. PAKET1 and PAKET2 start at 1 and 1024, the full span that KolPaket allows.
    const std::vector<ControlDef> rest = {
        // run control
        KRU_CTRL(ToggleButton, OSN, ZAPUSK, "Предв. ЗАПУСК")
            .at(66, 330)
            .size(22, 120)
            .withItems({{"Предв. ЗАПУСК", 0}, {"ОСТАНОВ", 1}})
            .on(UI_CALLBACK(TriggerCollback)),
        KRU_CTRL(CommandButton, OSN, ZAPUSK2, "Прогр. ЗАПУСК")
            .at(66, 456)
            .size(22, 120)
            .dim()
            .on(UI_CALLBACK(TriggerCollback2)),
        lampColours(KRU_CTRL(Lamp, OSN, LEDrab, "Работа").at(70, 596).size(14, 14), 0x00FF00,
                    0x404040),
        lampColours(KRU_CTRL(Lamp, OSN, LEDojd, "Ожидание").at(70, 676).size(14, 14), 0xFFFF00,
                    0x404040),
        lampColours(KRU_CTRL(Lamp, OSN, LEDost, "Останов").at(70, 776).size(14, 14), 0xFF0000,
                    0x404040),

        // exchange mode, channel end state
        KRU_CTRL(Ring, OSN, RING, "Режим")
            .at(108, 8)
            .size(20, 160)
            .withItems({{"однократный", 1}, {"пакетный", 2}, {"непрерывный авто", 3}})
            .withValue(1)
            .on(UI_CALLBACK(RejimObmenaCallback)),
        KRU_CTRL(CheckBox, OSN, BESKON, "Бесконечный")
            .at(134, 8)
            .size(16, 150)
            .on(UI_CALLBACK(RejimObmenaCallback)),
        KRU_CTRL(CheckBox, OSN, POSCHAG, "Пошаговый")
            .at(154, 8)
            .size(16, 150)
            .on(UI_CALLBACK(RejimObmenaCallback)),
        KRU_CTRL(Ring, OSN, KK, "Состояния каналов по\nзавершению формирования")
            .at(208, 8)
            .size(20, 176) // the longer choice shown whole, short of the ring beside it
            .withItems({{"последнее состояние", 0}, {"Z-состояние", 1}})
            .on(UI_CALLBACK(CollbackKanal22)),

        // generator and sources
        KRU_CTRL(Ring, OSN, SOURS, "Источник частоты")
            .at(108, 186)
            .size(20, 126)
            .withItems({{"внутренний", 0}, {"внешний", 1}})
            .on(UI_CALLBACK(GeneratorCollback)),
        KRU_CTRL(Ring, OSN, FAZA, "Фаза регистрации")
            .at(148, 186)
            .size(20, 126)
            .withItems({{"срез", 0}, {"фронт", 1}})
            .on(UI_CALLBACK(GeneratorCollback)),
        KRU_CTRL(Ring, OSN, DIAPAZON, "Диапазон периода")
            .at(188, 186)
            .size(20, 126)
            .withItems({{"диапазон 1", 0}, {"диапазон 2", 1}, {"автодиапазон", 2}})
            .withValue(2)
            .on(UI_CALLBACK(GeneratorCollback)),
        KRU_CTRL(Numeric, OSN, PERIOD, "Период,  с")
            .at(108, 320)
            .size(20, 120)
            .floating(9)
            .range(3.0E-8, 0.08388608, 1.28E-6)
            .withValue(30.000000E-9)
            .on(UI_CALLBACK(GeneratorCollback)),
        KRU_CTRL(Ring, OSN, SoursTRIGGER, "Источник запуска")
            .at(148, 320)
            .size(20, 120)
            .withItems({{"программа", 0}, {"код ЗАПУСКА", 1}, {"внешний", 2}})
            .on(UI_CALLBACK(SoursTriggerCollback)),
        KRU_CTRL(CheckBox, OSN, SoursSTOP, "Останов по коду")
            .at(178, 320)
            .size(16, 132)
            .on(UI_CALLBACK(SoursStopCollback)),
        KRU_CTRL(CheckBox, OSN, PRED, "С предысторией")
            .at(200, 320)
            .size(16, 132)
            .on(UI_CALLBACK(PredCollback)),

        // packet table
        KRU_CTRL(Numeric, OSN, KolPaket, "Количество пакетов")
            .at(108, 458)
            .size(20, 80)
            .range(1, 1024)
            .withValue(1)
            .on(UI_CALLBACK(CollbackPaket)),
        KRU_CTRL(Numeric, OSN, PAKET1, "от").at(148, 458).size(20, 64).range(1, 1024).withValue(1),
        KRU_CTRL(Numeric, OSN, PAKET2, "до")
            .at(148, 528)
            .size(20, 64)
            .range(1, 1024)
            .withValue(1024),
        KRU_CTRL(Numeric, OSN, KolPeriod, "Периоды")
            .at(188, 458)
            .size(20, 80)
            .range(1, 4194304)
            .withValue(1),
        KRU_CTRL(Numeric, OSN, KolCikl, "Циклы")
            .at(188, 544)
            .size(20, 58)
            .range(1, 65536)
            .withValue(1),
        KRU_CTRL(CommandButton, OSN, COMMANDBUTTON_6, "Задать")
            .at(210, 458)
            .size(20, 80)
            .on(UI_CALLBACK(NumPeriodCallback)),
        KRU_CTRL(CommandButton, OSN, COMMANDBUTTON_7, "Задать")
            .at(210, 544)
            .size(20, 58)
            .on(UI_CALLBACK(NumPeriodCallback)),
        table(KRU_CTRL(Table, OSN, TABLE).at(92, 606).size(138, 190),
              {"№ пакета", "Периоды", "Циклы"})
            .on(UI_CALLBACK(NumPeriod2Callback)),

        // output levels of the forming direction
        KRU_CTRL(TextMessage, OSN, TEXTMSG_27).at(92, 798).size(14, 100).withText("Уровни"),
        KRU_CTRL(TextMessage, OSN, TEXTMSG_28).at(106, 798).size(14, 100).withText("выходного"),
        KRU_CTRL(TextMessage, OSN, TEXTMSG_29).at(120, 798).size(14, 80).withText("напряжения,"),
        KRU_CTRL(TextMessage, OSN, TEXTMSG_30).at(120, 880).size(14, 16).withText("В"),
        KRU_CTRL(TextMessage, OSN, T_65).at(142, 798).size(16, 40).withText("1-16"),
        KRU_CTRL(Ring, OSN, R_1)
            .at(140, 840)
            .size(18, 56)
            .withItems(levels)
            .on(UI_CALLBACK(UroveniCollback)),
        KRU_CTRL(TextMessage, OSN, T_66).at(164, 798).size(16, 40).withText("17-32"),
        KRU_CTRL(Ring, OSN, R_2)
            .at(162, 840)
            .size(18, 56)
            .withItems(levels)
            .on(UI_CALLBACK(UroveniCollback)),
        KRU_CTRL(TextMessage, OSN, T_67).at(186, 798).size(16, 40).withText("33-48"),
        KRU_CTRL(Ring, OSN, R_3)
            .at(184, 840)
            .size(18, 56)
            .withItems(levels)
            .on(UI_CALLBACK(UroveniCollback)),
        KRU_CTRL(TextMessage, OSN, T_68).at(208, 798).size(16, 40).withText("49-64"),
        KRU_CTRL(Ring, OSN, R_4)
            .at(206, 840)
            .size(18, 56)
            .withItems(levels)
            .on(UI_CALLBACK(UroveniCollback)),
        KRU_CTRL(TextMessage, OSN, TEXTMSG_31).at(228, 798).size(4, 100),
    };
    // Appends behind the channel buttons and leaves the earlier entries in their order.
    c.insert(c.end(), rest.begin(), rest.end());
    return p;
}

} // namespace

std::vector<PanelDef> universalPanels()
{
    return {syncCode(), workPanel()};
}

} // namespace kru_resources

// The video-mode panels: the main panel VR with its output and reception panels, the
// frame-file preparation, the folder choosers and their small notices.
#include "resources/callbacks.h"
#include "resources/resource_builders.h"

namespace kru_resources {

namespace {

// Expects a control that already has its position and adds the common size and callback. VR does
// not use it for its exit button, which has a callback of its own.
ControlDef closeButton(ControlDef c)
{
    return c.size(26, 80).on(UI_CALLBACK(ClosePanel));
}

// File trees: name, size, date.
ControlDef fileColumns(ControlDef c)
{
    // The labels are bound to columns by position, so whatever fills the rows must keep this
    // order.
    c.columnLabels = {"Файл", "Размер", "Дата создания"};
    return c;
}

// The folder a chooser shows; the operator types or pastes another and presses Enter.
ControlDef folderPath(ControlDef c)
{
    // CREATE and CREATE2 both use this field with one callback, which therefore has to find out
    // from the panel which folder is meant.
    return c.withLabel("Папка (введите или вставьте путь и нажмите Enter)")
        .on(UI_CALLBACK(FolderPathCallback));
}

ControlDef timer(ControlDef c, double seconds)
{
    // The interval is in seconds: 0.05 gives about twenty ticks a second.
    c.interval = seconds;
    return c;
}

// The gauges run from 0 to 1, so progress has to be set as a fraction: half done is 0.50, not 50.
ControlDef gauge(ControlDef c)
{
    return c.floating(2).range(0.0, 1.0, 0.01);
}

// The controls both video processes carry: file tree, the start button with its two steps,
// counters, gauges, status lamps and the poll timer. The start button, the steps, the frame
// counts and the timer belong to the output and reception runs.
template <int TREE22, int ZAPUSK22, int STEP1, int STEP2, int NUMERIC, int NUM, int NUM2, int NUM22,
          int NUM23, int NUMTEK, int TEXTMSG, int LEDOST, int LEDOJD, int LEDRAB, int TIMER>
void runControls(std::vector<ControlDef> &controls, const char *step1, const char *step2,
                 const char *loadedLabel, const char *activeLamp, NamedCallback<CtrlCallback> start,
                 NamedCallback<CtrlCallback> tick)
{
    using kru_resources::control;
    // Below the folder toolbar (top 22, left 154, 99 high) and above PRM's frame-number
    // toolbar (top 405).
    controls.push_back(withTickSelection(fileColumns(control(CtrlKind::Tree, TREE22, "TREE22")))
                           .at(126, 8)
                           .size(270, 500)
                           .on(UI_CALLBACK(CollbakTree22)));
    // One toggle both starts and stops the run. The same callback gets both presses and can tell
    // them apart by the value, 1 when pressed in and 0 when released.
    controls.push_back(control(CtrlKind::ToggleButton, ZAPUSK22, "ZAPUSK22", "Выполнить")
                           .at(80, 520)
                           .size(30, 240)
                           .withItems({{"Выполнить", 0}, {"Остановить", 1}})
                           .on(start));
    // Despite their names the two steps are check boxes, so either can be run without the other.
    // Both start ticked, which means a full run unless the operator takes one out.
    controls.push_back(control(CtrlKind::CheckBox, STEP1, "RADIOBUTTON1", step1)
                           .at(120, 520)
                           .size(20, 240)
                           .withValue(1));
    controls.push_back(control(CtrlKind::CheckBox, STEP2, "RADIOBUTTON2", step2)
                           .at(146, 520)
                           .size(20, 240)
                           .withValue(1));
    // An indicator: the program writes the count, the operator cannot. The caption comes from the
    // caller because output counts loaded frames and reception counts created files.
    controls.push_back(control(CtrlKind::Numeric, NUMERIC, "NUMERIC", loadedLabel)
                           .at(230, 520)
                           .size(20, 80)
                           .range(0, 1024)
                           .indicator());
    // The two visible gauges stand under each other and end at 760.
    controls.push_back(gauge(control(CtrlKind::Slide, NUM, "NUM")).at(330, 520).size(20, 240));
    controls.push_back(gauge(control(CtrlKind::Slide, NUM2, "NUM2")).at(360, 520).size(20, 240));
    // NUM22 and NUM23 are kept hidden and only 4 pixels wide, in the strip from 764 to 768 at the
    // right edge of the 770-pixel panels.
    controls.push_back(
        gauge(control(CtrlKind::Slide, NUM22, "NUM22")).at(330, 764).size(20, 4).hidden());
    controls.push_back(
        gauge(control(CtrlKind::Slide, NUM23, "NUM23")).at(360, 764).size(20, 4).hidden());
    // The text is only a starting value that names the place for the current frame.
    controls.push_back(control(CtrlKind::TextMessage, NUMTEK, "NumTekKADR")
                           .at(264, 520)
                           .size(20, 240)
                           .withText("i-й кадр"));
    // The message line runs below the tree and PRM's frame-number toolbar, which ends at 405 + 20
    // = 425.
    controls.push_back(
        control(CtrlKind::TextMessage, TEXTMSG, "TEXTMSG").at(440, 8).size(22, 750).withText(" "));
    controls.push_back(
        lampColours(control(CtrlKind::Lamp, LEDOST, "LEDost", "Останов").at(296, 520).size(14, 14),
                    LAMP_RED, LAMP_OFF));
    controls.push_back(
        lampColours(control(CtrlKind::Lamp, LEDOJD, "LEDojd", "Ожидание").at(296, 600).size(14, 14),
                    0xFFFF00, LAMP_OFF));
    // Only the caption of this lamp differs between the processes, "Выдача" or "Приём"; its id and
    // place play the same part in both.
    controls.push_back(
        lampColours(control(CtrlKind::Lamp, LEDRAB, "LEDrab", activeLamp).at(296, 690).size(14, 14),
                    LAMP_GREEN, LAMP_OFF));
    // Each process passes its own tick callback, so the output and reception timers are handled
    // separately although they share this layout.
    controls.push_back(
        timer(control(CtrlKind::Timer, TIMER, "TIMER").at(2, 750).size(16, 16), 0.05).on(tick));
}

// Three trees stand side by side, at left 6, 252 and 508, between top 30 and 410. Only TREE22 has
// tick selection. The buttons and the path field stand below them, and the path ends at 506 of the
// panel's 514.
PanelDef frameFiles()
{
    // The toolbar with the "Режим" and "Тип" rings is built across the top by code.
    PanelDef p =
        KRU_PANEL(CREATE, "  Создание файлов для записи в ОЗУ модуля  ", 60, 120, 514, 760);
    p.closeControl = CREATE_CLOSE;
    // The trees start at 30 to leave room for the toolbar, which is 22 high.
    p.controls = {
        withTickSelection(fileColumns(KRU_CTRL(Tree, CREATE, TREE22).at(30, 252).size(380, 250)))
            .on(UI_CALLBACK(CollbakTree22)),
        fileColumns(KRU_CTRL(Tree, CREATE, TREE23).at(30, 508).size(380, 246))
            .on(UI_CALLBACK(CollbakTree23)),
        KRU_CTRL(CommandButton, CREATE, COMMANDBUTTON, "Создать файлы для записи в ОЗУ")
            .at(426, 6)
            .size(28, 260)
            .on(UI_CALLBACK(CollbakCreateFile)),
        closeButton(KRU_CTRL(CommandButton, CREATE, CLOSE, "Закрыть").at(428, 670)),
        KRU_CTRL(Tree, CREATE, TREE).at(30, 6).size(380, 240).on(UI_CALLBACK(CollbakTreeNP333)),
        KRU_CTRL(CheckBox, CREATE, CHECKBOX, "Создание дополнительных файлов")
            .at(430, 300)
            .size(20, 250)
            .withValue(1),
        folderPath(KRU_CTRL(String, CREATE, PATH).at(484, 6).size(22, 748)),
    };
    return p;
}

// CREATE2 serves as the folder chooser for more than one purpose. Its tree uses the same callback
// as the folder tree of CREATE, so that handler must not assume either panel.
PanelDef folderChooser()
{
    PanelDef p = KRU_PANEL(CREATE2, " Выбор папки", 80, 140, 440, 760);
    p.closeControl = CREATE2_CLOSE;
    // The tree starts at 26, under a toolbar 20 high. The path field and the close button overlap
    // in height, 410 to 432 against 386 to 412, but not across: the field ends at 654 and the
    // button begins at 670.
    p.controls = {
        KRU_CTRL(Tree, CREATE2, TREE).at(26, 4).size(350, 752).on(UI_CALLBACK(CollbakTreeNP333)),
        closeButton(KRU_CTRL(CommandButton, CREATE2, CLOSE, "Закрыть").at(386, 670)),
        folderPath(KRU_CTRL(String, CREATE2, PATH).at(410, 4).size(22, 650)),
    };
    return p;
}

// Opening this panel and creating the folder are separate steps: the toolbar button calls
// CreateNeuFolder, and "Создать" here calls CreateNeuFolder2 with the name still to be read from
// the text box.
PanelDef newFolder()
{
    PanelDef p = KRU_PANEL(NF, " Новая папка", 200, 300, 150, 420);
    p.closeControl = NF_CLOSE;
    p.controls = {
        KRU_CTRL(TextBox, NF, TEXTBOX2, "Введите имя новой папки").at(24, 10).size(60, 400),
        KRU_CTRL(CommandButton, NF, CL2, "Создать")
            .at(106, 90)
            .size(26, 80)
            .on(UI_CALLBACK(CreateNeuFolder2)),
        closeButton(KRU_CTRL(CommandButton, NF, CLOSE, "Закрыть").at(106, 250)),
    };
    return p;
}

// Sets up what only reception has, then lets runControls add the part it shares with output.
PanelDef reception()
{
    // Placed inside VR at top 114, left 0; the folder toolbar stands at top 22, left 154,
    // the frame-number toolbar at top 405, left 12.
    PanelDef p = KRU_PANEL(PRM, "ПРИЁМ", 114, 0, 480, 770);
    // This assignment replaces the list, so it must come before runControls, which only appends.
    // The frame count allows 1 to 150, the same limits as the numerics NumKADR and KolKADR that
    // are copied into the frame-number toolbar.
    p.controls = {
        KRU_CTRL(Ring, PRM, FREG, "Частота приёма")
            .at(22, 300)
            .size(20, 120)
            .withItems({{"1 кГц", 0}, {"1,875 МГц", 1}})
            .withValue(1)
            .on(UI_CALLBACK(CollbakFregPRM)),
        KRU_CTRL(Numeric, PRM, KADR, "Количество кадров")
            .at(180, 520)
            .size(20, 80)
            .range(1, 150)
            .withValue(1)
            .on(UI_CALLBACK(CollbakKolKadrPRM)),
        // Beside the frame-number toolbar (top 405, left 12, 120 wide), whose numbers have
        // no captions of their own.
        KRU_CTRL(TextMessage, PRM, FRAMES_CAPTION)
            .at(407, 138)
            .size(16, 370)
            .withText("← номер первого кадра, количество читаемых кадров"),
        KRU_CTRL(CheckBox, PRM, RB1, "ТПО 1")
            .at(4, 660)
            .size(20, 90)
            .hidden()
            .on(UI_CALLBACK(CollbakPrmRB)),
        KRU_CTRL(CheckBox, PRM, RB2, "ТПО 0")
            .at(28, 660)
            .size(20, 90)
            .hidden()
            .on(UI_CALLBACK(CollbakPrmRB)),
    };
    // The fifteen ids are plain ints matched by position, so two swapped ids still compile and
    // give a control the wrong identity. The same holds for the two callbacks, start first and
    // tick second. The step captions follow the order of work: reception into the module, then
    // writing the files.
    runControls<PRM_TREE22, PRM_ZAPUSK22, PRM_RADIOBUTTON1, PRM_RADIOBUTTON2, PRM_NUMERIC, PRM_NUM,
                PRM_NUM2, PRM_NUM22, PRM_NUM23, PRM_NumTekKADR, PRM_TEXTMSG, PRM_LEDost, PRM_LEDojd,
                PRM_LEDrab, PRM_TIMER>(
        p.controls, "ПРИЁМ данных в модуль", "Запись данных в файлы", "Количество созданных файлов",
        "Приём", UI_CALLBACK(TriggerCollbackPRM22), UI_CALLBACK(CollbakTimerPRM));
    return p;
}

// The button is centred: (340 - 80) / 2 = 130.
PanelDef creationNotice()
{
    PanelDef p = KRU_PANEL(SOO, " КРЮ ", 180, 210, 96, 340);
    p.controls = {
        KRU_CTRL(TextMessage, SOO, TEXTMSG)
            .at(18, 16)
            .size(24, 310)
            .withText("Ждите, идет процесс создания файлов..."),
        closeButton(KRU_CTRL(CommandButton, SOO, CLOSE, "Закрыть").at(58, 130)),
    };
    return p;
}

// Laid out like SOO but 10 pixels lower and 5 further right, so that the two do not cover each
// other exactly. Its text is general, where SOO speaks of creating files.
PanelDef videoNotice()
{
    PanelDef p = KRU_PANEL(SOO2, " КРЮ ", 190, 215, 96, 340);
    p.controls = {
        KRU_CTRL(TextMessage, SOO2, TEXTMSG).at(18, 16).size(24, 310).withText("Ждите..."),
        closeButton(KRU_CTRL(CommandButton, SOO2, CLOSE, "Закрыть").at(58, 130)),
    };
    return p;
}

// The hosted panel takes 114 to 594 in height and 0 to 770 in width, so the right-hand column
// starts at 780. Anything added to VR inside that area would collide with WYD or PRM.
PanelDef videoMain()
{
    // WYD or PRM fills the area below the top strip (from top 114) on the left; the
    // message list and the service controls stand to its right.
    PanelDef p = KRU_PANEL(VR, "  КРЮ.   Видео-ВЫДАЧА  ", 30, 10, 600, 1010);
    p.menuBar = MENU;
    p.closeControl = VR_CLOSE; // the close box leaves as "Выход" does
    // The title, the name text and the radio group have to agree on the direction. They start at
    // output: the group's value is 1, "ВЫДАЧА", and 2 stands for "ПРИЁМ".
    p.controls = {
        // session
        KRU_SESSION_STRIP(VR),
        KRU_CTRL(CommandButton, VR, CLOSE, "Выход")
            .at(16, 900)
            .size(24, 100)
            .on(UI_CALLBACK(CloseCallbackVR)),

        // process
        KRU_CTRL(TextMessage, VR, NAME).at(6, 350).size(22, 300).withText("КРЮ.   Видео-ВЫДАЧА"),
        KRU_CTRL(TextMessage, VR, TEXT)
            .at(34, 350)
            .size(22, 360)
            .withText("Полный растр широкопольного канала"),
        KRU_CTRL(RadioGroup, VR, RADIOGROUP2)
            .at(56, 8)
            .size(44, 120)
            .withItems({{"ВЫДАЧА", 1}, {"ПРИЁМ", 2}})
            .withValue(1)
            .on(UI_CALLBACK(CollbakWydPrijomVR)),
        KRU_CTRL(BinarySwitch, VR, EVENT, "Прерывание")
            .at(62, 150)
            .size(30, 130)
            .withItems({{"запрещено", 0}, {"разрешено", 1}})
            .on(UI_CALLBACK(EventCallback)),

        // operator messages
        messageList(KRU_CTRL(ListBox, VR, LIST, "Сообщения оператору").at(132, 780).size(290, 225)),
        KRU_CTRL(CommandButton, VR, COMMANDBUTTON_5, "Очистка")
            .at(428, 780)
            .size(24, 105)
            .on(UI_CALLBACK(EkranButtonCallback)),

        // service
        KRU_CTRL(CommandButton, VR, RESET, "Сброс")
            .at(460, 780)
            .size(24, 105)
            .on(UI_CALLBACK(ResetCallback)),
        KRU_CTRL(ToggleButton, VR, SELFTEST, "Самоконтроль")
            .at(460, 900)
            .size(24, 105)
            .on(UI_CALLBACK(SelftestCallback)),
        KRU_CTRL(ToggleButton, VR, TEST, "ОК отключен")
            .at(492, 780)
            .size(24, 225)
            .on(UI_CALLBACK(TestCallbackWYD)),
        withTreeMarks(KRU_CTRL(Tree, VR, TREE).at(520, 780).size(72, 225)),
    };
    return p;
}

// Output counterpart of reception, with the same size and place, so either can stand in VR's free
// area.
PanelDef output()
{
    // Placed inside VR at top 114, left 0; the folder toolbar stands at top 22, left 154.
    PanelDef p = KRU_PANEL(WYD, "ВЫДАЧА", 114, 0, 480, 770);
    // RADIOGROUP and the indicator RING2 both start at 1; the operator changes only the first, so
    // the file pattern has to be set by code. The frame count starts with the narrow range 0 to 1.
    // The upper limit of PKI is the largest signed 32-bit value.
    p.controls = {
        KRU_CTRL(RadioGroup, WYD, RADIOGROUP)
            .at(4, 8)
            .size(66, 120)
            .withItems({{"ШПК", 1}, {"УПК", 2}, {"ФКПЧ", 3}})
            .withValue(1)
            .on(UI_CALLBACK(CollbakReiimWYD)),
        KRU_CTRL(Ring, WYD, RING2)
            .at(22, 270)
            .size(20, 120)
            .withItems({{"rs<XXXX>.q10", 1}, {"ru<XXXX>.q10", 2}, {"rf<XXXX>.q10", 3}})
            .withValue(1)
            .indicator(),
        KRU_CTRL(TextMessage, WYD, CHASTOTA, "Частота выдачи:")
            .at(22, 400)
            .size(20, 100)
            .withText(" 5 МГц"),
        KRU_CTRL(Numeric, WYD, PKI, "ПКИ")
            .at(52, 520)
            .size(20, 120)
            .range(0, 2147483647)
            .withValue(20368848)
            .hidden()
            .on(UI_CALLBACK(CollbakPKI)),
        KRU_CTRL(CheckBox, WYD, RB1, "ТПО 1")
            .at(4, 660)
            .size(20, 90)
            .hidden()
            .on(UI_CALLBACK(CollbakWydRB)),
        KRU_CTRL(CheckBox, WYD, RB2, "ТПО 0")
            .at(28, 660)
            .size(20, 90)
            .hidden()
            .on(UI_CALLBACK(CollbakWydRB)),
        KRU_CTRL(Numeric, WYD, KADR, "Количество кадров")
            .at(180, 520)
            .size(20, 80)
            .range(0, 1)
            .on(UI_CALLBACK(CollbakKolKadrov)),
    };
    // The ids must keep the order of the template parameters, as in reception. The steps run the
    // other way round here: data is first written into the modules and then sent out, so the first
    // check box is again the earlier step.
    runControls<WYD_TREE22, WYD_ZAPUSK22, WYD_RADIOBUTTON1, WYD_RADIOBUTTON2, WYD_NUMERIC, WYD_NUM,
                WYD_NUM2, WYD_NUM22, WYD_NUM23, WYD_NumTekKADR, WYD_TEXTMSG, WYD_LEDost, WYD_LEDojd,
                WYD_LEDrab, WYD_TIMER>(p.controls, "Запись данных в модули",
                                       "ВЫДАЧА данных из модулей", "Количество загруженных кадров",
                                       "Выдача", UI_CALLBACK(TriggerCollbackWYD22),
                                       UI_CALLBACK(CollbakTimerWYD));
    return p;
}

} // namespace

// Builds fresh definitions at each call. A new video panel needs its builder listed here to reach
// the caller.
std::vector<PanelDef> videoPanels()
{
    return {frameFiles(),     folderChooser(), newFolder(), reception(),
            creationNotice(), videoNotice(),   videoMain(), output()};
}

} // namespace kru_resources

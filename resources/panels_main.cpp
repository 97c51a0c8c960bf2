// The main panels of universal mode and the small panels around them: versions, wait
// message, registers, instrument selection.
#include "resources/callbacks.h"
#include "resources/resource_builders.h"

namespace kru_resources {

namespace {

// Each pair is the shown text and the value the ring returns. The vector is filled during program
// start-up, so mainPanels() must not be called from a static initialiser in another file: the ring
// could then be built with no items.
const std::vector<ItemDef> HANDLER_ITEMS = {{"запрещено", 0}, {"разрешено", 1}};

// The three version fields are indicators without a starting value, so code has to fill them
// before they tell anything. They stand 40 apart, which leaves 20 pixels between the fields for
// the label of the next one.
PanelDef about()
{
    PanelDef p = KRU_PANEL(ABOUT, "  О панели  ", 120, 240, 210, 380);
    // This ties the window's close box to the button, so both ways of closing run the same
    // callback.
    p.closeControl = ABOUT_CLOSE;
    p.controls = {
        KRU_CTRL(TextMessage, ABOUT, TEXTMSG)
            .at(12, 14)
            .size(20, 300)
            .withText("Управляющая панель инструмента КРЮ"),
        // The entrance to the technology functions, shown only while phase manipulation is
        // off in video mode.
        KRU_CTRL(Canvas, ABOUT, CANVAS)
            .at(8, 330)
            .size(32, 36)
            .hidden()
            .on(UI_CALLBACK(CollbakTexnFunktii)),
        KRU_CTRL(String, ABOUT, DRVR_VERSION, "Версия драйвера")
            .at(60, 14)
            .size(20, 350)
            .indicator(),
        KRU_CTRL(String, ABOUT, SOFT_VERSION, "Версия панели")
            .at(100, 14)
            .size(20, 350)
            .indicator(),
        KRU_CTRL(String, ABOUT, DEV_VERSION, "Версия инструмента")
            .at(140, 14)
            .size(20, 350)
            .indicator(),
        KRU_CTRL(CommandButton, ABOUT, CLOSE, "Закрыть")
            .at(172, 150)
            .size(26, 80)
            .on(UI_CALLBACK(ClosePanel)),
    };
    return p;
}

PanelDef mainPanel()
{
    // The two work panels OSN are placed by code below the top strip (from top 77) on the
    // left, 900 wide; the message list and the service controls stand to their right.
    PanelDef p = KRU_PANEL(MP, "  КРЮ  ", 30, 10, 555, 1140);
    p.menuBar = MENU;
    p.closeControl = MP_CLOSE; // the close box leaves as "Выход" does
    p.controls = {
        // session
        KRU_SESSION_STRIP(MP),
        KRU_CTRL(CommandButton, MP, REGISTR, "Регистры")
            .at(16, 920)
            .size(24, 100)
            .on(UI_CALLBACK(OpenPanelReg)),
        KRU_CTRL(CommandButton, MP, CLOSE, "Выход")
            .at(16, 1030)
            .size(24, 100)
            .on(UI_CALLBACK(CloseCallback)),

        // module settings
        KRU_CTRL(Ring, MP, RING, "Режим синронизации")
            .at(18, 330)
            .size(20, 130)
            .withItems({{"асинхронный", 0}, {"синхронный", 1}})
            .on(UI_CALLBACK(RejimSinchronizCallback)),
        KRU_CTRL(Ring, MP, EVENT, "Прерывание")
            .at(18, 470)
            .size(20, 110)
            .withItems(HANDLER_ITEMS)
            .on(UI_CALLBACK(EventCallback)),
        KRU_CTRL(TextMessage, MP, TEXTMSG).at(2, 590).size(16, 110).withText("50 Ом на входе"),
        KRU_CTRL(CheckBox, MP, Om_1, "\"Синхр.\"")
            .at(20, 590)
            .size(16, 80)
            .on(UI_CALLBACK(Collback50)),
        KRU_CTRL(CheckBox, MP, Om_2, "\"Запуск\"")
            .at(38, 590)
            .size(16, 80)
            .on(UI_CALLBACK(Collback50)),
        KRU_CTRL(CheckBox, MP, F)
            .at(20, 676)
            .size(16, 16)
            .tip("Внешний генератор: включить или выключить, с диапазоном и периодом "
                 "регистрации")
            .on(UI_CALLBACK(CollbackF)),
        KRU_CTRL(CommandButton, MP, SOST, "Параметры модуля")
            .at(16, 698)
            .size(24, 124)
            .on(UI_CALLBACK(ParamModCallback)),

        // synchronous run of both directions
        KRU_CTRL(ToggleButton, MP, ZAPUSK, "Предв. ЗАПУСК")
            .at(48, 8)
            .size(24, 120)
            .withItems({{"Предв. ЗАПУСК", 0}, {"ОСТАНОВ", 1}})
            .on(UI_CALLBACK(TriggerCollback)),
        KRU_CTRL(CommandButton, MP, ZAPUSK2, "Прогр. ЗАПУСК")
            .at(48, 136)
            .size(24, 120)
            .dim()
            .on(UI_CALLBACK(TriggerCollback2)),
        KRU_CTRL(CommandButton, MP, ZAPUSK3, "Внешн. сигнал")
            .at(48, 264)
            .size(24, 120)
            .on(UI_CALLBACK(TriggerCollback3)),
        KRU_CTRL(CommandButton, MP, COMMANDBUTTON_3, "Останов")
            .at(48, 392)
            .size(24, 100)
            .on(UI_CALLBACK(StopCollback)),
        KRU_CTRL(Numeric, MP, KolZapuck, "Кол. запусков")
            .at(18, 830)
            .size(20, 80)
            .range(1, 4194304)
            .withValue(1)
            .on(UI_CALLBACK(CollbakKolZapusk)),

        // operator messages
        messageList(KRU_CTRL(ListBox, MP, LIST, "Сообщения оператору").at(96, 910).size(290, 225)),
        KRU_CTRL(CommandButton, MP, COMMANDBUTTON_2, "Очистка")
            .at(392, 910)
            .size(24, 105)
            .on(UI_CALLBACK(EkranButtonCallback)),
        KRU_CTRL(CommandButton, MP, RESET_3, "Состояние")
            .at(392, 1030)
            .size(24, 105)
            .on(UI_CALLBACK(SostCallback)),

        // service
        KRU_CTRL(CommandButton, MP, RESET, "Сброс")
            .at(424, 910)
            .size(24, 105)
            .on(UI_CALLBACK(ResetCallback)),
        KRU_CTRL(ToggleButton, MP, SELFTEST, "Самоконтроль")
            .at(424, 1030)
            .size(24, 105)
            .on(UI_CALLBACK(SelftestCallback)),
        KRU_CTRL(ToggleButton, MP, TEST, "ОК отключен")
            .at(456, 910)
            .size(24, 225)
            .on(UI_CALLBACK(TestCallback)),
        withTreeMarks(KRU_CTRL(Tree, MP, TREE).at(484, 910).size(66, 225)),
    };
    return p;
}

PanelDef waitMessage()
{
    // Unlike the progress panel FF this one has no slide, so it suits waits whose length is not
    // known. It does have a close button, so the operator can dismiss the message; code that takes
    // it down later must allow for that.
    PanelDef p = KRU_PANEL(MS, " КРЮ ", 300, 380, 100, 360);
    p.closeControl = MS_CLOSE;
    p.controls = {
        KRU_CTRL(TextMessage, MS, TEXTMSG)
            .at(20, 20)
            .size(24, 320)
            .withText("Ждите, идёт загрузка..."),
        KRU_CTRL(CommandButton, MS, CLOSE, "Закрыть")
            .at(62, 140)
            .size(26, 80)
            .on(UI_CALLBACK(ClosePanel)),
    };
    return p;
}

// The selection list: its lines are formatted in fixed columns, and the header above them,
// spaced out in the same font, stands over those columns.
ControlDef moduleList(ControlDef c)
{
    c.checkMarks = true;
    c.fixedPitch = true;
    return c;
}

PanelDef instrumentSelection()
{
    // Wider than the lines' fixed columns with the personality after them.
    PanelDef p = KRU_PANEL(SI, "  Выбор инструмента  ", 200, 300, 230, 540);
    p.closeControl = SI_CLOSE;
    p.controls = {
        // The label stands above the list as its column header, each word ending over the
        // end of its column ("  %4i%15i%13i%12i        %Xh   <personality>").
        moduleList(KRU_CTRL(ListBox, SI, LIST,
                            " Интф.           КрЛА         Слот          ЛА        Тип    Режим")
                       .at(28, 10)
                       .size(140, 520)
                       .on(UI_CALLBACK(CollbakcSI))),
        KRU_CTRL(CommandButton, SI, OK, "Выбрать")
            .at(186, 140)
            .size(28, 100)
            .on(UI_CALLBACK(SI_ok)),
        KRU_CTRL(CommandButton, SI, CLOSE, "Закрыть")
            .at(186, 300)
            .size(28, 100)
            .on(UI_CALLBACK(ClosePanel)),
    };
    return p;
}

} // namespace

std::vector<PanelDef> mainPanels()
{
    // registerPanel() is the one builder here that lives in another file, because its controls
    // come from the register map. The others are local to this file and reach the program through
    // this list.
    return {about(), mainPanel(), waitMessage(), registerPanel(), instrumentSelection()};
}

} // namespace kru_resources

// The video-mode panels: the main panel VR with its output and reception panels, the
// frame-file preparation, the folder choosers and their small notices.
#include "resources/callbacks.h"
#include "resources/resource_builders.h"

namespace kru_resources {

namespace {

ControlDef closeButton(ControlDef c)
{
    return c.size(26, 80).on(UI_CALLBACK(ClosePanel));
}

PanelDef frameFiles()
{
    // The toolbar with the "Режим" and "Тип" rings is built across the top by code.
    PanelDef p =
        KRU_PANEL(CREATE, "  Создание файлов для записи в ОЗУ модуля  ", 60, 120, 470, 760);
    p.closeControl = CREATE_CLOSE;
    p.controls = {
        withTreeMarks(KRU_CTRL(Tree, CREATE, TREE22).at(30, 6).size(380, 370)),
        KRU_CTRL(Tree, CREATE, TREE23).at(30, 384).size(380, 370),
        KRU_CTRL(CommandButton, CREATE, COMMANDBUTTON, "Создать файлы для записи в ОЗУ")
            .at(426, 6)
            .size(28, 260),
        closeButton(KRU_CTRL(CommandButton, CREATE, CLOSE, "Закрыть").at(428, 670)),
    };
    return p;
}

PanelDef folderChooser()
{
    PanelDef p = KRU_PANEL(CREATE2, " Выбор папки", 80, 140, 420, 760);
    p.closeControl = CREATE2_CLOSE;
    p.controls = {
        KRU_CTRL(Tree, CREATE2, TREE).at(26, 4).size(350, 752),
        closeButton(KRU_CTRL(CommandButton, CREATE2, CLOSE, "Закрыть").at(386, 670)),
    };
    return p;
}

PanelDef newFolder()
{
    PanelDef p = KRU_PANEL(NF, " Новая папка", 200, 300, 150, 420);
    p.closeControl = NF_CLOSE;
    p.controls = {
        KRU_CTRL(TextBox, NF, TEXTBOX2, "Введите имя новой папки").at(24, 10).size(60, 400),
        KRU_CTRL(CommandButton, NF, CL2, "Создать").at(106, 90).size(26, 80),
        closeButton(KRU_CTRL(CommandButton, NF, CLOSE, "Закрыть").at(106, 250)),
    };
    return p;
}

PanelDef reception()
{
    // Placed inside VR at top 114, left 0.
    return KRU_PANEL(PRM, "ПРИЁМ", 114, 0, 480, 770);
}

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

PanelDef videoNotice()
{
    PanelDef p = KRU_PANEL(SOO2, " КРЮ ", 190, 215, 96, 340);
    p.controls = {
        KRU_CTRL(TextMessage, SOO2, TEXTMSG).at(18, 16).size(24, 310).withText("Ждите..."),
        closeButton(KRU_CTRL(CommandButton, SOO2, CLOSE, "Закрыть").at(58, 130)),
    };
    return p;
}

PanelDef videoMain()
{
    // WYD or PRM fills the area below the top strip (from top 114) on the left; the
    // message list and the service controls stand to its right.
    PanelDef p = KRU_PANEL(VR, "  КРЮ.   Видео-ВЫДАЧА  ", 30, 10, 600, 1010);
    p.menuBar = MENU;
    p.closeControl = VR_CLOSE; // the close box leaves as "Выход" does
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
            .withValue(1),
        KRU_CTRL(BinarySwitch, VR, EVENT, "Прерывание")
            .at(62, 150)
            .size(30, 130)
            .withItems({{"запрещено", 0}, {"разрешено", 1}}),

        // operator messages
        KRU_CTRL(ListBox, VR, LIST, "Сообщения оператору").at(132, 780).size(290, 225),
        KRU_CTRL(CommandButton, VR, COMMANDBUTTON_5, "Очистка").at(428, 780).size(24, 105),

        // service
        KRU_CTRL(CommandButton, VR, RESET, "Сброс").at(460, 780).size(24, 105),
        KRU_CTRL(ToggleButton, VR, SELFTEST, "Самоконтроль").at(460, 900).size(24, 105),
        KRU_CTRL(ToggleButton, VR, TEST, "ОК отключен").at(492, 780).size(24, 225),
        withTreeMarks(KRU_CTRL(Tree, VR, TREE).at(520, 780).size(72, 225)),
    };
    return p;
}

PanelDef output()
{
    // Placed inside VR at top 114, left 0.
    return KRU_PANEL(WYD, "ВЫДАЧА", 114, 0, 480, 770);
}

} // namespace

std::vector<PanelDef> videoPanels()
{
    return {frameFiles(),     folderChooser(), newFolder(), reception(),
            creationNotice(), videoNotice(),   videoMain(), output()};
}

} // namespace kru_resources

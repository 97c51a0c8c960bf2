// The menu bar MENU of the main panels MP and VR and the menu bar MENU2 of the data panels.
#include "resources/callbacks.h"
#include "resources/resource_builders.h"

namespace kru_resources {

namespace {

// Takes the item by value and hands back the changed copy, so the call can wrap KRU_ITEM directly
// inside the nested initializer lists below, with no named variable per item. It composes with
// checked(), as in the mode items, where the mark is set first and the callback is added to the
// result.
MenuItemDef withCallback(MenuItemDef item, NamedCallback<MenuCallback> callback)
{
    item.callback = callback;
    return item;
}

MenuBarDef mainMenuBar()
{
    // The function has the same name as the type MenuCallback used here as the template argument,
    // so it is qualified with menu_commands and its name string is written by hand. The two must
    // be changed together.
    const NamedCallback<MenuCallback> command{&menu_commands::MenuCallback, "MenuCallback"};
    // Shared by the three mode items, INSTR_SELECT_REJIM0 to INSTR_SELECT_REJIM2, although two of
    // them sit one submenu deeper. The callback alone does not tell which mode was picked, so the
    // handler depends on the item ids staying distinct.
    const NamedCallback<MenuCallback> mode = UI_CALLBACK(MenuCallbackRejim);
    MenuBarDef bar{MENU, "MENU", {}};
    // Items that perform something carry a callback; those that merely open a submenu
    // (INSTR_SELECT_REJIM, INSTR_SELECT_VIDEO, EXE_RECONFIG_DREIVER) and the separator have none.
    // Two items start checked, INSTR_SELECT_REJIM0 and EXE_UNIV, and both stand for the universal
    // choice, so a change of the starting mode touches both submenus.
    bar.menus = {
        KRU_MENU(
            MENU, FILE, "Файл",
            {
                withCallback(KRU_ITEM(MENU, FILE_OPEN, "Загрузить конфигурацию..."),
                             UI_CALLBACK(W_Open)),
                withCallback(KRU_ITEM(MENU, FILE_SAVE, "Сохранить конфигурацию..."),
                             UI_CALLBACK(W_Save)),
                withCallback(KRU_ITEM(MENU, FILE_SAVE_OZU, "Загрузить файл в ОЗУ формирователя..."),
                             UI_CALLBACK(OZU_Save)),
                KRU_SEPARATOR(MENU, FILE_SEPARATOR),
                withCallback(KRU_ITEM(MENU, FILE_EXIT, "Выход"), command),
            }),
        KRU_MENU(
            MENU, INSTR, "Инструмент",
            {
                // Exactly one of the three mode items is checked: the current mode.
                KRU_ITEM(
                    MENU, INSTR_SELECT_REJIM, "Выбор режима...",
                    {
                        withCallback(checked(KRU_ITEM(MENU, INSTR_SELECT_REJIM0, "Универсальный")),
                                     mode),
                        KRU_ITEM(
                            MENU, INSTR_SELECT_VIDEO, "Видео",
                            {
                                withCallback(KRU_ITEM(MENU, INSTR_SELECT_REJIM1, "Выдача"), mode),
                                withCallback(KRU_ITEM(MENU, INSTR_SELECT_REJIM2, "Приём"), mode),
                            }),
                    }),
                withCallback(KRU_ITEM(MENU, INSTR_SELECT, "Выбор инструмента..."), command),
            }),
        KRU_MENU(
            MENU, EXE, "Выполнить...",
            {
                withCallback(KRU_ITEM(MENU, EXE_RESET, "Сброс"), command),
                withCallback(KRU_ITEM(MENU, EXE_SELFTEST, "Самоконтроль"), command),
                withCallback(KRU_ITEM(MENU, EXE_RECONFIG_RPZU, "Загрузка контроллеров"), command),
                KRU_ITEM(
                    MENU, EXE_RECONFIG_DREIVER, "Загрузка РПЗУ",
                    {
                        withCallback(checked(KRU_ITEM(MENU, EXE_UNIV, "Универсальный")), command),
                        withCallback(KRU_ITEM(MENU, EXE_VID, "Видео"), command),
                    }),
                withCallback(KRU_ITEM(MENU, EXE_VRF, "Проверка РПЗУ"), command),
            }),
        KRU_MENU(MENU, ABOUT, "Справка",
                 {
                     withCallback(KRU_ITEM(MENU, ABOUT_PANEL, "О панели"), command),
                     withCallback(KRU_ITEM(MENU, ABOUT_VERS, "Версия..."), command),
                 }),
    };
    return bar;
}

MenuBarDef dataMenuBar()
{
    // Handles closing the panel, the channel order and the data patterns, editing and comparison.
    // The file commands, the timing diagram and protocol decoding have handlers of their own and
    // bypass it.
    const NamedCallback<MenuCallback> data = UI_CALLBACK(MenuCallback2);
    MenuBarDef bar{MENU2, "MENU2", {}};
    // FILE, FILE_OPEN, FILE_SAVE and FILE_EXIT also occur in the main bar; the MENU2 argument is
    // what sets these entries apart, so it must not be mixed with MENU when items are copied
    // between the bars.
    bar.menus = {
        KRU_MENU(MENU2, FILE, "Файл",
                 {
                     withCallback(KRU_ITEM(MENU2, FILE_OPEN, "Открыть..."), UI_CALLBACK(D_Open)),
                     withCallback(KRU_ITEM(MENU2, FILE_SAVE, "Сохранить..."), UI_CALLBACK(D_Save)),
                     withCallback(KRU_ITEM(MENU2, FILE_VCD_EXPORT, "Экспорт в VCD..."),
                                  UI_CALLBACK(D_ExportVcd)),
                     withCallback(KRU_ITEM(MENU2, FILE_VCD_IMPORT, "Импорт из VCD..."),
                                  UI_CALLBACK(D_ImportVcd)),
                     withCallback(KRU_ITEM(MENU2, FILE_EXIT, "Закрыть панель"), data),
                 }),
        KRU_MENU(MENU2, KANAL, "Каналы",
                 {
                     withCallback(KRU_ITEM(MENU2, KANAL_KANAL1_64, "1 - 64"), data),
                     withCallback(KRU_ITEM(MENU2, KANAL_KANAL64_1, "64 - 1"), data),
                 }),
        KRU_MENU(MENU2, DAN, "Данные",
                 {
                     withCallback(KRU_ITEM(MENU2, DAN_DAN_0, "0000..."), data),
                     withCallback(KRU_ITEM(MENU2, DAN_DAN_1, "1111..."), data),
                     withCallback(KRU_ITEM(MENU2, DAN_DAN_01, "0101..."), data),
                     withCallback(KRU_ITEM(MENU2, DAN_DAN, "Редактировать..."), data),
                     withCallback(KRU_ITEM(MENU2, DAN_SRAVN2, "Сравненить..."), data),
                     withCallback(KRU_ITEM(MENU2, DAN_TIMING, "Временная диаграмма..."),
                                  UI_CALLBACK(D_TimingDiagram)),
                     withCallback(KRU_ITEM(MENU2, DAN_DECODE, "Декодирование протоколов..."),
                                  UI_CALLBACK(D_ProtocolDecoding)),
                 }),
    };
    return bar;
}

} // namespace

std::vector<MenuBarDef> menuBars()
{
    // Both bars are built afresh on each call and returned by value. Panels refer to a bar by its
    // id, not by its position here: the data panel DAN, for instance, sets its menuBar to MENU2.
    return {mainMenuBar(), dataMenuBar()};
}

} // namespace kru_resources

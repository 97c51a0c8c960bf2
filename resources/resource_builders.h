// Shorthands for the resource tables. KRU_CTRL and KRU_ITEM take the constant's parts, so
// that a control's id and its published name come from the same kru_uir.h constant.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/kru_uir.h"
#include "platform/ui.h"

namespace kru_resources {

inline ControlDef control(CtrlKind kind, int id, std::string name, std::string label = {})
{
    ControlDef c;
    c.kind = kind;
    c.id = id;
    c.name = std::move(name);
    c.label = std::move(label);
    return c;
}

inline PanelDef panel(int id, std::string name, std::string title, int top, int left, int height,
                      int width)
{
    PanelDef p;
    p.id = id;
    p.name = std::move(name);
    p.title = std::move(title);
    p.top = top;
    p.left = left;
    p.height = height;
    p.width = width;
    return p;
}

inline MenuItemDef item(int id, std::string name, std::string label,
                        std::vector<MenuItemDef> submenu = {})
{
    MenuItemDef i;
    i.id = id;
    i.name = std::move(name);
    i.label = std::move(label);
    i.submenu = std::move(submenu);
    return i;
}

inline MenuItemDef separator(int id, std::string name)
{
    MenuItemDef i;
    i.id = id;
    i.name = std::move(name);
    i.separator = true;
    return i;
}

inline MenuItemDef checked(MenuItemDef i)
{
    i.checked = true;
    return i;
}

inline MenuDef menu(int id, std::string name, std::string label, std::vector<MenuItemDef> items)
{
    return MenuDef{id, std::move(name), std::move(label), std::move(items)};
}

// A list box's or table's extras that the chainable setters do not cover.
inline ControlDef withCheckMarks(ControlDef c)
{
    c.checkMarks = true;
    return c;
}

inline ControlDef tableOf(ControlDef c, int rows, int columns, ui::CellType cellType)
{
    c.rows = rows;
    c.columns = columns;
    c.cellType = static_cast<int>(cellType);
    return c;
}

inline ControlDef withTreeMarks(ControlDef c)
{
    c.treeMarks = true;
    return c;
}

inline ControlDef lampColours(ControlDef c, int on, int off)
{
    c.backColour = on;
    c.offColour = off;
    return c;
}

constexpr int LAMP_GREEN = 0x00FF00;
constexpr int LAMP_RED = 0xFF0000;
constexpr int LAMP_OFF = 0x404040;

// The panels of each group, in resource-id order within the group.
std::vector<PanelDef> mainPanels();      // ABOUT, MP, MS, PR, SI
PanelDef registerPanel();                // PR, from the register map
std::vector<PanelDef> videoPanels();     // CREATE, CREATE2, NF, PRM, SOO, SOO2, VR, WYD
std::vector<PanelDef> dataPanels();      // CH, DAN, DM16, DM2, TD, FF, HINT, M, RED, SRAVN, WW, WWW
std::vector<PanelDef> universalPanels(); // EKR, OSN
std::vector<PanelDef> toolbarPanels();   // IMAGES, PTB, PTB5
std::vector<MenuBarDef> menuBars();      // MENU, MENU2
std::vector<ToolbarDef> toolbars();      // TB_*, in id order

} // namespace kru_resources

#define KRU_CTRL(kind, panelName, ctrlName, ...)                                                   \
    ::kru_resources::control(CtrlKind::kind, panelName##_##ctrlName,                               \
                             #ctrlName __VA_OPT__(, ) __VA_ARGS__)
#define KRU_PANEL(panelName, ...) ::kru_resources::panel(panelName, #panelName, __VA_ARGS__)
#define KRU_ITEM(bar, itemName, ...) ::kru_resources::item(bar##_##itemName, #itemName, __VA_ARGS__)
#define KRU_SEPARATOR(bar, itemName) ::kru_resources::separator(bar##_##itemName, #itemName)
#define KRU_MENU(bar, menuName, ...) ::kru_resources::menu(bar##_##menuName, #menuName, __VA_ARGS__)

// The session strip both main panels carry at their top left: the address of the open
// module, the connection lamp and the fault lamp. Expands to five table entries.
#define KRU_SESSION_STRIP(panelName)                                                               \
    KRU_CTRL(Numeric, panelName, I, "Инт.").at(18, 8).size(20, 40).indicator(),                    \
        KRU_CTRL(Numeric, panelName, K, "КрЛА").at(18, 54).size(20, 40).indicator(),               \
        KRU_CTRL(Numeric, panelName, S, "Сл.").at(18, 100).size(20, 40).indicator(),               \
        ::kru_resources::lampColours(                                                              \
            KRU_CTRL(Lamp, panelName, LED, "Связь").at(20, 152).size(16, 16),                      \
            ::kru_resources::LAMP_GREEN, ::kru_resources::LAMP_OFF),                               \
        ::kru_resources::lampColours(                                                              \
            KRU_CTRL(Lamp, panelName, LED2, "Неисправность").at(20, 214).size(16, 16),             \
            ::kru_resources::LAMP_RED, ::kru_resources::LAMP_OFF)

// The register panel PR, built from the register map: the interface-part fields (A16) in one
// row, the two controllers of the logic signals (A24) side by side in four columns of eight,
// the load and power controller below them. Each field has its write button to its right.
#include "registers/register_map.h"
#include "resources/callbacks.h"
#include "resources/resource_builders.h"

namespace kru_resources {

namespace {

constexpr int FIELD_HEIGHT = 20;
constexpr int BUTTON_WIDTH = 40;
// A field is 20 high, so 20 pixels remain between two rows for the label of the lower one.
constexpr int ROW_STEP = 40; // each field's label stands above it
constexpr int INTERFACE_TOP = 58;
// Eight rows end at 178 + 7 * 40 + 20 = 478, inside the frame that runs from 122 to 484. The
// frames have their own numbers in registerPanel(), so moving a group means changing both.
constexpr int CONTROLLER_TOP = 178;
constexpr int LOAD_POWER_TOP = 532;
constexpr int FORMING_LEFT = 590;

struct Place {
    int top, left;
};

// A controller's fields run down a column of eight before the next column starts. Place 10 of
// Forming is row 10 % 8 = 2 and column 10 / 8 = 1, so top 178 + 80 = 258 and left 590 + 142 = 732.
// Places 0 to 31 fill the four columns that fit the frame.
Place placeOf(const RegisterField &r)
{
    switch (r.group) {
    case RegisterGroup::Interface:
        // The step of 104 fits a narrow field with its button, 56 + 4 + 40 = 100. A 32-bit field
        // would take 130 and run into its neighbour.
        return {INTERFACE_TOP, 10 + r.place * 104};
    case RegisterGroup::Registration:
    case RegisterGroup::Forming: {
        const int left = r.group == RegisterGroup::Forming ? FORMING_LEFT : 10;
        return {CONTROLLER_TOP + (r.place % 8) * ROW_STEP, left + (r.place / 8) * 142};
    }
    case RegisterGroup::LoadPower:
        return {LOAD_POWER_TOP, 10 + r.place * 142};
    }
    // Reached only by a value outside the four groups; such a field would land in the panel's top
    // left corner.
    return {0, 0};
}

void addField(std::vector<ControlDef> &controls, const RegisterField &r)
{
    const Place at = placeOf(r);
    // One field serves reading and writing, so it takes the wider of the two: 32 bits in either
    // direction give 86 pixels.
    const int width = r.readWidth == 32 || r.writeWidth == 32 ? 86 : 56;
    ControlDef field = control(CtrlKind::Numeric, r.field, r.name, r.name);
    field.at(at.top, at.left)
        .size(FIELD_HEIGHT, width)
        .range(0, static_cast<double>(r.fieldMax))
        .hex();
    // Until a refresh has read it, a readable field's zero is no reading of the module.
    if (r.readWidth != 0)
        field.colours(REGISTER_NOT_CURRENT_COLOUR, -1);
    // A zero button id marks a register without writing: its field becomes an indicator, and the
    // function returns before a button is made.
    if (r.writeButton == 0)
        field.indicator();
    else
        field.on(UI_CALLBACK(CollbakRegisterField));
    controls.push_back(field);
    if (r.writeButton == 0)
        return;
    ControlDef button = control(CtrlKind::CommandButton, r.writeButton, r.buttonName, "Зап.");
    button.at(at.top, at.left + width + 4).size(FIELD_HEIGHT, BUTTON_WIDTH);
    // Interface registers (A16) are written through a callback of their own, the other groups
    // (A24) through the common one.
    if (r.group == RegisterGroup::Interface)
        button.on(UI_CALLBACK(CollbakRegisterSave1));
    else
        button.on(UI_CALLBACK(CollbakRegisterSave));
    controls.push_back(button);
}

ControlDef text(int id, const char *name, const char *text, int top, int left, int width,
                bool bold = false)
{
    ControlDef c = control(CtrlKind::TextMessage, id, name);
    c.at(top, left).size(16, width).withText(text);
    c.bold = bold;
    return c;
}

ControlDef frame(int id, const char *name, int top, int left, int height, int width)
{
    ControlDef c = control(CtrlKind::Decoration, id, name);
    c.at(top, left).size(height, width);
    return c;
}

} // namespace

PanelDef registerPanel()
{
    PanelDef p = KRU_PANEL(PR, "  Панель регистров модуля КРЮ  ", 40, 60, 604, 1160);
    p.closeControl = PR_CLOSE;
    // The frames come first so that the texts and fields added after them lie on top.
    p.controls = {
        frame(PR_DECORATION, "DECORATION", 32, 4, 54, 1152),
        frame(PR_DECORATION_2, "DECORATION_2", 122, 4, 362, 574),
        frame(PR_DECORATION_3, "DECORATION_3", 122, 584, 362, 572),
        frame(PR_DECORATION_4, "DECORATION_4", 492, 4, 66, 1152),
        text(PR_TEXTMSG, "TEXTMSG", "Регистры интерфейсной части модуля", 10, 10, 300, true),
        text(PR_TEXTMSG_2, "TEXTMSG_2", "А16", 10, 320, 40, true),
        text(PR_TEXTMSG_3, "TEXTMSG_3", "Регистры исполнительной части модуля", 100, 10, 300, true),
        text(PR_TEXTMSG_4, "TEXTMSG_4", "А24", 100, 320, 40, true),
        text(PR_TEXTMSG_5, "TEXTMSG_5", "Регистры контроллера регистрации", 126, 10, 400),
        text(PR_TEXTMSG_6, "TEXTMSG_6", "логических сигналов", 142, 10, 400),
        text(PR_TEXTMSG_7, "TEXTMSG_7", "Регистры контроллера формирования", 126, 590, 400),
        text(PR_TEXTMSG_8, "TEXTMSG_8", "логических сигналов", 142, 590, 400),
        text(PR_TEXTMSG_9, "TEXTMSG_9", "Регистры контроллера загрузки и управления питанием", 496,
             10, 500),
        text(PR_TEXTMSG_10, "TEXTMSG_10",
             "Серым цветом показаны поля, которые последнее считывание не обновило", 571, 250, 560),
    };
    // A field new to the register map appears here by itself, provided its place is free and fits
    // its group's frame.
    for (const RegisterField &r : registerFields())
        addField(p.controls, r);
    // Despite its constant, CLOSE_2 reads the registers. The closing buttons are CLOSE_3 at the
    // top and CLOSE at the bottom, and the close box is tied to the latter.
    p.controls.push_back(KRU_CTRL(CommandButton, PR, CLOSE_2, "Считать состояния регистров")
                             .at(566, 10)
                             .size(26, 220)
                             .on(UI_CALLBACK(CollbakRegister)));
    p.controls.push_back(KRU_CTRL(CommandButton, PR, CLOSE_3, "Закрыть")
                             .at(4, 1070)
                             .size(26, 80)
                             .on(UI_CALLBACK(ClosePanel)));
    p.controls.push_back(KRU_CTRL(CommandButton, PR, CLOSE, "Закрыть")
                             .at(566, 1070)
                             .size(26, 80)
                             .on(UI_CALLBACK(ClosePanel)));
    return p;
}

} // namespace kru_resources

#include "video/video_state.h"

#include "core/kru_uir.h"
#include "core/panels.h"
#include "platform/ui.h"

const OutputSubModeRow outputSubModes[3] = {
    {"ШПК", "Широкопольный канал", " 5 МГц", 20368848, 0, 5000000, "rs<XXXX>.q10", "Urs"},
    {"УПК", "Узкопольный канал", "3,75 МГц", 15350448, 1, 3750000, "ru<XXXX>.q10", "Uru"},
    {"ФКПЧ", "Фрагментарный канал", "3,75 МГц", 15350448, 2, 3750000, "rf<XXXX>.q10", "Urf"},
};

const OutputSubModeRow &subModeRow(int subMode)
{
    return subMode >= 1 && subMode <= 3 ? outputSubModes[subMode - 1] : outputSubModes[0];
}

int outputSubMode = 1;
int createMode = 1;
int techFunctionsOn = 0;
int modulationItem = 0;
int createFileItem = 0;

int videoMenuBar()
{
    // VR carries its own copy of the main menu bar, loaded the first time video mode needs it.
    int bar = ui::menuBarOfPanel(panelVR);
    if (bar <= 0 && panelVR > 0)
        bar = ui::loadMenuBar(panelVR, "kru.uir", MENU);
    return bar > 0 ? bar : 0;
}

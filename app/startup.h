// Start-up, panel loading, toolbars and the main loop.
#pragma once

#include "platform/ui_resources.h"

// One toolbar item: its kind, callback, description (also its look-up key) and picture,
// and what start-up fills in while building the toolbar.
struct ToolbarItemDef {
    int itemType;          // TOOLBAR_SEPARATOR, TOOLBAR_COMMAND_BUTTON, TOOLBAR_PLACEHOLDER
    CtrlCallback callback; // command buttons only
    char description[256];
    int imageCtrl; // picture control of IMAGES, 0 = none
    int bitmap;    // filled at start-up
    int itemPanel; // filled by look-up
    int itemCtrl;
    int itemIndex; // 1-based, only for items with a picture
};

extern ToolbarItemDef toolbarItemsFolder[6];
extern ToolbarItemDef toolbarItemsCreate[8];
extern ToolbarItemDef toolbarItemsWydFolder[1];
extern ToolbarItemDef toolbarItemsPrmFolder[1];
extern ToolbarItemDef toolbarItemsPrmFrames[2];

extern int toolbar3, toolbar7, toolbar9, toolbar5, toolbar55;
extern char projectDir[261];

// The control copies in toolbar placeholders, each known by its host panel and its id.
struct PlacedControl {
    int panel;
    int control;
};
extern PlacedControl createModeRing; // "Режим" of the CREATE toolbar (copy of RING1)
extern PlacedControl createTypeRing; // "Тип" (copy of RING2)
extern PlacedControl prmFirstFrame; // "Номер первого кадра" of the PRM toolbar (NumKADR)
extern PlacedControl prmFrameCount; // "Количество читаемых кадров" (KolKADR)

// Start-up steps up to the event loop: 0, or -1 when the user interface cannot start or a
// checked panel cannot be loaded. The panel resources must be registered first.
int StartProgram(int argc, char **argv);
// The event loop: process events, sleep 50 ms, until the quit flag is set.
void RunEventLoop();
// The whole program as main runs it.
int KruMain(int argc, char **argv);

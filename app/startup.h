// Start-up, panel loading, toolbars and the main loop.
#pragma once

#include "core/panels.h" // the control copies the toolbars place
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

// The commands of the folder toolbars' buttons, bound by the resource file with the panels'
// callbacks (the frame-file layer owns them) before start-up builds the toolbars; a button
// whose command is not installed is shown without one.
struct FolderToolbarCommands {
    CtrlCallback diskC = nullptr;     // "Диск С:"
    CtrlCallback diskD = nullptr;     // "Диск D:"
    CtrlCallback newFolder = nullptr; // "Создать новую папку"
    CtrlCallback folderChooser = nullptr; // "Выбор папки и файлов", "Выбор папки"
};
void InstallFolderToolbarCommands(const FolderToolbarCommands &commands);

extern int toolbar3, toolbar7, toolbar9, toolbar5, toolbar55;
extern char projectDir[261];

// Start-up steps up to the event loop: 0, or -1 when the user interface cannot start or a
// checked panel cannot be loaded. The panel resources must be registered first.
int StartProgram(int argc, char **argv);
// The event loop: process events, sleep 50 ms, until the quit flag is set.
void RunEventLoop();
// The whole program as main runs it.
int KruMain(int argc, char **argv);

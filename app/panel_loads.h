// The panels start-up loads, each load checked: those of every first screen, the video
// mode's, and those the operator opens later.
#pragma once

#include "core/panels.h" // the control copies the toolbars place

// Toolbars start-up builds from their definitions (TB_* of kru.uir): the reception folder
// chooser's (toolbar3), CREATE's (toolbar7), the folder strips of WYD (toolbar9) and PRM
// (toolbar5), and PRM's frame numbers (toolbar55).
extern int toolbar3, toolbar7, toolbar9, toolbar5, toolbar55;

// MP, SI, HINT, MS and VR, in that order: false when one cannot be loaded.
bool LoadFirstScreenPanels();
// The video mode's panels (the folder choosers, the output and reception panels inside VR),
// IMAGES with the toolbars and their control copies: loaded once, by the first screen of
// video mode or after the first screen of the other. 0, or -1 when a panel cannot be loaded.
int LoadVideoPanels();

// ABOUT, the register panel, the progress and new-folder popups, then each direction's data
// panel with its listing, hex view and fill popup, its editing, comparison and
// timing-diagram panels: false when one cannot be loaded.
bool LoadPanelsOpenedLater();

// Entering and switching the video panels, the output sub-mode, the two menu items of video
// mode and the factory technology functions.
#pragma once

#include "platform/ui_resources.h"

// Enter frame output (program mode 1) / frame reception (program mode 2).
int OpenVideoOutput();
int OpenVideoReception();

int CollbakWydPrijomVR(int panel, int control, int event, void *callbackData, int eventData1,
                       int eventData2);
int CollbakReiimWYD(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
void CallbackTexnolFUNK(int menuBar, int menuItem, void *callbackData, int panel);

// Technology functions: the about panel's hidden entrance and the switches it opens.
int CollbakTexnFunktii(int panel, int control, int event, void *callbackData, int eventData1,
                       int eventData2);
int CollbakWydRB(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);
int CollbakPrmRB(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);
int CollbakPKI(int panel, int control, int event, void *callbackData, int eventData1,
               int eventData2);
// Shows (1) or hides (0) the switches of the current sub-panel.
void ShowTechSwitches(int shown);
// Sets the switches of the current sub-panel to value and sends them.
void ResetTechSwitches(int value);

// Discards the two items video output adds to "Выполнить..." and forgets them (entering
// universal mode runs it).
void DiscardVideoModeItems();

// The callback of the event switch VR EVENT (the universal layer's EventCallback), installed
// by start-up. Entering a video process runs it as for a commit, so that the process's event
// handler is installed or removed; entering one before it is installed stops the program.
void InstallVideoEventSwitch(CtrlCallback eventSwitch);
// Runs the installed event switch as for a commit on VR EVENT (the resets use it).
void ApplyVideoEventSwitch();

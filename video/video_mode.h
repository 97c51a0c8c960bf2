// Entering and switching the video panels, the output sub-mode, the two menu items of video
// mode and the factory technology functions.
#pragma once

#include "platform/ui_resources.h"

// Enter frame output (program mode 1) / frame reception (program mode 2); each shows its
// process on VR (ShowVideoProcess), whichever way it was entered.
int OpenVideoOutput();
int OpenVideoReception();
// VR names the process of the program mode: RADIOGROUP2, the title and NAME.
void ShowVideoProcess(int mode);
// Sends the output sub-mode and PKI as WYD shows them (the external code idle).
void SendOutputSettings();
// Sends what the current video process shows that a reload of the module's controllers
// forgets: the output's sub-mode and PKI, or the reception's frequency and frame count, then
// the switches (SendVideoSwitches).
void SendVideoProcessSettings();
// Sends the switches the video panels show, which a module reset forgets: the phase
// manipulation as its menu item is checked, and both sides' technology test switches.
void SendVideoSwitches();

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

// The module reset of both main panels and the panel resets of each program mode, which the
// reset, the self-test, the cabled checks and the bus-error reaction run.
#pragma once

// RESET of MP and VR (commit): stops and resets the module and brings the panels of the
// current program mode back to their starting state. Also run by the menu commands.
int ResetCallback(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);

// The universal panels back to their starting state, with the module's module-wide settings
// read back. Always returns 0.
int ResetUniversalMode();
// The same without clearing the data image and without the fault lamp: what the bus error
// leaves (no session, so no query is made). Always returns 0.
int ClearUniversalView();
// Frame output (program mode 1) / frame reception (program mode 2) back to their starting
// state. Always return 0.
int ResetOutput();
int ResetReception();

// Tree items of the service panel's test list: the top item "ОК отключен" and its two checks.
constexpr int TREE_TOP = 0;
constexpr int TREE_CHECKS[2] = {1, 2};

// Puts the fault lamp LED2 of the current mode's main panel out (on: lights it).
void ShowFaultLamp(bool on);

// Application state shared by every layer: the module session, the demo mode, the program
// mode, the last driver status, the quit flag; the error reporter and the one helper that
// every driver call goes through.
#pragma once

#include <utility>

// Program modes.
constexpr int PROGRAM_UNIVERSAL = 0;
constexpr int PROGRAM_VIDEO_OUTPUT = 1;
constexpr int PROGRAM_VIDEO_RECEPTION = 2;

// The VISA bus-error status: the module no longer answers.
constexpr int STATUS_BUS_ERROR = static_cast<int>(0xBFFF0038u);

constexpr const char *PANEL_TITLE = "Управляющая панель инструмента КРЮ";
constexpr const char *DEMO_MESSAGE = "Панель находится в демо-режиме";

extern int instrumentHandle;        // driver session of the open module; 0 = none
extern char instrumentResource[32]; // VISA resource name of that module, while it is open
extern int demoMode;                // set: no module is used
extern int programMode;             // PROGRAM_*
extern int lastStatus;              // status of the latest driver call
extern int quitFlag;                // ends the event loop
extern char messageBuffer[256];     // text of the latest reported status

// Shows the driver's text for a status; for the bus error drops the module, switches to
// demo mode and resets the panels of the current program mode. Always returns 0.
int ReportStatus(int status);
// MP's and VR's titles end with DEMO_TITLE_SUFFIX while demoMode is set, and not otherwise;
// called wherever demoMode or those titles change.
constexpr const char *DEMO_TITLE_SUFFIX = " (демонстрационный режим)";
void ShowDemoModeInTitles();

// Ends the open session (module reset, then close) and sets the handle to 0.
void EndSession();

// The panel resets the bus-error reaction runs, one per program mode. Start-up installs
// them from the layers that own those panels; a bus error in a mode whose reset is not
// installed stops the program (core/seams.h).
struct ModeResets {
    int (*universal)() = nullptr; // ClearUniversalView
    int (*output)() = nullptr;    // ResetOutput
    int (*reception)() = nullptr; // ResetReception
};
void InstallModeResets(const ModeResets &resets);

// The universal-mode run states that the bus error puts to idle; start-up installs the run
// control's reset (a bus error without it stops the program).
void InstallRunStateReset(void (*resetRunStates)());

// The pattern of every driver call: skipped while no module is open (handle 0), the
// status kept as the last status, a negative status reported (the cursor set back to
// normal first). Returns 0, or -1 after a reported failure.
int keepStatus(int status);
// The same, reporting warnings (positive statuses) too; returns 0, or -1 after an error.
int keepStatusWithWarnings(int status);

template <typename Fn, typename... Args> int sendToModule(Fn fn, Args &&...args)
{
    if (instrumentHandle == 0)
        return 0;
    return keepStatus(fn(instrumentHandle, std::forward<Args>(args)...));
}

template <typename Fn, typename... Args> int sendToModuleWithWarnings(Fn fn, Args &&...args)
{
    if (instrumentHandle == 0)
        return 0;
    return keepStatusWithWarnings(fn(instrumentHandle, std::forward<Args>(args)...));
}

// Commands that need the module: in demo mode shows the demo message with the given title
// and returns true (the command stops).
bool refuseInDemoMode(const char *title = PANEL_TITLE);

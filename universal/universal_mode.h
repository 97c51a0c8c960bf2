// Entering the universal personality: the build of its panels.
#pragma once

// Puts the program into universal mode, builds or refreshes every universal-mode panel and
// reads both directions back from the module. Returns 0, or -1 when a panel cannot be
// loaded (what was built so far stays).
int OpenUniversalMode();
// The second half of OpenUniversalMode: sends the initial synchronisation codes, builds the
// data panels' toolbars and channel strips, reads both directions back, queries the
// module-wide settings and clears the module RAM. Returns 0, or -1 when a panel cannot be
// loaded.
int BuildUniversalPanels();

// Start-up paints its first screen before it builds what the operator opens later: after
// DeferUniversalSidePanels, an entry into the mode builds the work panels and reads back
// everything they and the main panel show, and leaves the code panels, the data panels'
// toolbars and bit grids and the RAM clear to FinishUniversalPanels, which builds them (when
// an entry left them) and ends the deferral. It returns as OpenUniversalMode does.
void DeferUniversalSidePanels();
int FinishUniversalPanels();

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

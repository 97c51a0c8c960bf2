// Start-up and the main loop.
#pragma once

#include <functional>

#include "app/panel_loads.h" // the toolbars and control copies start-up places

extern char projectDir[261];

// Installs every seam (core/seams.h) with the functions of the layers above it. Start-up
// does it first; so does the test fixture, for tests that do not start the program.
void InstallLayerSeams();

// Start-up steps up to the event loop: 0, or -1 when the user interface cannot start or a
// checked panel cannot be loaded. The panel resources must be registered first. The first
// screen is painted (firstScreenPainted, when given, is called then) before the panels the
// operator opens later are built; no input is handled before they are.
int StartProgram(int argc, char **argv, const std::function<void()> &firstScreenPainted = {});
// One pass of the event loop: everything pending is handled and shown, then, unless the
// quit flag is set, it waits without a limit for input, a timer tick or a deferred call.
void RunEventLoopPass();
// The event loop's passes until done() holds, checked after each handling: it ends when done
// comes, not in the wait after it.
void RunEventLoopUntil(const std::function<bool()> &done);
// The event loop: passes until the quit flag is set.
void RunEventLoop();
// The whole program as main runs it.
int KruMain(int argc, char **argv);

// Start-up, panel loading, toolbars and the main loop.
#pragma once

#include "core/panels.h" // the control copies the toolbars place

// Toolbars start-up builds from their definitions (TB_* of kru.uir): the reception folder
// chooser's (toolbar3), CREATE's (toolbar7), the folder strips of WYD (toolbar9) and PRM
// (toolbar5), and PRM's frame numbers (toolbar55).
extern int toolbar3, toolbar7, toolbar9, toolbar5, toolbar55;
extern char projectDir[261];

// Installs every seam (core/seams.h) with the functions of the layers above it. Start-up
// does it first; so does the test fixture, for tests that do not start the program.
void InstallLayerSeams();

// Start-up steps up to the event loop: 0, or -1 when the user interface cannot start or a
// checked panel cannot be loaded. The panel resources must be registered first.
int StartProgram(int argc, char **argv);
// One pass of the event loop: everything pending is handled and shown, then it waits for
// input, at most 50 ms.
void RunEventLoopPass();
// The event loop: passes until the quit flag is set.
void RunEventLoop();
// The whole program as main runs it.
int KruMain(int argc, char **argv);

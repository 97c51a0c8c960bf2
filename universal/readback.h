// The readback of a direction's settings from the module into the state and the work panel,
// and the layout rule of the synchronisation mode.
#pragma once

#include "universal/settings.h"

// Queries one group (or all) of direction d's settings and shows them on panelOSN[d]; a
// setting the module reports as unknown takes the control's value instead. Every call also
// queries the synchronisation mode and refreshes the group buttons. Returns 0, or -1 after
// a reported driver failure (the groups after it are not read).
int ReadBackSettings(int direction, int group);

// Lays MP and both work panels out for the synchronisation mode syncMode.
void ShowSyncModeView();

// Lays direction d's work panel out for its exchange mode as the module knows it (never 3):
// a single run has one packet, shown as an indicator and sent to the module when sendCount;
// continuous running has no endless switch; an endless single run of forming starts by the
// program. Returns whether it put forming's start source to the program start.
bool showExchangeModeView(int direction, bool sendCount);

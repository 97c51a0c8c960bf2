#include "universal/universal_mode.h"

#include "app/app_state.h"
#include "app/panels.h"
#include "platform/ui.h"

// The panel build and the settings readback arrive with the universal-mode panels; entering
// the mode already sets the program mode and shows the main panel.
int OpenUniversalMode()
{
    programMode = PROGRAM_UNIVERSAL;
    ui::displayPanel(panelMP);
    return 0;
}

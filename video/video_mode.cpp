#include "video/video_mode.h"

#include "app/app_state.h"
#include "app/panels.h"
#include "platform/ui.h"

// The sub-modes, trees and technology switches arrive with the video-mode panels; entering
// frame output already sets the program mode and shows the video main panel.
int OpenVideoOutput()
{
    programMode = PROGRAM_VIDEO_OUTPUT;
    ui::displayPanel(panelVR);
    return 0;
}

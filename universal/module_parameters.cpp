/*
 * Moves the module-wide settings between the driver, universalSettings and the panels. The
 * readback functions query through sendToModule, and a non-zero result returns -1 before any
 * control is touched. In the other direction, operator commits go through commitSetting, except in
 * the video modes, where the handler is installed directly.
 */
#include "universal/module_parameters.h"

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "datafiles/channel_data.h"
#include "platform/driver.h"
#include "platform/ui.h"
#include "universal/module_events.h"
#include "universal/readback.h"
#include "universal/settings.h"
#include "universal/sync_codes.h"
#include "universal/universal_state.h"
#include "universal/view_hooks.h"

int readBackSyncMode()
{
    // The query is given the state field itself, so the ring below shows what that field holds
    // after the call.
    if (sendToModule(krudrv_set_synhro_mode_Q, &universalSettings.syncMode) != 0)
        return -1;
    ui::setInt(panelMP, MP_RING, universalSettings.syncMode);
    ShowSyncModeView();
    return 0;
}

int readBackHandler()
{
    uint32_t installed = 0, registrationMask = 0, formingMask = 0, faultMask = 0;
    if (sendToModule(krudrv_config_handler_Q, &installed, &registrationMask, &formingMask,
                     &faultMask) != 0)
        return -1;
    // Any non-zero report is stored as 1. The query also fills the three event masks, but they are
    // not kept.
    universalSettings.handlersOn = installed != 0 ? 1 : 0;
    return 0;
}

int readBackInputs()
{
    uint32_t inputs = 0;
    if (sendToModule(krudrv_config_inpExt_Q, &inputs) != 0)
        return -1;
    // Only the low 16 bits are compared with the marker. Bit 0 sets the first switch and bit 1 the
    // second, so a report of 2 shows them as 0 and 1.
    if ((inputs & 0xFFFFu) != UNKNOWN_INPUTS) {
        ui::setInt(panelMP, MP_Om_1, static_cast<int>(inputs & 1u));
        ui::setInt(panelMP, MP_Om_2, static_cast<int>((inputs >> 1) & 1u));
    }
    return 0;
}

namespace {

// The events a video side's handler is installed with.
constexpr uint16_t VIDEO_HANDLER_EVENTS = 15;

} // namespace

int readBackModuleSettings()
{
    // The || stops at the first failure: when the synchronisation mode cannot be read, the handler
    // is not queried.
    if (readBackSyncMode() != 0 || readBackHandler() != 0)
        return -1;
    return readBackInputs();
}

int RejimSinchronizCallback(int panel, int control, int event, void *, int, int)
{
    return commitSetting(Setting::SyncMode, panel, control, event);
}

int ParamModCallback(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    // The results are not chained, so a failed registration readback still lets forming and the
    // module's own settings be queried.
    ReadBackSettings(DIR_REGISTRATION, READBACK_ALL);
    ReadBackSettings(DIR_FORMING, READBACK_ALL);
    readBackModuleSettings();
    return 0;
}

int EventCallback(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    if (programMode == PROGRAM_UNIVERSAL)
        return commitSetting(Setting::Handler, panel, control, event);
    universalSettings.handlersOn = static_cast<int16_t>(ui::getInt(panelVR, VR_EVENT));
    const VideoEventHandlers &handlers = videoEventHandlers();
    // The ring's value picks between the side's own handler and a null pointer. In a program mode
    // other than these two, only handlersOn changes and nothing is sent.
    if (programMode == PROGRAM_VIDEO_OUTPUT)
        sendToModule(krudrv_mConfig_handlerKF,
                     universalSettings.handlersOn ? handlers.output : nullptr,
                     VIDEO_HANDLER_EVENTS);
    else if (programMode == PROGRAM_VIDEO_RECEPTION)
        sendToModule(krudrv_mConfig_handlerKR,
                     universalSettings.handlersOn ? handlers.reception : nullptr,
                     VIDEO_HANDLER_EVENTS);
    return 0;
}

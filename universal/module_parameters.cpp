#include "universal/module_parameters.h"

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "datafiles/channel_data.h"
#include "platform/driver.h"
#include "platform/ui.h"
#include "universal/module_events.h"
#include "universal/readback.h"
#include "universal/sync_codes.h"
#include "universal/universal_state.h"
#include "universal/view_hooks.h"

namespace {

// The synchronisation mode as the module reports it, shown on MP with its layout.
int showSyncMode()
{
    if (sendToModule(krudrv_set_synhro_mode_Q, &universalSettings.syncMode) < 0)
        return -1;
    ui::setInt(panelMP, MP_RING, universalSettings.syncMode);
    ShowSyncModeView();
    return 0;
}

// Whether a handler is installed (the EVENT ring is left as the operator set it) and the
// input terminations.
int readHandlerAndInputs()
{
    uint32_t words[4] = {0, 0, 0, 0};
    if (sendToModule(krudrv_config_handler_Q, &words[0], &words[1], &words[2], &words[3]) < 0)
        return -1;
    universalSettings.handlersOn = words[0] != 0 ? 1 : 0;
    uint32_t inputs = 0;
    if (sendToModule(krudrv_config_inpExt_Q, &inputs) < 0)
        return -1;
    if ((inputs & 0xFFFF) != UNKNOWN_INPUTS) {
        ui::setInt(panelMP, MP_Om_1, inputs & 1u);
        ui::setInt(panelMP, MP_Om_2, (inputs >> 1) & 1u);
    }
    return 0;
}

} // namespace

int RejimSinchronizCallback(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    universalSettings.syncMode = static_cast<int16_t>(ui::getInt(panelMP, MP_RING));
    if (sendToModule(krudrv_set_synhro_mode, static_cast<uint16_t>(universalSettings.syncMode)) < 0)
        return -1;
    ReadBackSettings(0, READBACK_ALL);
    ReadBackSettings(1, READBACK_ALL);
    if (showSyncMode() == 0)
        readHandlerAndInputs();
    ReadBackSyncCodes(SYNC_KIND_START);
    ReadBackSyncCodes(SYNC_KIND_STOP);
    ShowSyncModeView();
    return 0;
}

int ParamModCallback(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    ReadBackSettings(0, READBACK_ALL);
    ReadBackSettings(1, READBACK_ALL);
    if (showSyncMode() == 0)
        readHandlerAndInputs();
    return 0;
}

int EventCallback(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    if (programMode == PROGRAM_UNIVERSAL) {
        universalSettings.handlersOn = static_cast<int16_t>(ui::getInt(panelMP, MP_EVENT));
        sendToModule(krudrv_config_handler, universalSettings.handlersOn ? obr_event : nullptr,
                     uint16_t{0x1F}, uint16_t{0x0F}, uint16_t{3});
        return 0;
    }
    universalSettings.handlersOn = static_cast<int16_t>(ui::getInt(panelVR, VR_EVENT));
    const VideoEventHandlers &handlers = videoEventHandlers();
    if (programMode == PROGRAM_VIDEO_OUTPUT)
        sendToModule(krudrv_mConfig_handlerKF,
                     universalSettings.handlersOn ? handlers.output : nullptr, uint16_t{15});
    else if (programMode == PROGRAM_VIDEO_RECEPTION)
        sendToModule(krudrv_mConfig_handlerKR,
                     universalSettings.handlersOn ? handlers.reception : nullptr, uint16_t{15});
    return 0;
}

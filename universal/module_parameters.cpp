/*
 * Changes the module-wide settings and brings the module's own values back into universalSettings
 * and the panels. The readBack functions are chained so that the first failed query ends the
 * chain. A mode change is sent first and followed by a full readback, while ParamModCallback does
 * the readback without sending anything.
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
#include "universal/sync_codes.h"
#include "universal/universal_state.h"
#include "universal/view_hooks.h"

namespace {

int readHandlerAndInputs()
{
    if (readBackHandler() != 0)
        return -1;
    return readBackInputs();
}

} // namespace

// The query writes straight into universalSettings.syncMode; the ring and the layout follow only
// when it succeeds.
int readBackSyncMode()
{
    if (sendToModule(krudrv_set_synhro_mode_Q, &universalSettings.syncMode) != 0)
        return -1;
    ui::setInt(panelMP, MP_RING, universalSettings.syncMode);
    ShowSyncModeView();
    return 0;
}

int readBackHandler()
{
    // The query fills four words, but only the first is used, and any non-zero value of it becomes
    // 1.
    uint32_t installed = 0, registrationMask = 0, formingMask = 0, faultMask = 0;
    if (sendToModule(krudrv_config_handler_Q, &installed, &registrationMask, &formingMask,
                     &faultMask) != 0)
        return -1;
    universalSettings.handlersOn = installed != 0 ? 1 : 0;
    return 0;
}

int readBackInputs()
{
    uint32_t inputs = 0;
    if (sendToModule(krudrv_config_inpExt_Q, &inputs) != 0)
        return -1;
    // Only the low 16 bits are compared. Bit 0 is input 1 and bit 1 is input 2, so a report of 2
    // switches MP_Om_1 off and MP_Om_2 on.
    if ((inputs & 0xFFFFu) != UNKNOWN_INPUTS) {
        ui::setInt(panelMP, MP_Om_1, static_cast<int>(inputs & 1u));
        ui::setInt(panelMP, MP_Om_2, static_cast<int>((inputs >> 1) & 1u));
    }
    return 0;
}

int RejimSinchronizCallback(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    universalSettings.syncMode = static_cast<int16_t>(ui::getInt(panelMP, MP_RING));
    // Only a negative result stops here; nothing is then read back and syncMode keeps the
    // operator's choice.
    if (sendToModule(krudrv_set_synhro_mode, static_cast<uint16_t>(universalSettings.syncMode)) < 0)
        return -1;
    ReadBackSettings(0, READBACK_ALL);
    ReadBackSettings(1, READBACK_ALL);
    if (readBackSyncMode() == 0)
        readHandlerAndInputs();
    ReadBackSyncCodes(SYNC_KIND_START);
    ReadBackSyncCodes(SYNC_KIND_STOP);
    // Also reached when readBackSyncMode failed and so did not refresh the layout itself.
    ShowSyncModeView();
    return 0;
}

int ParamModCallback(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    ReadBackSettings(0, READBACK_ALL);
    ReadBackSettings(1, READBACK_ALL);
    if (readBackSyncMode() == 0)
        readHandlerAndInputs();
    return 0;
}

int EventCallback(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    // The switch is read from MP in universal mode and from VR otherwise. With the switch off, a
    // null handler is passed in place of the callback.
    if (programMode == PROGRAM_UNIVERSAL) {
        universalSettings.handlersOn = static_cast<int16_t>(ui::getInt(panelMP, MP_EVENT));
        sendToModule(krudrv_config_handler, universalSettings.handlersOn ? obr_event : nullptr,
                     uint16_t{0x1F}, uint16_t{0x0F}, uint16_t{3});
        return 0;
    }
    // In a mode that is neither video output nor video reception the choice is stored and nothing
    // is sent.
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

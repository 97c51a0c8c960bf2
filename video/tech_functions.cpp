// The factory technology functions: test switches of both sides and the external code,
// shown only after the operator has passed the warning behind the about panel's canvas.
#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "platform/driver.h"
#include "platform/ui.h"
#include "video/video_mode.h"
#include "video/video_state.h"

namespace {

constexpr const char *FACTORY_WARNING =
    "Внимание!\nДанная операция предназначена только для тестирования в заводских "
    "условиях\nи не предназначена для конечного пользователя.";

// Sends both test switches of one side as the panel shows them.
void sendSwitches(int panel, int rb1, int rb2, int32_t (*send)(int32_t, uint16_t, uint16_t))
{
    // Index 1 goes with the first switch and 0 with the second, the pairing ResetTechSwitches also
    // uses. Both are sent whichever one was changed.
    sendToModule(send, uint16_t{1}, static_cast<uint16_t>(ui::getInt(panel, rb1)));
    sendToModule(send, uint16_t{0}, static_cast<uint16_t>(ui::getInt(panel, rb2)));
}

} // namespace

void SendVideoSwitches()
{
    const bool modulationOff = ui::isMenuChecked(videoMenuBar(), modulationItem);
    sendToModule(krudrv_mModulation, static_cast<uint16_t>(modulationOff));
    sendSwitches(panelWYD, WYD_RB1, WYD_RB2, krudrv_TPO_KF);
    sendSwitches(panelPRM, PRM_RB1, PRM_RB2, krudrv_TPO_KR);
}

void ShowTechSwitches(int shown)
{
    // Exactly 1 shows the controls, other values hide them. In a program mode that is neither
    // video process no control is touched, but the flag is still stored, and CollbakPKI goes by
    // it.
    if (programMode == PROGRAM_VIDEO_OUTPUT) {
        for (int control : {WYD_RB1, WYD_RB2, WYD_PKI})
            ui::setVisible(panelWYD, control, shown == 1);
    } else if (programMode == PROGRAM_VIDEO_RECEPTION) {
        for (int control : {PRM_RB1, PRM_RB2})
            ui::setVisible(panelPRM, control, shown == 1);
    }
    techFunctionsOn = shown;
}

void ResetTechSwitches(int value)
{
    const auto v = static_cast<uint16_t>(value);
    if (programMode == PROGRAM_VIDEO_OUTPUT) {
        ui::setInt(panelWYD, WYD_RB1, value);
        ui::setInt(panelWYD, WYD_RB2, value);
        sendToModule(krudrv_TPO_KF, uint16_t{1}, v);
        sendToModule(krudrv_TPO_KF, uint16_t{0}, v);
        // These controls follow outputSubMode, so it must be current before the call; with
        // sub-mode 2, PKI shows 15350448. Only the controls change here, the PKI value is not
        // sent.
        ui::setInt(panelWYD, WYD_RING2, outputSubMode);
        ui::setInt(panelWYD, WYD_PKI, subModeRow(outputSubMode).pkiDefault);
    } else if (programMode == PROGRAM_VIDEO_RECEPTION) {
        ui::setInt(panelPRM, PRM_RB1, value);
        ui::setInt(panelPRM, PRM_RB2, value);
        sendToModule(krudrv_TPO_KR, uint16_t{1}, v);
        sendToModule(krudrv_TPO_KR, uint16_t{0}, v);
    }
}

int CollbakTexnFunktii(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int chosen =
        ui::genericMessagePopup("КРЮ", FACTORY_WARNING, "ОК", "Отменить", "", 1, 1, 2);
    // Only the first button opens the switches, and they start from 0 both on the panel and in the
    // module. The about panel closes on either answer.
    if (chosen == 1) {
        ShowTechSwitches(1);
        ResetTechSwitches(0);
    }
    ui::hidePanel(panelABOUT);
    return 0;
}

int CollbakWydRB(int, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT)
        sendSwitches(panelWYD, WYD_RB1, WYD_RB2, krudrv_TPO_KF);
    return 0;
}

int CollbakPrmRB(int, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT)
        sendSwitches(panelPRM, PRM_RB1, PRM_RB2, krudrv_TPO_KR);
    return 0;
}

int CollbakPKI(int, int, int event, void *, int, int)
{
    // A commit counts only while the technology switches are shown. The last argument sent is 1
    // here, whereas SendOutputSettings sends the PKI value with 0.
    if (event != EVENT_COMMIT || techFunctionsOn != 1)
        return 0;
    sendToModule(krudrv_mGener_ext_code, static_cast<uint32_t>(ui::getInt(panelWYD, WYD_PKI)),
                 uint16_t{1});
    return 0;
}

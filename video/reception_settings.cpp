/*
 * Each callback ignores events other than a commit, sends its setting to the module and then
 * brings the panel into line: the frequency renews the file list, the frame count resets the range
 * of frames to choose.
 */
#include "video/reception_settings.h"

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "platform/driver.h"
#include "platform/ui.h"
#include "video/folder_trees.h"

int receptionFrameCount = 1;

int CollbakFregPRM(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    SendReceptionFrequency();
    RefreshReceptionFileList();
    return 0;
}

void SendReceptionFrequency()
{
    sendToModule(krudrv_mSet_freqKR, static_cast<uint16_t>(ui::getInt(panelPRM, PRM_FREG)));
}

int CollbakKolKadrPRM(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    receptionFrameCount = ui::getInt(panel, control);
    sendToModule(krudrv_mConfig_modeKR, static_cast<uint32_t>(receptionFrameCount));
    const double count = receptionFrameCount;
    ui::setAttr(panelPRM, PRM_NUM22, ui::Attr::MaxValue, count);
    ui::setAttr(panelPRM, PRM_NUM23, ui::Attr::MaxValue, count);
    for (const PlacedControl &number : {prmFirstFrame, prmFrameCount})
        ui::setAttr(number.panel, number.control, ui::Attr::MaxValue, count);
    // The limits are set before the values so that a larger count fits: going from 4 to 10,
    // prmFrameCount gets 10 under a maximum that is already 10.
    ui::setInt(prmFirstFrame.panel, prmFirstFrame.control, 1);
    ui::setInt(prmFrameCount.panel, prmFrameCount.control, receptionFrameCount);
    return 0;
}

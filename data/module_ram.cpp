#include "data/module_ram.h"

#include <algorithm>
#include <iterator>

#include "core/app_state.h"
#include "core/operator_messages.h"
#include "core/panels.h"
#include "data/file_dialogs.h"
#include "datafiles/channel_data.h"
#include "datafiles/image_notices.h"
#include "platform/driver.h"
#include "platform/ui.h"

static_assert(MAX_PERIODS == KRUDRV_RAM_PERIODS && DATA_WORDS == KRUDRV_RAM_WORDS,
              "the image holds exactly one module RAM per direction");

int ozuToolbarPanel[2] = {0, 0};

namespace {

constexpr std::uint16_t REGISTRATION_CODE = DIR_REGISTRATION + 1;

int directionOfToolbar(int panel)
{
    return panel == ozuToolbarPanel[DIR_REGISTRATION] ? DIR_REGISTRATION : DIR_FORMING;
}

int runTransfer(int (*transfer)(int), int direction)
{
    WaitCursor busy;
    if (panelHINT > 0)
        ui::hidePanel(panelHINT);
    // Let the screen catch up before the interface blocks for the transfer.
    ui::processSystemEvents();
    return transfer(direction);
}

const char *const RAM_NAMES[2] = {"регистрации", "формирования"};

} // namespace

namespace {

// Zeroes the words that are not zero yet. Memory never written since the start reads as
// zeros without being given pages, so the clear at the start costs neither time nor memory.
void clearWords(std::uint32_t *first, std::uint32_t *last)
{
    for (std::uint32_t *word = first; word != last; ++word)
        if (*word != 0)
            *word = 0;
}

} // namespace

int OZU_Clear()
{
    std::fill(std::begin(formMask), std::end(formMask), 0xFFFFFFFFu);
    clearWords(std::begin(dirData[DIR_REGISTRATION].data),
               std::end(dirData[DIR_REGISTRATION].data));
    clearWords(std::begin(dirData[DIR_FORMING].data), std::end(dirData[DIR_FORMING].data));
    if (demoMode)
        return 0;
    // The same count for both RAMs: the forming count, never fewer than 20 periods.
    const int periods = std::max(TransferPeriods(DIR_FORMING), CLEAR_MIN_PERIODS);
    // A failure of the first write is reported and the second is still made.
    sendToModule(krudrv_write_allData, REGISTRATION_CODE, periods, 0,
                 dirData[DIR_REGISTRATION].data);
    sendToModule(krudrv_write_dataKF, periods, 0, dirData[DIR_FORMING].data, formMask);
    return 0;
}

int OZU_ReadDir(int direction)
{
    if (!demoMode) {
        const int periods = TransferPeriods(direction);
        const int result =
            direction == DIR_REGISTRATION
                ? sendToModule(krudrv_read_allData, REGISTRATION_CODE, periods, 0,
                               dirData[DIR_REGISTRATION].data)
                : sendToModule(krudrv_read_dataKF, periods, 0, dirData[DIR_FORMING].data, formMask);
        if (result != 0)
            return -1;
    }
    AnnounceAllPeriods(direction);
    return 0;
}

int OZU_WriteDir(int direction)
{
    if (demoMode)
        return 0;
    const int periods = TransferPeriods(direction);
    return direction == DIR_REGISTRATION
               ? sendToModule(krudrv_write_allData, REGISTRATION_CODE, periods, 0,
                              dirData[DIR_REGISTRATION].data)
               : sendToModule(krudrv_write_dataKF, periods, 0, dirData[DIR_FORMING].data, formMask);
}

int CollbakReadOZU(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int direction = directionOfToolbar(panel);
    // As the write, the read is told in the message list; in demo mode nothing was read.
    if (runTransfer(OZU_ReadDir, direction) == 0 && !demoMode)
        printMessage(std::string("       Прочитано из ОЗУ ") + RAM_NAMES[direction] + ": " +
                     periodCountText(TransferPeriods(direction)));
    return 0;
}

int CollbakWriteOZU(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int direction = directionOfToolbar(panel);
    if (direction == DIR_REGISTRATION &&
        ui::confirmPopup(PANEL_TITLE, CONFIRM_REGISTRATION_WRITE) != POPUP_YES)
        return 0;
    // The operator sees the write done in the message list; in demo mode nothing was written.
    if (runTransfer(OZU_WriteDir, direction) == 0 && !demoMode)
        printMessage(std::string("       Записано в ОЗУ ") + RAM_NAMES[direction] + ": " +
                     periodCountText(TransferPeriods(direction)));
    return 0;
}

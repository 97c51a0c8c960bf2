#include "universal/configuration_commands.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/operator_messages.h"
#include "core/panels.h"
#include "data/channel_strips.h"
#include "data/data_files.h"
#include "data/file_dialogs.h"
#include "data/progress.h"
#include "datafiles/channel_data.h"
#include "datafiles/configuration_file.h"
#include "datafiles/data_text_file.h"
#include "datafiles/image_notices.h"
#include "platform/driver.h"
#include "platform/file_messages.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "universal/channels.h"
#include "universal/module_parameters.h"
#include "universal/packet_table.h"
#include "universal/readback.h"
#include "universal/settings.h"
#include "universal/sync_codes.h"
#include "universal/universal_state.h"

namespace {

constexpr double LOAD_STEP = 0.1;

// The configuration file's progress panel, reset and shown, and hidden on every path.
class ConfigurationProgressPanel {
public:
    ConfigurationProgressPanel()
    {
        if (panelFF <= 0)
            return;
        ui::setDouble(panelFF, FF_NUM, 0.0);
        ui::setText(panelFF, FF_TEXTMSG, PROGRESS_LOADING);
        ui::displayPanel(panelFF);
        ui::processDrawEvents();
    }
    ~ConfigurationProgressPanel()
    {
        if (panelFF > 0)
            ui::hidePanel(panelFF);
    }
    ConfigurationProgressPanel(const ConfigurationProgressPanel &) = delete;
    ConfigurationProgressPanel &operator=(const ConfigurationProgressPanel &) = delete;
};

std::string chooseConfigurationFile(const char *title, FileDialogMode mode)
{
    return chooseFile(CONFIGURATION_PATTERN, title, mode);
}

// The strips of this run, at the places of the loaded display order and with the loaded
// names.
void showLoadedStrips()
{
    for (int d = 0; d < 2; ++d) {
        PlaceChannelStrips(d);
        for (int c = 0; c < CHANNELS; ++c) {
            const int strip = dirData[d].chanPanel[c];
            if (strip > 0)
                ui::setText(strip, CH_STRING, dirData[d].channelName[c]);
        }
    }
}

// A bus error on the way drops the module: nothing more is sent, and the readback must not
// take the settings of no module over the loaded ones.
bool moduleGone()
{
    return instrumentHandle == 0;
}

void loadProgress()
{
    ust_max2(LOAD_STEP);
}

// The module-wide settings as the module now holds them; the first failed query ends the
// queries.
void readModuleWideSettings()
{
    if (readBackSyncMode() != 0 || readBackHandler() != 0)
        return;
    // A loaded configuration also shows the module's handler on MP.
    ui::setInt(panelMP, MP_EVENT, universalSettings.handlersOn);
    readBackInputs();
}

// Everything loaded goes to the module in the fixed order, then the module's settings come
// back into the panels, then the data is sent. A failed call is reported and the next step
// follows.
void sendLoadedConfiguration()
{
    // The views hear of the loaded words and channels once, at the end of the load (wherever
    // it stops), instead of at every channel send and readback inside it.
    const ImageNoticeBatch views;
    for (int d = 0; d < 2; ++d) {
        AnnounceAllPeriods(d);
        AnnounceChannelSet(d);
    }
    // Each application reads back every code of its kind from the module, which would put
    // the module's old codes over the loaded ones of the slots still to come: each slot is
    // sent as it was loaded.
    const SyncCodesBlock loaded = syncCodesBlock;
    for (int slot = 0; slot < SYNC_SLOTS; ++slot) {
        for (int part : {SYNC_PART_CODE, SYNC_PART_MASK}) {
            std::memcpy(syncCode[slot], loaded.syncCode[slot], sizeof syncCode[slot]);
            std::memcpy(syncMask[slot], loaded.syncMask[slot], sizeof syncMask[slot]);
            ApplySyncCode(slot, part);
            if (moduleGone())
                return;
        }
    }
    loadSettings(moduleGone, loadProgress);
    for (int d = 0; d < 2 && !moduleGone(); ++d)
        ReadBackSettings(d, READBACK_ALL);
    if (moduleGone())
        return;
    readModuleWideSettings();
    if (moduleGone())
        return;
    // The counts as the readback left them.
    sendToModule(krudrv_write_allData, directionCode(DIR_REGISTRATION),
                 static_cast<std::uint32_t>(TransferPeriods(DIR_REGISTRATION)), 0u,
                 dirData[DIR_REGISTRATION].data);
    sendToModule(krudrv_write_dataKF, static_cast<std::uint32_t>(TransferPeriods(DIR_FORMING)), 0u,
                 dirData[DIR_FORMING].data, formMask);
}

} // namespace

int SaveConfiguration()
{
    if (refuseInDemoMode(PANEL_TITLE))
        return -1;
    // The program's own folder, as the save always starts there; an installed program's files
    // folder is the system's, and the operator's home folder stands in for it.
    std::snprintf(fileDirectory, sizeof fileDirectory, "%s", files::documentsDirectory().c_str());
    const std::string path = chooseConfigurationFile(SAVE_TITLE, FileDialogMode::Save);
    if (path.empty())
        return -1;
    WaitCursor busy;
    ConfigurationFileStatus status = ConfigurationFileStatus::Done;
    {
        ConfigurationProgressPanel progress;
        status = WriteConfigurationFile(path, ust_max2);
    }
    if (status != ConfigurationFileStatus::Done) {
        ui::messagePopup(KRU_TITLE, configurationFileText(status));
        return -1;
    }
    printMessage("       Конфигурация сохранена в файл " + fileNameOf(path));
    return 0;
}

int LoadConfiguration()
{
    if (refuseInDemoMode(PANEL_TITLE))
        return -1;
    const std::string path = chooseConfigurationFile(OPEN_TITLE, FileDialogMode::Load);
    if (path.empty())
        return -1;
    WaitCursor busy;
    ConfigurationFileStatus status = ConfigurationFileStatus::Done;
    {
        ConfigurationProgressPanel progress;
        status = ReadConfigurationFile(path);
        if (status == ConfigurationFileStatus::Done) {
            // The loaded packet tables and data are not those the open windows show.
            for (int d = 0; d < 2; ++d)
                CloseDataPanel(d, true, CLOSED_CONFIGURATION);
            ust_max2(LOAD_STEP);
            showLoadedStrips();
            if (instrumentHandle != 0)
                sendLoadedConfiguration();
        }
    }
    if (status != ConfigurationFileStatus::Done) {
        ui::messagePopup(ERROR_TITLE, configurationFileText(status));
        return -1;
    }
    printMessage("       Конфигурация загружена из файла " + fileNameOf(path));
    return 0;
}

void W_Save(int, int, void *, int)
{
    SaveConfiguration();
}

void W_Open(int, int, void *, int)
{
    LoadConfiguration();
}

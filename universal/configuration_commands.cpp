#include "universal/configuration_commands.h"

#include <algorithm>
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
#include "datafiles/configuration_load.h"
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

// The configuration the image holds goes to the module in the fixed order, then the module's
// settings come back into the panels. A failed call is reported and the next step follows.
// False when a bus error has dropped the module on the way.
bool sendSettings()
{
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
                return false;
        }
    }
    loadSettings(moduleGone, loadProgress);
    for (int d = 0; d < 2 && !moduleGone(); ++d)
        ReadBackSettings(d, READBACK_ALL);
    if (moduleGone())
        return false;
    readModuleWideSettings();
    return !moduleGone();
}

// The periods of each RAM a load has sent; none (-1) where nothing was sent.
struct SentRam {
    int periods[2] = {-1, -1};
};

void sendRam(int d, int periods, const ConfigurationLoad::RamWords &words)
{
    const auto count = static_cast<std::uint32_t>(periods);
    if (d == DIR_REGISTRATION)
        sendToModule(krudrv_write_allData, directionCode(DIR_REGISTRATION), count, 0u, words.data);
    else
        sendToModule(krudrv_write_dataKF, count, 0u, words.data, words.mask);
}

// The loaded configuration, then each RAM from the second image as soon as the file's words
// for it have been read, while the rest of the file is still being read. A RAM whose words
// could not be read is not sent, nor anything after it: the file will be refused.
void sendLoadedConfiguration(ConfigurationLoad &load, SentRam &sent)
{
    if (!sendSettings())
        return;
    for (int d = 0; d < 2; ++d) {
        const auto words = load.loadedWords(d);
        if (!words)
            return;
        // The counts as the readback left them.
        sent.periods[d] = TransferPeriods(d);
        sendRam(d, sent.periods[d], *words);
    }
}

// The counts of both directions, kept across a refused load.
struct Counts {
    Counts()
    {
        for (int d = 0; d < 2; ++d) {
            lines[d] = dataLines[d];
            periods[d] = periodTotal[d];
            transferred[d] = TransferPeriods(d);
        }
    }
    void restore() const
    {
        for (int d = 0; d < 2; ++d) {
            dataLines[d] = lines[d];
            periodTotal[d] = periods[d];
        }
    }
    int lines[2];
    int periods[2];
    int transferred[2];
};

// A file refused after some of it was sent: the module gets the program's own configuration
// back, and each RAM that was sent gets the image's words back over every period either
// count reaches, so that nothing of the refused file stays in the module. The same steps and
// failure rule as a load.
void putModuleBack(const SentRam &sent, const Counts &before)
{
    if (moduleGone() || !sendSettings())
        return;
    for (int d = 0; d < 2; ++d) {
        if (sent.periods[d] < 0)
            continue;
        sendRam(d, std::max(sent.periods[d], before.transferred[d]),
                {dirData[d].data, d == DIR_FORMING ? formMask : nullptr});
    }
}

// Reads the file and sends it while it is read; on a refusal everything is put back.
ConfigurationFileStatus loadAndSend(const std::string &path)
{
    // The views hear of the loaded words and channels once, at the end of the load (wherever
    // it stops), instead of at every channel send and readback inside it.
    const ImageNoticeBatch views;
    const Counts before;
    ConfigurationLoad load;
    ConfigurationFileStatus status = load.begin(path);
    if (status != ConfigurationFileStatus::Done)
        return status;
    ust_max2(LOAD_STEP);
    showLoadedStrips();
    SentRam sent;
    if (instrumentHandle != 0)
        sendLoadedConfiguration(load, sent);
    status = load.finish();
    if (status == ConfigurationFileStatus::Done) {
        // The loaded packet tables and data are not those the open windows show.
        for (int d = 0; d < 2; ++d)
            CloseDataPanel(d, true, CLOSED_CONFIGURATION);
        for (int d = 0; d < 2; ++d)
            AnnounceAllPeriods(d);
    } else {
        putModuleBack(sent, before);
        // The module's readback of the settings sent back does not change the image: it is
        // as it was, and so are the counts and strips.
        load.putPartsBack();
        before.restore();
        showLoadedStrips();
    }
    for (int d = 0; d < 2; ++d)
        AnnounceChannelSet(d);
    return status;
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
        status = loadAndSend(path);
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

#include "data/data_files.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/operator_messages.h"
#include "core/panels.h"
#include "data/data_views.h"
#include "data/file_dialogs.h"
#include "data/progress.h"
#include "data/view_state.h"
#include "datafiles/channel_data.h"
#include "datafiles/data_text_file.h"
#include "datafiles/image_notices.h"
#include "datafiles/line_words.h"
#include "platform/driver.h"
#include "platform/file_reading.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace {

void showBadData(const LoadOutcome &outcome)
{
    char text[128];
    std::snprintf(text, sizeof text, BAD_DATA, outcome.badLine, outcome.badChannel);
    ui::messagePopup(KRU_TITLE, text);
}

} // namespace

void D_Save(int, int, void *, int panel)
{
    const int d = directionOfMenu(panel);
    HideHint();
    const std::string path = chooseFile(TEXT_PATTERN, SAVE_TITLE, FileDialogMode::Save);
    if (path.empty()) {
        ui::messagePopup(ERROR_TITLE, ERROR_NO_FILE);
        return;
    }
    DataTextWriter writer;
    if (!writer.open(path)) {
        ui::messagePopup(ERROR_TITLE, ERROR_OPEN);
        return;
    }
    WaitCursor busy;
    ProgressPanel progress(d, PROGRESS_LOADING);
    if (!writer.writeHeader(d)) {
        ui::messagePopup(KRU_TITLE, NO_CHANNEL);
        writer.commitEmptyIfAbsent();
        return;
    }
    progress.step(PROGRESS_STEP);
    const int entries = savedEntries(d);
    const bool written = writer.writeLines(d, entries, progressEvery(entries), [&] {
        progress.step(PROGRESS_STEP);
    }) && writer.commit();
    progress.step(1.0);
    if (!written) {
        ui::messagePopup(ERROR_TITLE, ERROR_WRITE);
        return;
    }
    printMessage("       Сохранено в файл " + fileNameOf(path) + ": " + periodCountText(entries));
}

void D_Open(int, int, void *, int panel)
{
    const int d = directionOfMenu(panel);
    HideHint();
    if (d == DIR_REGISTRATION &&
        ui::confirmPopup(PANEL_TITLE, CONFIRM_REGISTRATION_LOAD) != POPUP_YES)
        return;
    const std::string path = chooseFile(TEXT_PATTERN, OPEN_TITLE, FileDialogMode::Load);
    if (path.empty()) {
        HideProgress(d);
        return;
    }
    WaitCursor busy;
    ProgressPanel progress(d, PROGRESS_LOADING);
    DataTextReader reader;
    switch (reader.open(path)) {
    case LoadStatus::OpenFailed:
        ui::messagePopup(ERROR_TITLE, ERROR_OPEN);
        return;
    case LoadStatus::ReadFailed:
        ui::messagePopup(ERROR_TITLE, ERROR_READ);
        return;
    default:
        break;
    }
    progress.step(PROGRESS_STEP);
    if (enabledChannels(d).empty()) {
        ui::messagePopup(KRU_TITLE, NO_CHANNEL);
        return;
    }
    for (const int n : reader.readHeader(d)) {
        const int strip = dirData[d].chanPanel[n];
        if (strip > 0)
            ui::setText(strip, CH_STRING, dirData[d].channelName[n]);
    }
    progress.step(PROGRESS_STEP);
    int every = static_cast<int>(reader.remainingBytes() / 2560);
    if (every == 0)
        every = progressEvery(savedEntries(d));
    const LoadOutcome outcome = reader.readLines(d, every, [&] { progress.step(PROGRESS_STEP); });
    if (d == DIR_FORMING)
        fileLines[1] = outcome.lines * (formNoMask == 0 ? 2 : 1);
    // Whatever stopped the load, the views show what is now in the image.
    PlaceScrollBars(d);
    progress.step(1.0);
    AnnounceAllPeriods(d);
    if (outcome.status == LoadStatus::BadData)
        showBadData(outcome);
    else if (outcome.status == LoadStatus::ReadFailed)
        ui::messagePopup(ERROR_TITLE, ERROR_READ);
}

void OZU_Save(int, int, void *, int)
{
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[RAW_RAM_BYTES]());
    std::unique_ptr<std::uint32_t[]> words(new (std::nothrow) std::uint32_t[RAW_RAM_BYTES / 4]);
    if (!bytes || !words) {
        ui::messagePopup(ERROR_TITLE, ERROR_READ);
        return;
    }
    const std::string path = chooseFile(TEXT_PATTERN, OPEN_TITLE, FileDialogMode::Load);
    if (path.empty())
        return;
    files::ReadFile file = files::openRegularFile(path);
    if (!file) {
        ui::messagePopup(ERROR_TITLE, ERROR_OPEN);
        return;
    }
    const std::size_t got = std::fread(bytes.get(), 1, RAW_RAM_BYTES, file.get());
    if (got == 0 || std::ferror(file.get())) {
        ui::messagePopup(ERROR_TITLE, ERROR_READ);
        return;
    }
    file.reset();
    if (demoMode)
        return;
    // The file's bytes in file order, least significant byte first.
    for (std::size_t i = 0; i < RAW_RAM_BYTES / 4; ++i)
        words[i] = std::uint32_t{bytes[4 * i]} | std::uint32_t{bytes[4 * i + 1]} << 8 |
                   std::uint32_t{bytes[4 * i + 2]} << 16 | std::uint32_t{bytes[4 * i + 3]} << 24;
    sendToModule(krudrv_write_DataOZU, static_cast<std::uint16_t>(DIR_FORMING + 1), RAW_RAM_COUNT,
                 0u, words.get());
}

/*
 * Moves channel data between text files and memory, and sends a raw binary file to the module.
 * Saving writes a header and then the lines, and commits last. Loading checks the file and the
 * enabled channels before it reads the header and lines into memory, then refreshes the views
 * whether or not the lines were read to the end. The raw path does not touch the channel data: it
 * reads bytes, packs them into words and passes those to the driver.
 */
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
#include "platform/file_messages.h"
#include "platform/file_reading.h"
#include "platform/files.h"
#include "platform/ui.h"

void D_Save(int, int, void *, int panel)
{
    const int d = directionOfMenu(panel);
    HideHint();
    const std::string path = chooseFile(TEXT_PATTERN, SAVE_TITLE, FileDialogMode::Save);
    // A cancelled choice is reported here, while D_Open and OZU_Save return without a message.
    if (path.empty()) {
        ui::messagePopup(ERROR_TITLE, fileStatusText(FileStatus::NotChosen));
        return;
    }
    DataTextWriter writer;
    if (!writer.open(path)) {
        ui::messagePopup(ERROR_TITLE, fileStatusText(FileStatus::OpenFailed));
        return;
    }
    WaitCursor busy;
    ProgressPanel progress(d, PROGRESS_LOADING);
    if (!writer.writeHeader(d)) {
        ui::messagePopup(KRU_TITLE, fileStatusText(FileStatus::NoChannel));
        writer.commitEmptyIfAbsent();
        return;
    }
    progress.step(PROGRESS_STEP);
    const int entries = savedEntries(d);
    // The commit runs only if the lines were written, and a failure of either gives the same
    // message.
    const bool written = writer.writeLines(d, entries, progressEvery(entries), [&] {
        progress.step(PROGRESS_STEP);
    }) && writer.commit();
    progress.step(1.0);
    if (!written) {
        ui::messagePopup(ERROR_TITLE, fileStatusText(FileStatus::WriteFailed));
        return;
    }
    printMessage("       Сохранено в файл " + fileNameOf(path) + ": " + periodCountText(entries));
}

void D_Open(int, int, void *, int panel)
{
    const int d = directionOfMenu(panel);
    HideHint();
    // Only registration asks first; any answer but yes leaves before a file is chosen.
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
    if (const LoadOutcome opened{reader.open(path)}; opened.status != LoadStatus::Ok) {
        ui::messagePopup(ERROR_TITLE, loadText(opened));
        return;
    }
    progress.step(PROGRESS_STEP);
    // Tested before the header is read, so with no channel enabled the load ends before names or
    // data are taken from the file.
    if (enabledChannels(d).empty()) {
        ui::messagePopup(KRU_TITLE, fileStatusText(FileStatus::NoChannel));
        return;
    }
    // readHeader gives the channels whose strips need their name set again. A channel without a
    // strip panel is skipped.
    for (const int n : reader.readHeader(d)) {
        const int strip = dirData[d].chanPanel[n];
        if (strip > 0)
            ui::setText(strip, CH_STRING, dirData[d].channelName[n]);
    }
    progress.step(PROGRESS_STEP);
    // Progress is paced by file size: 256000 remaining bytes give a step every 100 lines. Below
    // 2560 bytes the division gives 0, and the pace comes from the number of saved entries
    // instead.
    int every = static_cast<int>(reader.remainingBytes() / 2560);
    if (every == 0)
        every = progressEvery(savedEntries(d));
    const LoadOutcome outcome = reader.readLines(d, every, [&] { progress.step(PROGRESS_STEP); });
    // With the mask in use, a line read counts as two, so 100 lines from the file are recorded as
    // 200.
    if (d == DIR_FORMING)
        fileLines[1] = outcome.lines * (formNoMask == 0 ? 2 : 1);
    // Whatever stopped the load, the views show what is now in the image.
    PlaceScrollBars(d);
    progress.step(1.0);
    AnnounceAllPeriods(d);
    // Bad data is the operator's to mend (the program's title); a failed read the system's.
    if (outcome.status == LoadStatus::BadData)
        ui::messagePopup(KRU_TITLE, loadText(outcome));
    else if (outcome.status != LoadStatus::Ok)
        ui::messagePopup(ERROR_TITLE, loadText(outcome));
}

// Reads a file chosen by the operator and writes it to the module's forming RAM.
void OZU_Save(int, int, void *, int)
{
    // The trailing parentheses zero the buffer, which pads a short file. With nothrow a failed
    // allocation gives null, tested below, instead of an exception.
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[RAW_RAM_BYTES]());
    // Each word is packed from four bytes with shifts, so the result does not depend on the host's
    // byte order: bytes 01 02 00 00 give 0x00000201.
    std::unique_ptr<std::uint32_t[]> words(new (std::nothrow) std::uint32_t[RAW_RAM_BYTES / 4]);
    if (!bytes || !words) {
        ui::messagePopup(ERROR_TITLE, fileStatusText(FileStatus::ReadFailed));
        return;
    }
    const std::string path = chooseFile(TEXT_PATTERN, OPEN_TITLE, FileDialogMode::Load);
    if (path.empty())
        return;
    files::ReadFile file = files::openRegularFile(path);
    if (!file) {
        ui::messagePopup(ERROR_TITLE, fileStatusText(FileStatus::OpenFailed));
        return;
    }
    // An element size of 1 makes fread return a byte count. A short read is accepted unless it is
    // empty or ended in an error, and bytes past RAW_RAM_BYTES are ignored.
    const std::size_t got = std::fread(bytes.get(), 1, RAW_RAM_BYTES, file.get());
    if (got == 0 || std::ferror(file.get())) {
        ui::messagePopup(ERROR_TITLE, fileStatusText(FileStatus::ReadFailed));
        return;
    }
    file.reset();
    // Demo mode goes through the file choice and its checks, but sends nothing to the module.
    if (demoMode)
        return;
    // The file's bytes in file order, least significant byte first.
    for (std::size_t i = 0; i < RAW_RAM_BYTES / 4; ++i)
        words[i] = std::uint32_t{bytes[4 * i]} | std::uint32_t{bytes[4 * i + 1]} << 8 |
                   std::uint32_t{bytes[4 * i + 2]} << 16 | std::uint32_t{bytes[4 * i + 3]} << 24;
    // The driver is given the direction counted from 1, hence the added one.
    sendToModule(krudrv_write_DataOZU, static_cast<std::uint16_t>(DIR_FORMING + 1), RAW_RAM_COUNT,
                 0u, words.get());
}

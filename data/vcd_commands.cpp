/*
 * Writes a direction's channels to a VCD file and reads a VCD file into the forming image. Both
 * commands settle the channel list before asking for a file, work under a wait cursor and a
 * progress panel, and report the result by a printed line or a popup. A successful import also
 * updates the line count and announces the changed periods, so what depends on the image can
 * follow.
 */
#include "data/vcd_commands.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/kru_uir.h"
#include "core/operator_messages.h"
#include "core/panels.h"
#include "data/data_files.h"
#include "data/data_views.h"
#include "data/file_dialogs.h"
#include "data/progress.h"
#include "data/view_state.h"
#include "datafiles/channel_data.h"
#include "datafiles/data_text_file.h"
#include "datafiles/image_notices.h"
#include "datafiles/line_words.h"
#include "datafiles/vcd_names.h"
#include "datafiles/vcd_reader.h"
#include "datafiles/vcd_writer.h"
#include "platform/file_messages.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace {

// The forming generator's period, or 0 (one period per time unit) when the clock is external
// or the period not known.
double formingPeriod()
{
    // A non-zero clockSource gives 0, and so does a NaN, infinite, zero or negative period.
    const DirectionData &dir = dirData[DIR_FORMING];
    return dir.clockSource == 0 && std::isfinite(dir.period) && dir.period > 0 ? dir.period : 0.0;
}

} // namespace

void D_ExportVcd(int, int, void *, int panel)
{
    const int d = directionOfMenu(panel);
    HideHint();
    const VcdExport what = vcdExportOf(d);
    if (what.channels.empty()) {
        ui::messagePopup(KRU_TITLE, fileStatusText(FileStatus::NoChannel));
        return;
    }
    const std::string path = chooseFile(VCD_PATTERN, VCD_EXPORT_TITLE, FileDialogMode::Save);
    if (path.empty()) {
        ui::messagePopup(ERROR_TITLE, fileStatusText(FileStatus::NotChosen));
        return;
    }
    VcdWriter writer;
    if (!writer.open(path)) {
        ui::messagePopup(ERROR_TITLE, fileStatusText(FileStatus::OpenFailed));
        return;
    }
    WaitCursor busy;
    ProgressPanel progress(d, PROGRESS_LOADING);
    progress.step(PROGRESS_STEP);
    const int every = progressEvery(what.periods);
    // commit runs only after write has returned true, so a failed write is never committed; a
    // failure of either ends in the same popup.
    const bool written =
        writer.write(what, every, [&] { progress.step(PROGRESS_STEP); }) && writer.commit();
    progress.step(1.0);
    if (!written) {
        ui::messagePopup(ERROR_TITLE, fileStatusText(FileStatus::WriteFailed));
        return;
    }
    printMessage("       Экспортировано в VCD-файл " + fileNameOf(path) + ": " +
                 periodCountText(static_cast<long>(what.periods)));
}

void D_ImportVcd(int, int, void *, int panel)
{
    if (directionOfMenu(panel) != DIR_FORMING)
        return; // the registration image takes captures only from the module
    HideHint();
    const std::vector<int> channels = displayOrderChannels(DIR_FORMING);
    if (channels.empty()) {
        ui::messagePopup(KRU_TITLE, fileStatusText(FileStatus::NoChannel));
        return;
    }
    const std::string path = chooseFile(VCD_PATTERN, VCD_IMPORT_TITLE, FileDialogMode::Load);
    if (path.empty())
        return;
    // Declared outside the block to outlive the wait cursor and the progress panel, which are
    // destroyed at the closing brace, before a popup can wait for the operator.
    VcdImportResult result;
    {
        WaitCursor busy;
        ProgressPanel progress(DIR_FORMING, PROGRESS_LOADING);
        // The part of the bar already given out, kept between callbacks by the reference capture.
        // If the step were 0.1, a jump to 0.35 would give three steps, and the rest would wait for
        // a later call.
        double shown = 0;
        result = ImportVcd(path, channels, formingPeriod(), [&](double fraction) {
            // The bar follows the file as it is read, in the usual steps.
            while (shown + PROGRESS_STEP <= fraction) {
                progress.step(PROGRESS_STEP);
                shown += PROGRESS_STEP;
            }
        });
        if (result.status == VcdReadStatus::Ok) {
            // With formNoMask at 0 a period takes two lines, otherwise one: 100 periods make 200
            // or 100 lines. The count is set before the scroll bars are placed and the notice goes
            // out, so both come after the new length.
            fileLines[1] = static_cast<int>(result.periods) * (formNoMask == 0 ? 2 : 1);
            PlaceScrollBars(DIR_FORMING);
            progress.step(1.0);
            AnnounceAllPeriods(DIR_FORMING);
        }
    }
    if (result.status == VcdReadStatus::Ok)
        printMessage("       Импортировано из VCD-файла " + fileNameOf(path) + ": " +
                     periodCountText(static_cast<long>(result.periods)));
    // The text is examined after Ok too, so a successful import can still show a note. Open and
    // read failures alone take the error title.
    const std::string message = vcdMessage(result);
    if (result.status == VcdReadStatus::OpenFailed || result.status == VcdReadStatus::ReadFailed)
        ui::messagePopup(ERROR_TITLE, message);
    else if (!message.empty())
        ui::messagePopup(KRU_TITLE, message);
}

void RemoveRegistrationVcdImport()
{
    // A bar of 0 covers a panel that does not exist yet, in which case nothing is removed.
    const int bar = panelDAN[0] > 0 ? ui::menuBarOfPanel(panelDAN[0]) : 0;
    if (bar > 0)
        ui::discardMenuItem(bar, MENU2_FILE_VCD_IMPORT);
}

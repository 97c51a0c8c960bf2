/*
 * Carries out two commands of the comparison panel: searching for the best delay between the
 * compared channels, and writing a fail log to a file. Both begin with commandOptions, which
 * gathers the channel pairs and the panel's settings, and stop if there are no pairs. The delay
 * found is put into the panel's delay field, where optionsOf reads it, so a log written afterwards
 * uses it unless the operator changes the field.
 */
#include "data/fail_log_panel.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/operator_messages.h"
#include "core/panels.h"
#include "data/comparison_panel.h"
#include "data/file_dialogs.h"
#include "data/progress.h"
#include "data/view_state.h"
#include "datafiles/compare.h"
#include "datafiles/data_text_file.h"
#include "datafiles/delay_search.h"
#include "datafiles/fail_log.h"
#include "datafiles/fail_log_writer.h"
#include "platform/driver.h"
#include "platform/ui.h"

namespace {

// The comparison's range and the log's options as the panel holds them.
FailLogOptions optionsOf(int panel, std::vector<ChannelPair> pairs)
{
    FailLogOptions o;
    const ComparisonRange range = ComparisonRangeOf(panel);
    o.start = range.start;
    o.count = range.count;
    o.pairs = std::move(pairs);
    o.delay = ui::getInt(panel, SRAVN_DELAY);
    o.fold = ui::getInt(panel, SRAVN_FOLD) != 0;
    o.context = ui::getInt(panel, SRAVN_CONTEXT);
    const int limit = ui::getInt(panel, SRAVN_LIMIT);
    // A limit of 0 or less is passed on as -1, while 100 stays 100.
    o.limit = limit > 0 ? limit : -1;
    return o;
}

// The open module for the log's header: its resource name and the driver's revision of it
// (a failed query is reported as every driver call is, and the log goes without it).
void moduleOf(std::string &resource, std::string &revision)
{
    // With no module open both strings stay as the caller passed them, here empty.
    if (instrumentHandle == 0)
        return;
    resource = instrumentResource;
    char driverRevision[256] = "", moduleRevision[256] = "";
    // The query fills two buffers, but the log needs just the module's. The resource name set
    // above stays even when the query fails.
    if (sendToModule(krudrv_revision_query, driverRevision, moduleRevision) == 0)
        revision = moduleRevision;
}

// What a command of the panel starts from: the hint hidden, the panel's options with the
// comparison's pairs; none when there are no pairs (the operator has been told).
std::optional<FailLogOptions> commandOptions(int panel)
{
    HideHint();
    std::vector<ChannelPair> pairs = ComparisonPairs();
    // Tested before the pairs are moved into the options, so a caller that gets options has at
    // least one pair.
    if (pairs.empty())
        return std::nullopt;
    return optionsOf(panel, std::move(pairs));
}

} // namespace

int CollbakFindDelay(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const std::optional<FailLogOptions> options = commandOptions(panel);
    if (!options)
        return 0;
    const FailLogOptions &o = *options;
    const int d = ComparisonDirection(panel);
    DelaySearch search;
    {
        WaitCursor busy;
        ProgressPanel progress(d, PROGRESS_DELAY);
        // Of the panel's log options only the range and the pairs matter here; the delay now in
        // the field is not passed to the search.
        search = FindDelay(o.start, o.count, o.pairs, ui::getInt(panel, SRAVN_SEARCH_RANGE));
        progress.step(1.0);
    }
    // With no bits compared there is no delay to prefer, so the delay field keeps its value.
    if (search.best.bits == 0) {
        ui::setText(panel, SRAVN_DELAY_FOUND, DELAY_NOTHING_COMPARED);
        return 0;
    }
    ui::setInt(panel, SRAVN_DELAY, search.best.delay);
    char text[256];
    std::snprintf(text, sizeof text, DELAY_FOUND_TEXT, search.best.delay,
                  static_cast<long long>(search.best.fails),
                  static_cast<long long>(search.best.bits));
    ui::setText(panel, SRAVN_DELAY_FOUND, text);
    std::snprintf(text, sizeof text, DELAY_FOUND_LINE, search.best.delay,
                  static_cast<long long>(search.best.fails),
                  static_cast<long long>(search.best.bits));
    printMessage(text);
    return 0;
}

int CollbakFailLog(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const std::optional<FailLogOptions> options = commandOptions(panel);
    if (!options)
        return 0;
    const FailLogOptions &o = *options;
    const int d = ComparisonDirection(panel);
    // Asked before the module is queried and the log is built, so a cancelled dialog costs no
    // work.
    const std::string path = chooseFile(FAIL_LOG_PATTERN, FAIL_LOG_TITLE, FileDialogMode::Save);
    if (path.empty())
        return 0;
    std::string resource, revision;
    moduleOf(resource, revision);
    FailLogWriteStatus status;
    FailLog log;
    {
        WaitCursor busy;
        ProgressPanel progress(d, PROGRESS_FAIL_LOG);
        log = BuildFailLog(o, FailLogHeaderNow(KRU_VERSION, resource, revision));
        progress.step(0.5);
        // The file's format follows from the chosen path.
        status = WriteFailLogFile(log, FailLogFormatOf(path), path);
        progress.step(1.0);
    }
    if (status == FailLogWriteStatus::OpenFailed) {
        ui::messagePopup(ERROR_TITLE, ERROR_OPEN);
        return 0;
    }
    if (status == FailLogWriteStatus::WriteFailed) {
        ui::messagePopup(ERROR_TITLE, ERROR_WRITE);
        return 0;
    }
    char text[512];
    // The verdict is about the comparison, not the writing: a log with fails is still reported as
    // written. The delay is the one the log was built with.
    std::snprintf(text, sizeof text, FAIL_LOG_WRITTEN, fileNameOf(path).c_str(),
                  log.passed() ? VERDICT_PASS : VERDICT_FAIL, static_cast<long long>(log.fails),
                  o.delay);
    printMessage(text);
    return 0;
}

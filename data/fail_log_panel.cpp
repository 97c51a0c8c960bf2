#include "data/fail_log_panel.h"

#include <bit>
#include <cstdint>
#include <cstdio>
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

int directionOfComparison(int panel)
{
    return panel == panelSRAVN[0] ? DIR_REGISTRATION : DIR_FORMING;
}

// The pairs of the comparison, or none after telling the operator why.
std::vector<ChannelPair> pairsToCompare()
{
    const ChannelPairing pairing = PairChannels();
    if (pairing.formingChannels == 0) {
        ui::messagePopup(KRU_TITLE, NO_FORMING_CHANNEL);
        return {};
    }
    if (pairing.registrationChannels == 0) {
        ui::messagePopup(KRU_TITLE, NO_REGISTRATION_CHANNEL);
        return {};
    }
    return pairing.pairs;
}

// The comparison's range and the log's options as the panel holds them.
FailLogOptions optionsOf(int panel, std::vector<ChannelPair> pairs)
{
    FailLogOptions o;
    o.start = ui::getInt(panel, SRAVN_KAN1);
    o.count = ui::getInt(panel, SRAVN_CHECKBOX) != 0 ? MAX_PERIODS : ui::getInt(panel, SRAVN_KAN2);
    o.pairs = std::move(pairs);
    o.delay = ui::getInt(panel, SRAVN_DELAY);
    o.fold = ui::getInt(panel, SRAVN_FOLD) != 0;
    o.context = ui::getInt(panel, SRAVN_CONTEXT);
    const int limit = ui::getInt(panel, SRAVN_LIMIT);
    o.limit = limit > 0 ? limit : -1;
    return o;
}

// The open module for the log's header: its resource name and the driver's revision of it
// (a failed query is reported as every driver call is, and the log goes without it).
void moduleOf(std::string &resource, std::string &revision)
{
    if (instrumentHandle == 0)
        return;
    resource = instrumentResource;
    char driverRevision[256] = "", moduleRevision[256] = "";
    if (sendToModule(krudrv_revision_query, driverRevision, moduleRevision) == 0)
        revision = moduleRevision;
}

} // namespace

void CompareAtDelay(int panel)
{
    const int d = directionOfComparison(panel);
    const FailLogOptions o = optionsOf(panel, PairChannels().pairs);
    FailLogOptions all = o;
    all.fold = false;
    all.context = 0;
    all.limit = -1;
    FailLog log;
    {
        ProgressPanel progress(d, PROGRESS_COMPARING);
        log = BuildFailLog(all);
        progress.step(1.0);
    }
    for (const FailRecord &r : log.records)
        for (std::uint64_t fails = r.fails(); fails != 0; fails &= fails - 1) {
            const int k = std::countr_zero(fails);
            const ChannelPair &pair = o.pairs[static_cast<std::size_t>(k)];
            char text[512];
            std::snprintf(text, sizeof text, COMPARE_MISMATCH,
                          static_cast<int>((d == DIR_REGISTRATION ? r.row : r.entry) + 1),
                          pair.forming + 1, static_cast<int>(r.expected >> k & 1),
                          pair.registration + 1, static_cast<int>(r.actual >> k & 1));
            if (ui::genericMessagePopup(KRU_TITLE, text, BUTTON_CONTINUE, BUTTON_EXIT, "", 1, 1,
                                        2) == 2)
                return;
        }
    ui::messagePopup(KRU_TITLE, log.passed() ? COMPARE_EQUAL : COMPARE_DONE);
}

int CollbakFindDelay(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int d = directionOfComparison(panel);
    HideHint();
    const FailLogOptions o = optionsOf(panel, pairsToCompare());
    if (o.pairs.empty())
        return 0;
    DelaySearch search;
    {
        WaitCursor busy;
        ProgressPanel progress(d, PROGRESS_DELAY);
        search = FindDelay(o.start, o.count, o.pairs, ui::getInt(panel, SRAVN_SEARCH_RANGE));
        progress.step(1.0);
    }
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
    const int d = directionOfComparison(panel);
    HideHint();
    const FailLogOptions o = optionsOf(panel, pairsToCompare());
    if (o.pairs.empty())
        return 0;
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
    std::snprintf(text, sizeof text, FAIL_LOG_WRITTEN, fileNameOf(path).c_str(),
                  log.passed() ? VERDICT_PASS : VERDICT_FAIL, static_cast<long long>(log.fails),
                  o.delay);
    printMessage(text);
    return 0;
}

#include "data/difference_report_panel.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "core/kru_uir.h"
#include "core/operator_messages.h"
#include "core/panels.h"
#include "data/comparison_panel.h"
#include "data/data_views.h"
#include "data/file_dialogs.h"
#include "data/progress.h"
#include "data/timing_diagram.h"
#include "data/view_state.h"
#include "datafiles/channel_data.h"
#include "datafiles/compare.h"
#include "datafiles/data_text_file.h"
#include "datafiles/difference_report.h"
#include "datafiles/image_notices.h"
#include "datafiles/line_words.h"
#include "platform/file_messages.h"
#include "platform/ui.h"

namespace {

// The registration row of the difference shown last by each panel; -1: start from the top.
int lastDifferenceRow[2] = {-1, -1};

// The differences walked so far are not those of a changed image: the next step starts
// again from the top. The display order changes no difference.
void forgetDifferences(const ImageNotice &notice)
{
    if (notice.change != ImageChange::ChannelOrder)
        lastDifferenceRow[0] = lastDifferenceRow[1] = -1;
}

ImageSubscription comparisonSubscription;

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

// The comparison's range as "Сравнить" takes it from the panel.
struct Range {
    int start, count;
};
Range rangeOf(int panel)
{
    return {ui::getInt(panel, SRAVN_KAN1),
            ui::getInt(panel, SRAVN_CHECKBOX) != 0 ? MAX_PERIODS : ui::getInt(panel, SRAVN_KAN2)};
}

} // namespace

void SubscribeComparison()
{
    comparisonSubscription = ImageSubscription(forgetDifferences);
}

int CollbakDiffReport(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int d = directionOfComparison(panel);
    HideHint();
    const std::vector<ChannelPair> pairs = pairsToCompare();
    if (pairs.empty())
        return 0;
    const std::string path = chooseFile(REPORT_PATTERN, REPORT_TITLE, FileDialogMode::Save);
    if (path.empty())
        return 0;
    const Range range = rangeOf(panel);
    ReportResult result;
    {
        WaitCursor busy;
        ProgressPanel progress(d, PROGRESS_REPORTING);
        const int every = std::max(dataLines[DIR_REGISTRATION] / 23, 1);
        result = WriteDifferenceReport(path, range.start, range.count, pairs, every,
                                       [&] { progress.step(PROGRESS_STEP); });
        progress.step(1.0);
    }
    if (result.status == ReportStatus::OpenFailed) {
        ui::messagePopup(ERROR_TITLE, fileStatusText(FileStatus::OpenFailed));
    } else if (result.status == ReportStatus::WriteFailed) {
        ui::messagePopup(ERROR_TITLE, fileStatusText(FileStatus::WriteFailed));
    } else {
        // A finished job is a line of the message list, as a save is, not a popup.
        char text[512];
        std::snprintf(text, sizeof text, REPORT_WRITTEN, fileNameOf(path).c_str(),
                      static_cast<long long>(result.differences));
        printMessage(text);
    }
    return 0;
}

int CollbakNextDiff(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int d = directionOfComparison(panel);
    HideHint();
    const std::vector<ChannelPair> pairs = pairsToCompare();
    if (pairs.empty())
        return 0;
    const Range range = rangeOf(panel);
    std::optional<Mismatch> next;
    {
        WaitCursor busy;
        next = NextDifference(range.start, range.count, pairs, lastDifferenceRow[d]);
    }
    if (!next) {
        lastDifferenceRow[d] = -1; // the next press starts again from the top
        ui::messagePopup(KRU_TITLE, NO_MORE_DIFFERENCES);
        return 0;
    }
    lastDifferenceRow[d] = next->registrationRow;
    const bool registration = d == DIR_REGISTRATION;
    const int entry = registration ? next->registrationRow : next->formingEntry;
    ShowDataEntry(d, entry);
    ShowTimingPeriod(d, entry, registration ? next->pair.registration : next->pair.forming);
    return 0;
}

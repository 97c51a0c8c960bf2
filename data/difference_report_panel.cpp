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
    if (notice.change == ImageChange::ChannelOrder)
        return;
    lastDifferenceRow[0] = lastDifferenceRow[1] = -1;
    // What was marked may differ no more.
    for (int d : {DIR_REGISTRATION, DIR_FORMING})
        MarkDifferences(d, -1, {});
}

ImageSubscription comparisonSubscription;

// Every channel of the panel's direction that differs in the row of m, pair by pair.
std::vector<int> differingChannels(const Mismatch &m, const std::vector<ChannelPair> &pairs,
                                   bool registration)
{
    auto bit = [](const std::uint32_t *words, int entry, int channel) {
        return (words[2 * entry + channel / 32] >> (channel % 32)) & 1u;
    };
    std::vector<int> channels;
    for (const ChannelPair &p : pairs)
        if (formingBitDriven(m.formingEntry, p.forming) &&
            bit(dirData[DIR_FORMING].data, m.formingEntry, p.forming) !=
                bit(dirData[DIR_REGISTRATION].data, m.registrationRow, p.registration))
            channels.push_back(registration ? p.registration : p.forming);
    return channels;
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
    const int d = ComparisonDirection(panel);
    HideHint();
    const std::vector<ChannelPair> pairs = ComparisonPairs();
    if (pairs.empty())
        return 0;
    const std::string path = chooseFile(REPORT_PATTERN, REPORT_TITLE, FileDialogMode::Save);
    if (path.empty())
        return 0;
    const ComparisonRange range = ComparisonRangeOf(panel);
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
    const int d = ComparisonDirection(panel);
    HideHint();
    const std::vector<ChannelPair> pairs = ComparisonPairs();
    if (pairs.empty())
        return 0;
    const ComparisonRange range = ComparisonRangeOf(panel);
    std::optional<Mismatch> next;
    {
        WaitCursor busy;
        next = NextDifference(range.start, range.count, pairs, lastDifferenceRow[d]);
    }
    if (!next) {
        lastDifferenceRow[d] = -1; // the next press starts again from the top
        MarkDifferences(d, -1, {});
        ui::messagePopup(KRU_TITLE, NO_MORE_DIFFERENCES);
        return 0;
    }
    lastDifferenceRow[d] = next->registrationRow;
    const bool registration = d == DIR_REGISTRATION;
    const int entry = registration ? next->registrationRow : next->formingEntry;
    MarkDifferences(d, entry, differingChannels(*next, pairs, registration));
    ShowDataEntry(d, entry);
    ShowTimingPeriod(d, entry, registration ? next->pair.registration : next->pair.forming);
    return 0;
}

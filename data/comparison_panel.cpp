/*
 * Compares forming data with registration data and shows each difference to the operator, who may
 * go on or quit. The compare button first checks the channel pairing, then takes one of two paths.
 * With no delay, CompareData walks the rows and calls back at a mismatch. With a delay, a whole
 * fail log is built first and its differing bits are then shown one at a time. The panel's
 * direction selects the row number printed in a message and the data panel given to the progress
 * display.
 */
#include "data/comparison_panel.h"

#include <bit>
#include <cstdint>
#include <cstdio>

#include "core/kru_uir.h"
#include "core/panels.h"
#include "data/progress.h"
#include "data/view_state.h"
#include "datafiles/channel_data.h"
#include "datafiles/compare.h"
#include "datafiles/data_text_file.h"
#include "datafiles/fail_log.h"
#include "platform/ui.h"

// A handle other than the registration panel's counts as forming, so the caller must pass a
// comparison panel.
int ComparisonDirection(int panel)
{
    return panel == panelSRAVN[0] ? DIR_REGISTRATION : DIR_FORMING;
}

// An empty result means the operator has already been told, so a caller just returns. Forming is
// tested first: with no channel on either side, just the forming message appears.
std::vector<ChannelPair> ComparisonPairs()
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

ComparisonRange ComparisonRangeOf(int panel)
{
    // A checked box puts MAX_PERIODS in place of the count, whatever the count field still holds.
    return {ui::getInt(panel, SRAVN_KAN1),
            ui::getInt(panel, SRAVN_CHECKBOX) != 0 ? MAX_PERIODS : ui::getInt(panel, SRAVN_KAN2)};
}

namespace {

// "Сравнить" with a delay in "Задержка": registration row r + delay set against row r's
// forming period, through the fail log's core, so that a forming bit that is not driven never
// differs; each difference is shown as at delay 0, with the same answers.
void compareAtDelay(int panel, const std::vector<ChannelPair> &pairs)
{
    const int d = ComparisonDirection(panel);
    const ComparisonRange range = ComparisonRangeOf(panel);
    FailLogOptions o;
    o.start = range.start;
    o.count = range.count;
    o.pairs = pairs;
    o.delay = ui::getInt(panel, SRAVN_DELAY);
    FailLog log;
    {
        // The inner block ends this object's life before the first mismatch message is shown.
        ProgressPanel progress(d, PROGRESS_COMPARING);
        log = BuildFailLog(o);
        progress.step(1.0);
    }
    // Bit k of fails() stands for pair k, and fails &= fails - 1 clears the lowest set bit, so
    // pairs come in rising order. For 20 (binary 10100) the loop shows pair 2, then 20 & 19 leaves
    // 16 and it shows pair 4, then 16 & 15 ends it.
    for (const FailRecord &r : log.records)
        for (std::uint64_t fails = r.fails(); fails != 0; fails &= fails - 1) {
            const int k = std::countr_zero(fails);
            // The pair is looked up in the log's own options, because k indexes the list the log
            // was built with.
            const ChannelPair &pair = log.options.pairs[static_cast<std::size_t>(k)];
            char text[512];
            // Rows and channels are stored from zero and shown from one. With a delay the two row
            // numbers differ, so the message takes the one belonging to this panel's side.
            std::snprintf(text, sizeof text, COMPARE_MISMATCH,
                          static_cast<int>((d == DIR_REGISTRATION ? r.row : r.entry) + 1),
                          pair.forming + 1, static_cast<int>(r.expected >> k & 1),
                          pair.registration + 1, static_cast<int>(r.actual >> k & 1));
            // Answer 2 is the second button, the exit; it leaves without the closing message.
            if (ui::genericMessagePopup(KRU_TITLE, text, BUTTON_CONTINUE, BUTTON_EXIT, "", 1, 1,
                                        2) == 2)
                return;
        }
    // Reached with no differences or after the operator has continued through them all.
    ui::messagePopup(KRU_TITLE, log.passed() ? COMPARE_EQUAL : COMPARE_DONE);
}

} // namespace

int CollbakAllAkt(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    // The control is the check box itself. The count field is dimmed but not rewritten, so its
    // number applies again once the box is cleared.
    ui::setDimmed(panel, SRAVN_KAN2, ui::getInt(panel, control) != 0);
    return 0;
}

int CollbakDanSravn(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int d = ComparisonDirection(panel);
    HideHint();
    // The pairing is taken whole, not through ComparisonPairs, because the channel counts are
    // needed for the message below.
    const ChannelPairing pairing = PairChannels();
    if (pairing.formingChannels == 0) {
        ui::messagePopup(KRU_TITLE, NO_FORMING_CHANNEL);
        return 0;
    }
    if (pairing.registrationChannels == 0) {
        ui::messagePopup(KRU_TITLE, NO_REGISTRATION_CHANNEL);
        return 0;
    }
    if (pairing.formingLeftOver()) {
        // The pairs that exist are compared; the operator is told which are not.
        char text[256];
        // The registration count is printed twice, as the enabled channels and as the number
        // compared: 10 forming and 6 registration channels give 10, 6 and 6.
        std::snprintf(text, sizeof text, COMPARE_FEWER_REGISTRATION, pairing.formingChannels,
                      pairing.registrationChannels, pairing.registrationChannels);
        ui::messagePopup(KRU_TITLE, text);
    }
    // Any delay other than zero, negative ones included, goes through the fail log.
    if (ui::getInt(panel, SRAVN_DELAY) != 0) {
        compareAtDelay(panel, pairing.pairs);
        return 0;
    }
    const int start = ui::getInt(panel, SRAVN_KAN1);
    // "Все строки" is every row of the registration data, not only the rows on screen.
    const int count =
        ui::getInt(panel, SRAVN_CHECKBOX) != 0 ? MAX_PERIODS : ui::getInt(panel, SRAVN_KAN2);
    ProgressPanel progress(d, PROGRESS_COMPARING);
    // Sets how many rows pass between progress steps: 2300 lines give 100. Below 23 lines the
    // division gives 0, which the lower bound turns into 1.
    const int every = std::max(dataLines[DIR_REGISTRATION] / 23, 1);
    const CompareResult result = CompareData(
        start, count, pairing.pairs,
        [&](const Mismatch &m) {
            char text[512];
            std::snprintf(text, sizeof text, COMPARE_MISMATCH,
                          (d == DIR_REGISTRATION ? m.registrationRow : m.formingEntry) + 1,
                          m.pair.forming + 1, m.formingBit, m.pair.registration + 1,
                          m.registrationBit);
            const int answer =
                ui::genericMessagePopup(KRU_TITLE, text, BUTTON_CONTINUE, BUTTON_EXIT, "", 1, 1, 2);
            return answer == 2 ? CompareAnswer::Stop : CompareAnswer::Continue;
        },
        every, [&] { progress.step(PROGRESS_STEP); });
    progress.step(1.0);
    // After a stop the operator already knows of a mismatch, so no closing message follows.
    if (result.stopped)
        return 0;
    ui::messagePopup(KRU_TITLE, result.mismatch ? COMPARE_DONE : COMPARE_EQUAL);
    return 0;
}

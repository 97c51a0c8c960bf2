/*
 * Keeps one list of listeners and passes announced image changes to them, at once or, while a
 * batch is open, folded into one pending record per direction. The Announce functions build a
 * notice and give it to announce, which picks the route by batchDepth; the end of the outermost
 * batch empties the records through the same deliver. The list, the id counter and the records are
 * shared without a lock, so calls must stay on one thread.
 */
#include "datafiles/image_notices.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct Subscriber {
    int id;
    ImageListener listener;
};

// Built on first use and never destroyed: subscriptions held in static storage end at exit,
// after a static list would already be gone.
std::vector<Subscriber> &subscribers()
{
    static auto *list = new std::vector<Subscriber>;
    return *list;
}

// Incremented before use, so ids start at 1; 0 stands for no subscription and, in deliver, for
// nobody left out.
int lastId = 0;

bool stillSubscribed(int id)
{
    const auto &list = subscribers();
    return std::any_of(list.begin(), list.end(), [id](const Subscriber &s) { return s.id == id; });
}

void deliver(const ImageNotice &notice, int exceptId)
{
    // A listener may subscribe or unsubscribe others: walk a copy, skipping whoever left.
    const std::vector<Subscriber> list = subscribers();
    // The copy also keeps a listener's function alive while it runs, even if it ends its own
    // subscription. One added during the walk first hears the next notice.
    for (const Subscriber &s : list)
        if (s.id != exceptId && stillSubscribed(s.id))
            s.listener(notice);
}

std::int64_t endOf(std::int64_t first, std::int64_t count)
{
    // Compares by subtraction so that a huge count cannot overflow the sum: first 10 with count 5
    // ends at 15, with ALL_PERIODS it stays at ALL_PERIODS.
    return count >= ALL_PERIODS - first ? ALL_PERIODS : first + count;
}

// The range is first up to but not including end, and means something only while periods is true.
struct Pending {
    bool periods = false;
    std::int64_t first = 0, end = 0;
    bool order = false;
    bool set = false;
};

int batchDepth = 0;
Pending pending[2];

int dirOf(int d)
{
    return d != 0 ? 1 : 0;
}

void announce(const ImageNotice &notice, int exceptId)
{
    if (batchDepth == 0) {
        deliver(notice, exceptId);
        return;
    }
    Pending &p = pending[dirOf(notice.direction)];
    switch (notice.change) {
    case ImageChange::Periods: {
        // Folding keeps one covering range, gaps included: periods 2..3 and 10..11 become first 2,
        // end 12, sent as count 10.
        const std::int64_t end = endOf(notice.first, notice.count);
        p.first = p.periods ? std::min(p.first, notice.first) : notice.first;
        p.end = p.periods ? std::max(p.end, end) : end;
        p.periods = true;
        break;
    }
    case ImageChange::ChannelOrder:
        p.order = true;
        break;
    case ImageChange::ChannelSet:
        p.set = true;
        break;
    }
}

} // namespace

bool ImageNotice::allPeriods() const
{
    return change == ImageChange::Periods && first == 0 && count >= ALL_PERIODS;
}

ImageSubscription::ImageSubscription(ImageListener listener) : id_(++lastId)
{
    subscribers().push_back({id_, std::move(listener)});
}

ImageSubscription::~ImageSubscription()
{
    reset();
}

ImageSubscription::ImageSubscription(ImageSubscription &&other) noexcept
    : id_(std::exchange(other.id_, 0))
{
}

ImageSubscription &ImageSubscription::operator=(ImageSubscription &&other) noexcept
{
    if (this != &other) {
        // The old listener must leave the list before its id is overwritten, or nothing could
        // remove it later.
        reset();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void ImageSubscription::reset()
{
    if (id_ == 0)
        return;
    auto &list = subscribers();
    std::erase_if(list, [this](const Subscriber &s) { return s.id == id_; });
    id_ = 0;
}

void AnnouncePeriods(int d, std::int64_t first, std::int64_t count, const ImageSubscription *except)
{
    first = std::max<std::int64_t>(first, 0);
    count = std::max<std::int64_t>(count, 0);
    if (count == 0)
        return;
    announce({ImageChange::Periods, d, first, count}, except != nullptr ? except->id() : 0);
}

void AnnounceAllPeriods(int d)
{
    AnnouncePeriods(d, 0, ALL_PERIODS);
}

void AnnounceChannelSet(int d)
{
    announce({ImageChange::ChannelSet, d, 0, 0}, 0);
}

void AnnounceChannelOrder(int d)
{
    announce({ImageChange::ChannelOrder, d, 0, 0}, 0);
}

ImageNoticeBatch::ImageNoticeBatch()
{
    ++batchDepth;
}

ImageNoticeBatch::~ImageNoticeBatch()
{
    // The depth is already 0 during the deliveries below, so a change announced by a listener goes
    // out directly instead of being folded.
    if (--batchDepth > 0)
        return;
    for (int d = 0; d < 2; ++d) {
        Pending &p = pending[d];
        // The flag is cleared before delivering, so a batch opened and closed inside a listener
        // does not send the same change again.
        if (std::exchange(p.periods, false)) {
            const std::int64_t count = p.end >= ALL_PERIODS ? ALL_PERIODS : p.end - p.first;
            deliver({ImageChange::Periods, d, p.first, count}, 0);
        }
    }
    for (int d = 0; d < 2; ++d)
        if (std::exchange(pending[d].order, false))
            deliver({ImageChange::ChannelOrder, d, 0, 0}, 0);
    for (int d = 0; d < 2; ++d)
        if (std::exchange(pending[d].set, false))
            deliver({ImageChange::ChannelSet, d, 0, 0}, 0);
}

// The notice of the channel data image: whoever changes the image (a module RAM read, an
// edit, a fill, a file load, a channel switch, a configuration load) announces what changed;
// every view over the image subscribes and redraws what it shows of it. A writer never names
// a view and no view calls another. Notices are delivered at once, on the announcing thread
// (the user-interface thread), to the subscribers in the order they subscribed; while an
// ImageNoticeBatch lives they are folded and delivered once at its end.
#pragma once

#include <cstdint>
#include <functional>

enum class ImageChange {
    Periods,      // words (data, or the forming mask) of periods first .. first + count - 1
    ChannelSet,   // which channels are enabled, or their names
    ChannelOrder, // the display-slot order (which channel each slot and strip shows)
};

struct ImageNotice {
    ImageChange change = ImageChange::Periods;
    int direction = 0;       // DIR_REGISTRATION or DIR_FORMING
    std::int64_t first = 0;  // Periods: the first 0-based period entry changed
    std::int64_t count = 0;  // Periods: how many; ALL_PERIODS for every period from first on
    bool allPeriods() const; // Periods from 0 to the end: the whole direction
};

constexpr std::int64_t ALL_PERIODS = INT64_MAX / 2;

using ImageListener = std::function<void(const ImageNotice &)>;

// A subscription to the notices, for as long as it lives (or until it is reassigned or
// reset); a default-constructed one subscribes nothing.
class ImageSubscription {
public:
    ImageSubscription() = default;
    explicit ImageSubscription(ImageListener listener);
    ~ImageSubscription();
    ImageSubscription(ImageSubscription &&other) noexcept;
    ImageSubscription &operator=(ImageSubscription &&other) noexcept;
    ImageSubscription(const ImageSubscription &) = delete;
    ImageSubscription &operator=(const ImageSubscription &) = delete;
    void reset();
    bool subscribed() const { return id_ != 0; }
    int id() const { return id_; }

private:
    int id_ = 0;
};

// The words of periods first .. first + count - 1 of direction d changed. `except`, when
// given, is the subscription of a view that has already shown the change (an edit made in
// that view): it is not told again. Inside a batch the views are all told at its end.
void AnnouncePeriods(int d, std::int64_t first, std::int64_t count,
                     const ImageSubscription *except = nullptr);
// Every period of direction d may have changed (a RAM read, a fill, a file load).
void AnnounceAllPeriods(int d);
void AnnounceChannelSet(int d);
void AnnounceChannelOrder(int d);

// While a batch lives, the notices are only noted; at the end of the outermost batch each
// direction's period changes go out as one notice covering them all (for every subscriber),
// then each direction's order change, then its channel-set change, each once (a
// configuration load recolours the views once instead of at every channel send).
class ImageNoticeBatch {
public:
    ImageNoticeBatch();
    ~ImageNoticeBatch();
    ImageNoticeBatch(const ImageNoticeBatch &) = delete;
    ImageNoticeBatch &operator=(const ImageNoticeBatch &) = delete;
};

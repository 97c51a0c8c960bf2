// The notice of the channel data image: what a writer announces reaches each subscriber as
// it was said, a batch folds what it held into one notice per kind and direction, and a
// subscription that ended hears nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/channel_data.h"
#include "datafiles/image_notices.h"
#include "tests/datafiles/image_notice_text.h"

namespace {

using data_test::noticeText;

// A subscriber that writes down what it hears.
struct Heard {
    // Declared before the subscription, so it exists before the first notice can arrive and is
    // destroyed only after the subscription has ended.
    std::vector<std::string> notices;
    // The handler holds this object's address, so a Heard has to stay where it was built; its end
    // also ends the subscription.
    ImageSubscription subscription{
        [this](const ImageNotice &n) { notices.push_back(noticeText(n)); }};
};

using Announce = void (*)();

struct AnnounceCase {
    const char *name;
    Announce announce;
    const char *heard;
};

TEST(ImageNotices, EachAnnouncementReachesTheSubscriberAsItWasSaid)
{
    const AnnounceCase cases[] = {
        {"one period", [] { AnnouncePeriods(DIR_FORMING, 41, 1); }, "periods 1 41+1"},
        {"a range", [] { AnnouncePeriods(DIR_REGISTRATION, 10, 5); }, "periods 0 10+5"},
        {"every period", [] { AnnounceAllPeriods(DIR_REGISTRATION); }, "periods 0 all"},
        {"channel set", [] { AnnounceChannelSet(DIR_FORMING); }, "set 1"},
        {"channel order", [] { AnnounceChannelOrder(DIR_REGISTRATION); }, "order 0"},
    };
    for (const AnnounceCase &c : cases) {
        // A new subscriber for each case, so its list holds that one announcement and the
        // comparison also catches a notice sent twice.
        Heard heard;
        c.announce();
        EXPECT_EQ(heard.notices, std::vector<std::string>{c.heard}) << c.name;
    }
}

TEST(ImageNotices, NothingOrNegativeRangesAreNotAnnounced)
{
    Heard heard;
    AnnouncePeriods(DIR_FORMING, 5, 0);
    AnnouncePeriods(DIR_FORMING, 5, -3);
    // Just the start is moved, the count stays: -4 with 2 periods is heard as 0+2, not cut down to
    // the part from 0 on, which would be empty.
    AnnouncePeriods(DIR_FORMING, -4, 2); // starts at period 0
    EXPECT_EQ(heard.notices, std::vector<std::string>{"periods 1 0+2"});
}

TEST(ImageNotices, SubscribersHearInTheOrderTheySubscribedAndTheEditingViewIsSpared)
{
    std::vector<std::string> order;
    ImageSubscription first([&](const ImageNotice &) { order.push_back("first"); });
    ImageSubscription second([&](const ImageNotice &) { order.push_back("second"); });
    AnnounceChannelSet(DIR_FORMING);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    order.clear();
    // The last argument names the subscription to pass over.
    AnnouncePeriods(DIR_FORMING, 3, 1, &first);
    EXPECT_EQ(order, std::vector<std::string>{"second"});
}

TEST(ImageNotices, ABatchFoldsWhatItHoldsIntoOneNoticePerKindAndDirectionAtItsEnd)
{
    Heard heard;
    {
        // The notices go out when the outermost batch is destroyed, so it needs a name: a
        // temporary would end within its own statement.
        const ImageNoticeBatch outer;
        AnnounceChannelSet(DIR_FORMING);
        AnnouncePeriods(DIR_REGISTRATION, 20, 5);
        {
            const ImageNoticeBatch inner;
            // Joined with 20+5 (periods 20 to 24), this 3+2 (periods 3 and 4) gives one range from
            // 3 to 24, count 22, though nobody announced 5 to 19.
            AnnouncePeriods(DIR_REGISTRATION, 3, 2);
            AnnounceChannelSet(DIR_FORMING);
            AnnounceChannelOrder(DIR_FORMING);
            AnnouncePeriods(DIR_FORMING, 7, 1);
        }
        EXPECT_TRUE(heard.notices.empty()) << "the inner batch's end delivers nothing";
        AnnounceChannelSet(DIR_REGISTRATION);
        // The third announcement of this set, heard once. Within a kind, delivery goes by
        // direction, so registration's set comes first although forming's was announced earlier.
        AnnounceChannelSet(DIR_FORMING);
    }
    // Periods first (registration 3 .. 24 as one range), then the order, then the sets:
    // a load recolours once, after the redraws.
    EXPECT_EQ(heard.notices, (std::vector<std::string>{"periods 0 3+22", "periods 1 7+1", "order 1",
                                                       "set 0", "set 1"}));
    heard.notices.clear();
    {
        const ImageNoticeBatch batch;
        AnnouncePeriods(DIR_FORMING, 100, 1);
        AnnounceAllPeriods(DIR_FORMING);
    }
    EXPECT_EQ(heard.notices, std::vector<std::string>{"periods 1 all"});
    heard.notices.clear();
    AnnounceChannelSet(DIR_REGISTRATION);
    EXPECT_EQ(heard.notices, std::vector<std::string>{"set 0"}) << "after a batch, at once again";
}

TEST(ImageNotices, AnEndedOrReplacedSubscriptionHearsNothing)
{
    int calls = 0;
    ImageSubscription subscription([&](const ImageNotice &) { ++calls; });
    AnnounceChannelSet(DIR_FORMING);
    subscription.reset();
    AnnounceChannelSet(DIR_FORMING);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(subscription.subscribed());

    int replaced = 0, replacement = 0;
    ImageSubscription view([&](const ImageNotice &) { ++replaced; });
    // Assignment ends the subscription that view held, so the first handler's count stays 0.
    view = ImageSubscription([&](const ImageNotice &) { ++replacement; });
    // The handler goes along with the move: one left in view as well would make the count 2.
    ImageSubscription moved = std::move(view);
    AnnounceAllPeriods(DIR_FORMING);
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(replacement, 1) << "the moved subscription hears once";
    {
        // Ends at the brace; a handler still registered after that would write to a destroyed
        // vector.
        Heard scoped;
    }
    AnnounceAllPeriods(DIR_FORMING); // the ended scope's subscriber is not called
    EXPECT_EQ(replacement, 2);
}

TEST(ImageNotices, ASubscriberThatEndsAnotherDuringANoticeKeepsItFromHearingIt)
{
    int later = 0;
    // Declared before the first subscription, whose handler captures it, but filled after it:
    // subscription order decides who hears first, so the first handler runs while the second still
    // waits for the notice.
    std::unique_ptr<ImageSubscription> second;
    ImageSubscription first([&](const ImageNotice &) { second.reset(); });
    second = std::make_unique<ImageSubscription>([&](const ImageNotice &) { ++later; });
    AnnounceChannelSet(DIR_FORMING);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(second, nullptr);
}

} // namespace

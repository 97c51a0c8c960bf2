/*
 * A mutex-guarded queue of texts with one optional listener; its call carries no text, so
 * takeNotices hands over the whole queue.
 */
#include "platform/notices.h"

#include <mutex>

namespace platform {

namespace {
std::mutex noticesMutex;
std::vector<std::string> pending;
void (*noticeListener)() = nullptr;
} // namespace

void postNotice(const std::string &text)
{
    void (*listener)() = nullptr;
    {
        std::lock_guard lock(noticesMutex);
        pending.push_back(text);
        listener = noticeListener;
    }
    // Called after the mutex is released, so a listener may itself call takeNotices without
    // deadlocking.
    if (listener)
        listener();
}

void setNoticeListener(void (*listener)())
{
    std::lock_guard lock(noticesMutex);
    noticeListener = listener;
}

std::vector<std::string> takeNotices()
{
    std::lock_guard lock(noticesMutex);
    std::vector<std::string> taken;
    taken.swap(pending);
    return taken;
}

} // namespace platform

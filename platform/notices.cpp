#include "platform/notices.h"

#include <mutex>

namespace platform {

namespace {
std::mutex noticesMutex;
std::vector<std::string> pending;
} // namespace

void postNotice(const std::string &text)
{
    std::lock_guard lock(noticesMutex);
    pending.push_back(text);
}

std::vector<std::string> takeNotices()
{
    std::lock_guard lock(noticesMutex);
    std::vector<std::string> taken;
    taken.swap(pending);
    return taken;
}

} // namespace platform

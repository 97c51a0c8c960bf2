#include "universal/view_hooks.h"

namespace {
UniversalViewHooks viewHooks;
VideoEventHandlers videoHandlers;
void (*videoMenuItemsDiscard)() = nullptr;
} // namespace

void InstallUniversalViewHooks(const UniversalViewHooks &hooks)
{
    viewHooks = hooks;
}

const UniversalViewHooks &universalViewHooks()
{
    return viewHooks;
}

void InstallVideoEventHandlers(const VideoEventHandlers &handlers)
{
    videoHandlers = handlers;
}

const VideoEventHandlers &videoEventHandlers()
{
    return videoHandlers;
}

void InstallVideoMenuItemsDiscard(void (*discard)())
{
    videoMenuItemsDiscard = discard;
}

void DiscardVideoMenuItems()
{
    if (videoMenuItemsDiscard)
        videoMenuItemsDiscard();
}

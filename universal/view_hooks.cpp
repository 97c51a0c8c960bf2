#include "universal/view_hooks.h"

namespace {
UniversalViewHooks viewHooks;
VideoEventHandlers videoHandlers;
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

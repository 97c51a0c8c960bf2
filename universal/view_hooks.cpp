/*
 * Keeps the callbacks that the video layer installs at start-up and hands them to the universal
 * mode, which thus needs no link to that layer.
 */
#include "universal/view_hooks.h"

#include "core/seams.h"

namespace {
VideoEventHandlers videoHandlers;
bool videoHandlersInstalled = false;
void (*videoMenuItemsDiscard)() = nullptr;
} // namespace

void InstallVideoEventHandlers(const VideoEventHandlers &handlers)
{
    videoHandlers = handlers;
    // One missing handler makes the whole pair count as not installed.
    videoHandlersInstalled = handlers.output != nullptr && handlers.reception != nullptr;
}

const VideoEventHandlers &videoEventHandlers()
{
    if (!videoHandlersInstalled)
        SeamNotInstalled("InstallVideoEventHandlers");
    return videoHandlers;
}

void InstallVideoMenuItemsDiscard(void (*discard)())
{
    videoMenuItemsDiscard = discard;
}

void DiscardVideoMenuItems()
{
    InstalledSeam(videoMenuItemsDiscard, "InstallVideoMenuItemsDiscard")();
}

// What the universal mode asks of layers it cannot see: the data panel's views, and the
// video mode's event handlers that the "Прерывание" ring installs. Start-up installs both;
// a hook that is not installed does nothing (and a handler not installed is sent as none).
#pragma once

#include "platform/driver.h"

struct UniversalViewHooks {
    // The data views of the direction recolour their channel columns from channelOn.
    void (*recolourChannels)(int direction) = nullptr;
    // The direction's listing and hex view become the active panels again (the keyboard
    // focus returns to the data after a channel strip's button).
    void (*activateDataViews)(int direction) = nullptr;
};
void InstallUniversalViewHooks(const UniversalViewHooks &hooks);
const UniversalViewHooks &universalViewHooks();

// The video-mode event handlers obr_eventWYD (frame output) and obr_eventPRM (reception).
struct VideoEventHandlers {
    krudrv_video_event_handler output = nullptr;
    krudrv_video_event_handler reception = nullptr;
};
void InstallVideoEventHandlers(const VideoEventHandlers &handlers);
const VideoEventHandlers &videoEventHandlers();

// Entering universal mode discards the two menu items that video output adds ("Создать
// файл", "Отключение фазовой манипуляции") and forgets them; the video layer installs that.
void InstallVideoMenuItemsDiscard(void (*discard)());
void DiscardVideoMenuItems();

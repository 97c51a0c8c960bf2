// What the universal mode asks of the video layer, its sibling that it does not link: the
// video mode's event
// handlers that the "Прерывание" ring installs, and the discard of the video-only menu
// items. Start-up installs both; using one that is not installed is a programming error
// that stops the program with a message naming the seam.
#pragma once

#include "platform/driver.h"

// The video-mode event handlers obr_eventWYD (frame output) and obr_eventPRM (reception);
// both must be given.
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

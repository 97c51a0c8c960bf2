// Messages of the platform layers to the operator about their own set-up (a simulated bus
// description that was refused, a journal file that cannot be written): posted by the layer
// that finds the problem, taken and shown by start-up, and those posted later shown as they
// come through the listener start-up installs. Every function may be called from any thread.
#pragma once

#include <string>
#include <vector>

namespace platform {

void postNotice(const std::string &text);
// The notices posted so far, in order; they are taken only once.
std::vector<std::string> takeNotices();
// Called on the posting thread after each notice posted from now on (nullptr: nobody), so
// that a notice posted while the program runs is shown too.
void setNoticeListener(void (*listener)());

} // namespace platform

// Messages of the platform layers to the operator about their own set-up (a simulated bus
// description that was refused, for one): posted by the layer that finds the problem, taken
// and shown by start-up. Both functions may be called from any thread.
#pragma once

#include <string>
#include <vector>

namespace platform {

void postNotice(const std::string &text);
// The notices posted so far, in order; they are taken only once.
std::vector<std::string> takeNotices();

} // namespace platform

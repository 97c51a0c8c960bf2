// Values the panel keeps for the operator from one run to the next (the folders its file
// choosers last showed), in the user's configuration folder. Only the toolkit layer may
// store them; system code reads and writes them through these two calls.
#pragma once

#include <string>

namespace platform {

// The value last kept under key; empty when none was kept or the store cannot be read.
std::string keptValue(const std::string &key);
// Keeps value under key for the next runs (written at once; a store that cannot be written
// leaves the run working as before, with nothing kept).
void keepValue(const std::string &key, const std::string &value);

} // namespace platform

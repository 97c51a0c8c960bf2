// The folders the file choosers last showed, kept from one run to the next: where each
// chooser opens. Kept here alone, so that where a chooser starts is decided in one place.
#pragma once

#include <string>

enum class Chooser { Output, Reception, Create };

// The chooser's last folder ("c:\...\"), or empty when it has none.
std::string lastChooserFolder(Chooser chooser);
void keepChooserFolder(Chooser chooser, const std::string &folder);

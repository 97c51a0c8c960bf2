// Entering the universal personality.
#pragma once

// Builds the universal-mode panels and reads the module's settings back into them.
int OpenUniversalMode();

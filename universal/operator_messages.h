// The operator message lists of the two main panels.
#pragma once

extern int msgVisibleLines; // visible lines of the universal list (MP LIST)
extern int msgLineCount;    // lines written into the list that is being scrolled

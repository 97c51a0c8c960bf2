/*
 * Defines the two shared message list counters, both starting at zero.
 */
#include "universal/operator_messages.h"

int msgVisibleLines = 0;
int msgLineCount = 0;

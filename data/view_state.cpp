#include "data/view_state.h"

int topLine[2] = {0, 0};
int fileLines[2] = {0, 0};
int activeCellCol = 0, activeCellRow = 0;

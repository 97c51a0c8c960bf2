// The view state of the data panels that the universal-mode build and the packet table set:
// the first visible line of each data panel, the active cell of the data editing and the
// lines loaded from a data text file.
#pragma once

extern int topLine[2];   // first visible line of each direction's data panel
extern int fileLines[2]; // lines loaded from a data text file (only the forming value is used)
extern int activeCellCol, activeCellRow; // cell of the data editing that has the focus

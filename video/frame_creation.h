// The frame-file preparation panel CREATE: its mode ring, its convert button and the
// conversion of one source frame file as the operator meets it.
#pragma once

#include <string>

int CollbakReiimSozdFILE(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);
int CollbakCreateFile(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2);
// Converts the source frame file at path (operator form) into "U" + its name beside it:
// 0 done, -1 a file could not be opened, read or written (or its table is malformed), 1 the
// name is not of a source frame file. Every outcome but a plain success is shown.
int rrrrrrrrrrrr(const std::string &path);

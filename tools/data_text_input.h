// What the tools share to read a data text file into the image: its columns become the first
// channels of the direction.
#pragma once

#include <string>

#include "datafiles/data_text_file.h"

// A file with no period compares or converts to nothing: it is refused like bad input.
constexpr const char *NO_PERIODS = "В файле нет ни одного периода данных";

// The number of names in the header line of a data text file (at most 64).
int headerColumns(const std::string &path);

// Reads the data text file into direction d with its first columns enabled.
LoadOutcome readDataText(const std::string &path, int d, int columns);

// What the tools share to read a data text file into the image and to refuse a file: the
// file's columns become the first channels of the direction.
#pragma once

#include <string>

#include "datafiles/data_text_file.h"

// A file with no period compares or converts to nothing: it is refused like bad input.
constexpr const char *NO_PERIODS = "В файле нет ни одного периода данных";

// A refusal: the file, the program's message and, where the system gave one, its errno text.
void refuse(const std::string &file, const std::string &message, int error = 0);

struct DataTextRead {
    LoadOutcome outcome;
    int columns = 0; // the names of the header, at most 64
    int error = 0;   // the errno of a failed open or read
};

// Reads the data text file into direction d with as many of its first channels enabled as
// the header has names.
DataTextRead readDataText(const std::string &path, int d);

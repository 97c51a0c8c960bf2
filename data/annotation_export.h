// The annotations of a decode written to a file: CSV (a header line, then start, end, time,
// decoder, row, text a line) or JSON lines, chosen by the file's extension (".json": JSON).
// The file replaces an old one only once it is complete. Qt-free; paths are native.
#pragma once

#include <string>

#include "data/protocol_decoding.h"
#include "platform/file_messages.h"

// Writes result's annotations: Done, OpenFailed (the file may not be replaced or its folder
// takes no new file) or WriteFailed; an old file is then as it was. period: seconds, 0 when
// unknown (no time column values).
FileStatus WriteAnnotations(const std::string &nativePath, const DecodedResult &result,
                            double period);

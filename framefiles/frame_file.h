// Converting one source frame file into its output frame file, with the system's messages.
// Paths are native; the output appears beside the source only once it is complete.
#pragma once

#include <string>

#include "platform/file_messages.h"

namespace framefiles {

constexpr const char *NAMING_TITLE = "Создание VEC-файла";
constexpr const char *NAMING_MESSAGE =
    "Файл с расширением \"q10\" должен иметь вид: \"rs<XXXX>.q10\", или \"ru<XXXX>.q10\", или "
    "\"rf<XXXX>.q10\" ";

struct FileConversion {
    int result = 0; // 0 written, -1 a file could not be opened, read or written, 1 not the
                    // name of a source frame file
    // What to tell the operator (ERROR_TITLE and a file message for a file error): empty
    // when nothing.
    std::string title;
    std::string message;
    std::string outputPath; // native path of the written file (result 0)
    // A file that could not be opened, read or written (the source, the table or the output):
    // its native path, and the errno the system gave (0: none, as for a file refused by its
    // kind).
    std::string failedFile;
    int error = 0;
    unsigned long long words = 0;
};

// Converts the source at sourcePath through the table of its channel kind found in
// tableFolder (native, ending with "/"), or through tableFile when it is not empty. A source
// shorter than the table consumes is completed with zero samples; the result is then 0 with
// a message that says so.
FileConversion convertFrameFile(const std::string &sourcePath, const std::string &tableFolder,
                                const std::string &tableFile = {});

// The text of the short-source notice.
std::string shortSourceMessage(const std::string &sourceName, unsigned long long missing);

} // namespace framefiles

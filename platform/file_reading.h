// Opening an outside file for reading, as every reader of the system does.
//
// The file is opened without waiting (a named pipe with no writer, a device that never
// answers) and taken only when it is a regular file: a pipe, a device, a socket or a folder
// would hang the panel or be read for ever.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace files {

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using ReadFile = std::unique_ptr<std::FILE, FileCloser>;

// The regular file at nativePath open for reading in binary ("rb"); empty when it cannot be
// opened or is anything but a regular file, with *error (when given) the errno of the
// refusal: the system's, EISDIR for a folder, 0 for another kind of file.
ReadFile openRegularFile(const std::string &nativePath, int *error = nullptr);

} // namespace files

// A file written under a temporary name in the folder of its target and put in place of
// the target only once it is complete, so that a failed save leaves the old file as it
// was. No panels; paths are native.
#pragma once

#include <cstdio>
#include <string>

class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile(); // closes the file; a temporary file not put in place is removed
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    // Creates a new temporary file beside nativePath with the fopen mode (which must hold
    // "x"); false when the folder takes no new file or the path names no file.
    bool open(const std::string &nativePath, const char *mode);
    std::FILE *file() const { return file_; }
    const std::string &target() const { return target_; }
    // Closes the file; false when the close failed (nothing to close: true).
    bool close();
    // Renames the closed temporary file over the target; false (the temporary file kept
    // until removed) when the rename failed.
    bool putInPlace();
    // Removes the temporary file now.
    void removeTemporary();

private:
    std::string target_, temporary_;
    std::FILE *file_ = nullptr;
};

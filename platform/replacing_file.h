// Saving a file, as every writer of the system does: the new contents go to a temporary file
// in the folder of the file they replace and are put in its place only once complete, so that
// a failed save leaves the old file as it was.
//
// What may be replaced is decided before anything is written. A target that does not exist
// is created; a regular file is replaced and its permissions kept; a symbolic link to a
// regular file stays a link and the file it names is replaced. Anything else is refused and
// left as it was: a named pipe, a device, a socket, a folder, and a link to any of them or to
// nothing (a link whose file does not exist is not followed to create a file elsewhere).
// Paths are native.
#pragma once

#include <cstdio>
#include <string>

class ReplacingFile {
public:
    // Whether the save is on the disk before it takes the old file's place (fsync of the file
    // and then of its folder).
    enum class Durability { Cached, Synced };

    ReplacingFile() = default;
    ~ReplacingFile(); // closes the file; a temporary file not put in place is removed
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    // Creates the temporary file with the fopen mode (which must hold "x"); false when the
    // target may not be replaced (see above), its folder takes no new file or the path names
    // no file.
    bool open(const std::string &nativePath, const char *mode);
    std::FILE *file() const { return file_; }
    // The path given to open().
    const std::string &target() const { return target_; }
    // Writes size bytes; false when the write failed (error() tells why).
    bool write(const void *bytes, std::size_t size);
    // A write the caller made to file() itself failed with the errno error.
    void writeFailed(int error);
    // Closes the file; false when the close (or the sync) failed (nothing to close: true).
    bool close(Durability durability = Durability::Cached);
    // Renames the closed temporary file over the file it replaces; false (the temporary file
    // kept until removed) when the rename failed or the target has meanwhile become something
    // that may not be replaced.
    bool putInPlace();
    // Removes the temporary file now.
    void removeTemporary();
    // The errno of the first step that failed; 0 when none failed or the system gave none
    // (a target refused by its kind).
    int error() const { return error_; }

private:
    bool fail(int error);
    std::string target_;   // as given
    std::string replaced_; // the file the rename replaces: the target, or the file its link names
    std::string temporary_;
    std::FILE *file_ = nullptr;
    bool synced_ = false;
    int error_ = 0;
};

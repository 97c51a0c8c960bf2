/*
 * Opens a path without waiting, checks the open descriptor, and only then wraps it in a stdio
 * stream that the caller owns. Because fstat looks at the descriptor and not at the path again,
 * the file that was checked is the file that will be read, even if the path is replaced meanwhile.
 * Every failure leaves through one lambda, which closes the descriptor and reports the errno.
 */
#include "platform/file_reading.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

ReadFile openRegularFile(const std::string &nativePath, int *error)
{
    int refusal = 0;
    // Each branch sets refusal before calling this, because close may overwrite errno. The
    // returned nullptr turns into an empty ReadFile.
    const auto refuse = [&](int fd) {
        if (fd >= 0)
            ::close(fd);
        if (error)
            *error = refusal;
        return nullptr;
    };
    // O_NONBLOCK makes the open of a pipe with no writer return at once, so the type check below
    // is reached. O_CLOEXEC keeps the descriptor out of programs started later.
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        refusal = errno;
        return refuse(fd);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        refusal = errno;
        return refuse(fd);
    }
    if (!S_ISREG(info.st_mode)) {
        // A pipe or device is refused with 0, the same value as success, so callers must test the
        // returned pointer and not *error.
        refusal = S_ISDIR(info.st_mode) ? EISDIR : 0;
        return refuse(fd);
    }
    // Reads of a regular file never wait; the flag is cleared only for tidiness.
    std::FILE *file = nullptr;
    // Until fdopen succeeds the descriptor belongs to this function and refuse closes it;
    // afterwards the stream owns it and fclose closes both.
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        !(file = ::fdopen(fd, "rb"))) {
        refusal = errno;
        return refuse(fd);
    }
    if (error)
        *error = 0;
    return ReadFile(file);
}

} // namespace files

#include "platform/replacing_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The errno that tells why a file of this kind may not be replaced: none but for a folder.
int refusedKind(mode_t mode)
{
    return S_ISDIR(mode) ? EISDIR : 0;
}

// Where the save of path goes: the file the rename replaces (path itself, or the regular
// file its link names) and, when that file exists, its permissions. False with the errno
// (0: refused by its kind) when path may not be replaced.
bool replaceable(const std::string &path, std::string &replaced, mode_t &permissions, bool &exists,
                 int &error)
{
    exists = false;
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0) {
        error = errno;
        if (error != ENOENT)
            return false;
        replaced = path; // a new file; a missing folder shows when the file is created
        return true;
    }
    if (S_ISREG(entry.st_mode)) {
        replaced = path;
    } else if (!S_ISLNK(entry.st_mode)) {
        error = refusedKind(entry.st_mode);
        return false;
    } else {
        struct stat named {};
        if (::stat(path.c_str(), &named) != 0) { // a link to nothing, or a loop
            error = errno;
            return false;
        }
        if (!S_ISREG(named.st_mode)) {
            error = refusedKind(named.st_mode);
            return false;
        }
        const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                               &std::free);
        if (!real) {
            error = errno;
            return false;
        }
        replaced = real.get();
        entry = named;
    }
    permissions = entry.st_mode & 07777;
    exists = true;
    return true;
}

// Makes a rename in folder durable.
void syncFolder(const std::filesystem::path &folder)
{
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

ReplacingFile::~ReplacingFile()
{
    if (file_)
        std::fclose(file_);
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
}

bool ReplacingFile::fail(int error)
{
    if (error_ == 0)
        error_ = error;
    return false;
}

bool ReplacingFile::open(const std::string &nativePath, const char *mode)
{
    namespace fs = std::filesystem;
    error_ = 0;
    std::string replaced;
    mode_t permissions = 0;
    bool exists = false;
    int error = 0;
    if (!replaceable(nativePath, replaced, permissions, exists, error))
        return fail(error);
    const fs::path target(replaced);
    if (target.filename().empty())
        return fail(EISDIR);
    // The temporary file lives beside the file it replaces, so that the rename stays on one
    // disk and a link to that file stays a link.
    for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
        fs::path temporary = target;
        temporary.replace_filename("." + target.filename().string() + ".tmp" +
                                   std::to_string(attempt));
        file_ = std::fopen(temporary.c_str(), mode);
        if (file_)
            temporary_ = temporary.string();
        else if (errno != EEXIST)
            break;
    }
    if (!file_)
        return fail(errno);
    if (exists)
        ::fchmod(::fileno(file_), permissions); // else the usual ones of a new file
    target_ = nativePath;
    replaced_ = replaced;
    synced_ = false;
    return true;
}

bool ReplacingFile::write(const void *bytes, std::size_t size)
{
    if (size > 0 && std::fwrite(bytes, 1, size, file_) != size)
        return fail(errno);
    return true;
}

void ReplacingFile::writeFailed(int error)
{
    fail(error);
}

bool ReplacingFile::close(Durability durability)
{
    if (!file_)
        return true;
    bool closed = true;
    if (durability == Durability::Synced) {
        closed = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
        if (!closed)
            fail(errno);
        synced_ = closed;
    }
    if (std::fclose(file_) != 0) {
        closed = false;
        fail(errno);
    }
    file_ = nullptr;
    return closed;
}

bool ReplacingFile::putInPlace()
{
    // Checked again: the target may have been replaced by something else while the file was
    // written.
    struct stat entry {};
    if (::lstat(replaced_.c_str(), &entry) == 0 && !S_ISREG(entry.st_mode))
        return fail(refusedKind(entry.st_mode));
    if (::rename(temporary_.c_str(), replaced_.c_str()) != 0)
        return fail(errno);
    temporary_.clear();
    if (synced_)
        syncFolder(std::filesystem::path(replaced_).parent_path());
    return true;
}

void ReplacingFile::removeTemporary()
{
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}

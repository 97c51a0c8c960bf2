/*
 * Writes go to a freshly created sibling of the target, and a rename swaps it in once the stream
 * has been closed. The order is open, writes through file(), close, then putInPlace. A non-empty
 * temporary_ means a file is still on disk that this object has to delete.
 */
#include "datafiles/replacing_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

ReplacingFile::~ReplacingFile()
{
    if (file_)
        std::fclose(file_);
    if (!temporary_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
    }
}

bool ReplacingFile::open(const std::string &nativePath, const char *mode)
{
    namespace fs = std::filesystem;
    const fs::path target(nativePath);
    if (target.filename().empty())
        return false;
    // The temporary file lives beside the target, so that the rename stays on one disk.
    for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
        // For "out.txt" the first try is ".out.txt.tmp0". A name already taken fails with EEXIST
        // and the next number is tried; another error ends the search at once.
        fs::path temporary = target;
        temporary.replace_filename("." + target.filename().string() + ".tmp" +
                                   std::to_string(attempt));
        file_ = std::fopen(temporary.string().c_str(), mode);
        if (file_)
            temporary_ = temporary.string();
        else if (errno != EEXIST)
            break;
    }
    if (!file_)
        return false;
    target_ = nativePath;
    return true;
}

bool ReplacingFile::close()
{
    if (!file_)
        return true;
    const bool closed = std::fclose(file_) == 0;
    // Cleared even after a failed fclose, since the stream may not be closed twice.
    file_ = nullptr;
    return closed;
}

bool ReplacingFile::putInPlace()
{
    std::error_code error;
    std::filesystem::rename(temporary_, target_, error);
    if (error)
        return false;
    // Emptied so that the destructor has nothing left to delete.
    temporary_.clear();
    return true;
}

void ReplacingFile::removeTemporary()
{
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
    temporary_.clear();
}

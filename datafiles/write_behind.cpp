/*
 * Double buffering under one mutex and one condition variable. handOver() flips filling_ and sets
 * writing_; run() then writes buffers_[1 - filling_] with the mutex released and clears writing_.
 * No flip happens while writing_ is set, so the two threads work on different buffers.
 */
#include "datafiles/write_behind.h"

#include <cerrno>

WriteBehind::WriteBehind(std::FILE *file, std::size_t size) : file_(file), size_(size)
{
    buffers_[0] = std::make_unique<char[]>(size);
    buffers_[1] = std::make_unique<char[]>(size);
    thread_ = std::thread([this] { run(); });
}

WriteBehind::~WriteBehind()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

bool WriteBehind::handOver(std::size_t used)
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !writing_; });
    if (failed_)
        return false;
    // With nothing to write the buffers stay as they are, and the call only reports the earlier
    // writes.
    if (used > 0) {
        pending_ = used;
        writing_ = true;
        filling_ = 1 - filling_;
        lock.unlock();
        changed_.notify_all();
    }
    return true;
}

bool WriteBehind::finish()
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !writing_; });
    return !failed_;
}

void WriteBehind::run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return writing_ || stopping_; });
        // Tested on writing_, not stopping_, so a part handed over before the destructor is still
        // written.
        if (!writing_)
            return;
        const char *bytes = buffers_[1 - filling_].get();
        const std::size_t count = pending_;
        lock.unlock();
        const bool written = std::fwrite(bytes, 1, count, file_) == count;
        // Read at once, before another library call can change errno.
        const int error = written ? 0 : errno;
        lock.lock();
        if (!written && !failed_)
            error_ = error;
        failed_ = failed_ || !written;
        writing_ = false;
        changed_.notify_all();
    }
}

// Writing a file while the next part of it is being produced: the writer fills one buffer
// while a thread of its own writes the other to the file, so that producing the text and the
// file system's copy of it overlap. The file stays the caller's; only the thread writes to it
// between the first handOver() and finish(). No panels.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

class WriteBehind {
public:
    // Two buffers of size bytes each for writing to file.
    WriteBehind(std::FILE *file, std::size_t size);
    ~WriteBehind(); // waits for the write under way
    WriteBehind(const WriteBehind &) = delete;
    WriteBehind &operator=(const WriteBehind &) = delete;

    // The buffer to fill, of size() bytes.
    char *buffer() { return buffers_[filling_].get(); }
    std::size_t size() const { return size_; }
    // Writes the first used bytes of buffer() on the thread once the write before it has
    // ended, and gives the other buffer to fill; false once any write has failed.
    bool handOver(std::size_t used);
    // Waits for the write under way; false when any write failed.
    bool finish();
    // The errno of the first write that failed (0: none); read after finish().
    int error() const { return error_; }

private:
    void run();
    std::FILE *file_;
    std::size_t size_;
    std::unique_ptr<char[]> buffers_[2];
    int filling_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t pending_ = 0; // bytes of the other buffer still to write
    bool writing_ = false, failed_ = false, stopping_ = false;
    int error_ = 0;
    std::thread thread_;
};

// The annotations of a decode handed from the decoders' threads to a thread of its own that
// writes them. A decoder's thread holds the interpreter lock while it puts an annotation, and
// everything it does there is time the decode waits for: it only copies the annotation (its
// texts are the library's until the callback returns) into a batch, and the writing thread
// formats and writes the lines while the decoder goes on. The order is the order they were
// put in; a full queue holds the decoders back instead of growing without end. Once a line
// cannot be written, the rest is dropped and failed() tells it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "decode/decode_session.h"

class AnnotationQueue {
public:
    using Write = std::function<bool(const Annotation &)>;
    // Starts the writing thread; write is called on it, one annotation at a time, in order,
    // until it returns false.
    explicit AnnotationQueue(Write write);
    // Writes what is left (finish).
    ~AnnotationQueue();
    AnnotationQueue(const AnnotationQueue &) = delete;
    AnnotationQueue &operator=(const AnnotationQueue &) = delete;

    // A copy of the annotation, for the writing thread. Any thread.
    void push(const Annotation &a);
    // Hands what was pushed so far to the writing thread without waiting for a full batch.
    void flush();
    // Returns once every annotation pushed has been written, and ends the writing thread.
    void finish();
    // A line could not be written.
    bool failed() const { return failed_; }

private:
    struct Record {
        std::uint64_t start, end;
        const DecoderInfo *decoder;
        int annotationClass;
        std::size_t texts; // offset of its first text in Batch::texts
        std::size_t count; // its texts, each ended by a zero byte
    };
    struct Batch {
        std::vector<Record> records;
        std::string texts;
    };

    void handOver(std::unique_lock<std::mutex> &hold);
    void run();
    void writeBatch(const Batch &batch);

    Write write_;
    std::mutex lock_;
    std::condition_variable ready_, room_;
    Batch filling_;
    std::deque<Batch> full_;   // for the writing thread, oldest first
    std::vector<Batch> spare_; // written batches kept for their capacity
    bool done_ = false;
    std::atomic<bool> failed_ = false;
    std::thread thread_;
    std::vector<const char *> textPointers_; // the writing thread's
};

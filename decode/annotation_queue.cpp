/*
 * Batches go round in a circle: push() fills filling_, handOver() moves it to full_, run() takes
 * it out and writes it, and the emptied batch returns through spare_ to be filled again. lock_
 * guards all three places and is free during the writing itself. finish() must come after the last
 * push(), as the thread ends once full_ is empty.
 */
#include "decode/annotation_queue.h"

namespace {

// Annotations a batch holds before it is handed over, and the batches that may wait for the
// writing thread: a few MiB at most between a fast decoder and a slow reader of the output.
constexpr std::size_t BATCH_ANNOTATIONS = 4096;
constexpr std::size_t WAITING_BATCHES = 16;

} // namespace

AnnotationQueue::AnnotationQueue(Write write) : write_(std::move(write))
{
    thread_ = std::thread([this] { run(); });
}

AnnotationQueue::~AnnotationQueue()
{
    finish();
}

void AnnotationQueue::push(const Annotation &a)
{
    std::unique_lock<std::mutex> hold(lock_);
    // The record keeps an offset, not a pointer, because texts may move in memory as it grows.
    // Texts "48" and "4" take 3 + 2 bytes, so the next record starts 5 further on.
    Record r{a.start, a.end, a.decoder, a.annotationClass, filling_.texts.size(), 0};
    for (const char *const *t = a.texts; t && *t; ++t, ++r.count)
        filling_.texts.append(*t).push_back('\0');
    filling_.records.push_back(r);
    if (filling_.records.size() >= BATCH_ANNOTATIONS)
        handOver(hold);
}

void AnnotationQueue::flush()
{
    std::unique_lock<std::mutex> hold(lock_);
    if (!filling_.records.empty())
        handOver(hold);
}

void AnnotationQueue::handOver(std::unique_lock<std::mutex> &hold)
{
    // Waiting releases the lock, so other threads can still push into filling_ and a batch may
    // exceed BATCH_ANNOTATIONS.
    room_.wait(hold, [this] { return full_.size() < WAITING_BATCHES; });
    full_.push_back(std::move(filling_));
    filling_ = Batch();
    if (!spare_.empty()) {
        filling_ = std::move(spare_.back());
        spare_.pop_back();
    }
    ready_.notify_one();
}

void AnnotationQueue::finish()
{
    {
        std::unique_lock<std::mutex> hold(lock_);
        // Lets the destructor follow an explicit finish() without joining the thread twice.
        if (done_)
            return;
        if (!filling_.records.empty())
            handOver(hold);
        done_ = true;
        ready_.notify_one();
    }
    thread_.join();
}

void AnnotationQueue::run()
{
    std::unique_lock<std::mutex> hold(lock_);
    while (true) {
        ready_.wait(hold, [this] { return done_ || !full_.empty(); });
        if (full_.empty())
            return; // done, and everything written
        Batch batch = std::move(full_.front());
        full_.pop_front();
        room_.notify_one();
        hold.unlock();
        writeBatch(batch);
        batch.records.clear();
        batch.texts.clear();
        hold.lock();
        spare_.push_back(std::move(batch));
    }
}

void AnnotationQueue::writeBatch(const Batch &batch)
{
    for (const Record &r : batch.records) {
        // After a failure run() still takes batches out, so a push() waiting for room is not
        // stuck.
        if (failed_)
            return;
        textPointers_.clear();
        // Each step passes a text and its zero byte. The pointers hold because the batch is not
        // changed until writeBatch() returns.
        for (std::size_t i = 0, at = r.texts; i < r.count; ++i) {
            textPointers_.push_back(batch.texts.data() + at);
            at += std::char_traits<char>::length(textPointers_.back()) + 1;
        }
        textPointers_.push_back(nullptr);
        Annotation a;
        a.start = r.start;
        a.end = r.end;
        a.decoder = r.decoder;
        a.annotationClass = r.annotationClass;
        a.texts = textPointers_.data();
        if (!write_(a))
            failed_ = true;
    }
}

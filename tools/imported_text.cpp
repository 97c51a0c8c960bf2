/*
 * Turns the periods delivered by a VCD import into a data text file through a bounded queue and
 * one worker thread. The wires call opens the file, writes the header and starts the worker;
 * periods queues copies of the data, and makeLines takes them off in order and writes them. The
 * mutex guards the queue, the spare blocks and the ending flag. Before commit looks at the result
 * it joins the worker, which drains the queue first.
 */
#include "tools/imported_text.h"

#include <cstdio>
#include <exception>

#include "datafiles/channel_data.h"
#include "platform/file_messages.h"
#include "tools/data_text_input.h"

namespace {

// Blocks of periods that may wait for their lines: the reader goes on while the lines of the
// ones before are made, and holds only a few of them in memory.
constexpr std::size_t QUEUED_BLOCKS = 4;

} // namespace

ImportedText::ImportedText(const std::string &output) : output_(output) {}

ImportedText::~ImportedText()
{
    stopThread();
}

// Has to come before periods, which drops its data while the file is not open. Wires with a
// negative channel are skipped: channels 0, -1, 1 give a wire count of 2. Names too long for
// CHANNEL_NAME_SIZE are cut by snprintf.
void ImportedText::wires(const VcdImportResult &assigned)
{
    DirectionData &forming = dirData[DIR_FORMING];
    for (auto &on : forming.channelOn)
        on = 0;
    for (std::size_t w = 0; w < assigned.wires.size(); ++w) {
        const int n = assigned.wireChannel[w];
        if (n < 0)
            continue;
        ++wires_;
        forming.channelOn[n] = 1;
        std::snprintf(forming.channelName[n], CHANNEL_NAME_SIZE, "%s", assigned.wires[w].c_str());
    }
    opened_ = writer_.open(output_);
    written_ = opened_ && writer_.writeHeader(DIR_FORMING);
    if (!written_)
        return;
    try {
        thread_ = std::thread([this] { makeLines(); });
    } catch (const std::exception &) {
        // No thread for it: the lines are made as the periods come.
    }
}

// A failure sticks: once written_ is false, later blocks are still taken but no longer written,
// and commit reports it.
void ImportedText::write(const Block &block)
{
    written_ = written_ && writer_.writeWords(DIR_FORMING, block.data.data(), block.driven.data(),
                                              block.data.size());
}

void ImportedText::periods(const std::uint64_t *data, const std::uint64_t *driven,
                           std::size_t count)
{
    if (!opened_)
        return;
    Block block;
    {
        std::unique_lock lock(mutex_);
        // Holds the reader back while four blocks wait. Without a worker nothing is queued, so
        // this passes at once.
        changed_.wait(lock, [this] { return queue_.size() < QUEUED_BLOCKS; });
        if (!spare_.empty()) {
            block = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    // Copied outside the lock, so the worker is not held up; a spare block brings its vectors'
    // capacity along.
    block.data.assign(data, data + count);
    block.driven.assign(driven, driven + count);
    if (!thread_.joinable()) {
        write(block);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(block));
    }
    changed_.notify_all();
}

void ImportedText::makeLines()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return ending_ || !queue_.empty(); });
        // Tested instead of ending_, so blocks still queued at the end are written before the
        // thread leaves.
        if (queue_.empty())
            return;
        Block block = std::move(queue_.front());
        queue_.pop_front();
        // The lock is released while the lines are made, so the reader can queue more blocks
        // meanwhile.
        lock.unlock();
        changed_.notify_all(); // room for the reader
        write(block);
        lock.lock();
        spare_.push_back(std::move(block));
    }
}

// Does nothing when no thread runs, so the destructor may call it again after commit.
void ImportedText::stopThread()
{
    if (!thread_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

int ImportedText::commit()
{
    stopThread(); // every period has its line
    if (!opened_) {
        refuse(output_, fileStatusText(FileStatus::OpenFailed), writer_.error());
        return 1;
    }
    // written_ can be read without the lock here because the worker has been joined. A failed
    // write skips the writer's commit.
    if (!written_ || !writer_.commit()) {
        refuse(output_, fileStatusText(FileStatus::WriteFailed), writer_.error());
        return 1;
    }
    return 0;
}

// The forming data text file of a VCD import, written while the VCD file is still being read:
// the header once the wires have their channels, then the periods as they come. The periods
// are turned into lines on a thread of their own (and the data text writer's thread writes
// those), so that reading the VCD file, making the lines and writing them go on side by side.
// The file takes the place of the old one only when the whole VCD file has proved good
// (commit); until then, and when anything fails, the old file stays as it was.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "datafiles/data_text_file.h"
#include "datafiles/vcd_reader.h"

class ImportedText : public VcdPeriodSink {
public:
    explicit ImportedText(const std::string &output);
    ~ImportedText() override; // a file not committed is taken away
    ImportedText(const ImportedText &) = delete;
    ImportedText &operator=(const ImportedText &) = delete;

    void wires(const VcdImportResult &assigned) override;
    void periods(const std::uint64_t *data, const std::uint64_t *driven,
                 std::size_t count) override;
    int wireCount() const { return wires_; }
    // The file in place: 0, or the status of a failure after telling it.
    int commit();

private:
    struct Block {
        std::vector<std::uint64_t> data, driven;
    };
    void makeLines(); // the thread
    void write(const Block &block);
    void stopThread();

    std::string output_;
    DataTextWriter writer_;
    int wires_ = 0;
    bool opened_ = false;
    bool written_ = false; // the thread's while it runs
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> queue_;  // periods waiting for their lines
    std::vector<Block> spare_; // blocks whose lines are made, to fill again
    bool ending_ = false;
    std::thread thread_;
};

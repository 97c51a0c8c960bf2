// VCD (IEEE 1364 value change dump) files of a direction's data image: one 1-bit wire per
// exported channel, the initial dump of every wire at #0, then only the value changes, and
// a last timestamp at the end of the last period. Registration writes 0 and 1; forming with
// the mask shown writes "z" for a channel not driven in a period.
//
// Timestamps count in the coarsest unit of "$timescale" in which the generator period is a
// whole number of units (within a part in 10^9), and never leave 62 bits for the whole RAM.
// With an external clock or an unknown period every period is one time unit, and a
// "$comment" says so. The file replaces an old one only once it is complete, and only what a
// save may replace (platform/replacing_file.h). No panels; paths are native.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/write_behind.h"
#include "platform/replacing_file.h"

struct VcdTimebase {
    std::string timescale;        // "10 ns"
    std::uint64_t unitsPerPeriod; // timestamp step of one period
    bool onePerPeriod;            // no known period: one unit per period
};
// The time base for the given number of periods of periodSeconds (0, negative or not a
// number: unknown).
VcdTimebase vcdTimebase(double periodSeconds, int periods);

struct VcdExport {
    int direction = 0;
    std::vector<int> channels;      // the wires, in this order
    std::vector<std::string> names; // their reference names
    int periods = 0;                // period entries 0..periods-1
    bool withMask = false;          // forming: "z" where the mask bit is 0
    double period = 0;              // seconds; 0: periods of no known length
    std::string untimed;            // why not: "external clock", "step run"...
};
// What an export of direction d writes: its enabled channels in the display order, named
// from channelName, the periods a data text save writes, and the direction's generator
// period (none with an external or unknown clock source, or in step run).
VcdExport vcdExportOf(int d);

class VcdWriter {
public:
    VcdWriter() = default;
    ~VcdWriter(); // an uncommitted temporary file is removed
    VcdWriter(const VcdWriter &) = delete;
    VcdWriter &operator=(const VcdWriter &) = delete;

    // Creates the temporary file; false when path may not be replaced (not a regular file)
    // or its folder takes no new file.
    bool open(const std::string &nativePath);
    // Header and value changes of the export; progress() after each period whose index is a
    // multiple of every. False after a failed write.
    bool write(const VcdExport &what, int every, const std::function<void()> &progress);
    // Closes the file and puts it in place of the old one; false when a write, the close or
    // the rename failed (an old file is then as it was).
    bool commit();
    // The errno of the open, write, close or rename that failed; 0 when the system gave none.
    int error() const;

private:
    bool put(const char *bytes, std::size_t size);
    bool flush();
    ReplacingFile out_;
    std::unique_ptr<WriteBehind> behind_; // the text is written while the next is made
    std::size_t used_ = 0;
    bool failed_ = false;
};

// Data text files: a header line of the enabled channels' names, then one line per period
// entry with one character per enabled channel, separated by ",".
//
//   registration  written "H" / "L"; read "H" or "1" as 1, "L", "0" or "Z" as 0
//   forming       "1" driven high, "0" driven low, "Z" not driven (read as data 0, mask 0)
//
// The writer replaces the file only once it has been written completely, and only what a
// save may replace (platform/replacing_file.h); a thread of its own writes each full buffer
// while the next one is filled. The reader streams the file in one pass with a
// small buffer; a line is taken into the image only once it has been read whole and every
// character of it is good. These cores know nothing of panels; paths are native.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_messages.h"
#include "platform/replacing_file.h"

class WriteBehind;

// The enabled channels of direction d, ascending.
std::vector<int> enabledChannels(int d);
// The number of period entries a save writes: dataLines[0] for registration, for forming
// dataLines[1], halved while the mask is shown; within the RAM.
int savedEntries(int d);

class DataTextWriter {
public:
    DataTextWriter();
    ~DataTextWriter(); // an uncommitted temporary file is removed
    DataTextWriter(const DataTextWriter &) = delete;
    DataTextWriter &operator=(const DataTextWriter &) = delete;

    // Creates the temporary file; false when path may not be replaced (not a regular file)
    // or its folder takes no new file.
    bool open(const std::string &nativePath);
    // The header line; false (nothing written) when direction d has no enabled channel.
    bool writeHeader(int d);
    // Lines of entries 0..entries-1; progress() after each line whose index is a multiple
    // of every. False after a failed write.
    bool writeLines(int d, int entries, int every, const std::function<void()> &progress);
    // Lines of count entries given as words, channel n at bit n: bits the data, mask the
    // driven channels (forming only). False after a failed write.
    bool writeWords(int d, const std::uint64_t *bits, const std::uint64_t *mask, std::size_t count);
    // Closes the file and puts it in place of the old one; false when a write, the close or
    // the rename failed (the old file is then as it was).
    bool commit();
    // Leaves an empty file when there was none by that name; an existing file stays as it was.
    void commitEmptyIfAbsent();
    // The errno of the open, write, close or rename that failed; 0 when the system gave none.
    int error() const;

private:
    class LineFormat;
    struct CachedFormat;
    bool flush();
    ReplacingFile out_;
    std::unique_ptr<WriteBehind> behind_;  // writes each full buffer on a thread of its own
    std::unique_ptr<CachedFormat> format_; // of writeWords
    std::size_t used_ = 0;
    bool failed_ = false;
};

enum class LoadStatus {
    Ok,
    OpenFailed,
    ReadFailed, // also an empty file
    BadData,    // a value that is not the direction's; see badLine, badChannel
};

struct LoadOutcome {
    LoadStatus status = LoadStatus::Ok;
    int lines = 0;      // lines taken into the image
    int badLine = 0;    // 1-based line after the header
    int badChannel = 0; // 1-based channel number
};

class DataTextReader {
public:
    DataTextReader() = default;
    ~DataTextReader();
    DataTextReader(const DataTextReader &) = delete;
    DataTextReader &operator=(const DataTextReader &) = delete;

    // Opens the file and reads its first part: OpenFailed, ReadFailed (a read error, an
    // empty file, or a header line longer than the longest header, 64 names of 63 bytes, so
    // that a file that is no data text file is not scanned for its line end) or Ok.
    LoadStatus open(const std::string &nativePath);
    // The number of names in the header line (at most 64), once open.
    int headerNames() const;
    // Reads the header into the names of the enabled channels of d (at most 63 bytes each,
    // cut at a character boundary); a short header leaves the remaining names. Returns the
    // channels renamed. Then skips to the first data line.
    std::vector<int> readHeader(int d);
    // The bytes after the header, as far as the file size tells.
    long long remainingBytes() const;
    // Reads data lines into direction d: registration up to dataLines[0] lines, forming up
    // to the RAM (data and mask words). progress() after each line whose index is a
    // multiple of every.
    LoadOutcome readLines(int d, int every, const std::function<void()> &progress);

    // The errno of a failed open or read; 0 when none failed or the system gave none.
    int error() const { return error_; }

private:
    struct UsualLines;
    class LineProgress;
    // Reads lines of the usual shape from entry e on, stopping before the first line of any
    // other shape and near the file's end; returns the next entry.
    int readUsualLines(const UsualLines &usual, int e, int limit, LineProgress &tick);
    bool fill(std::size_t keep); // keeps the last keep bytes, reads more; false at the end
    bool atEnd();
    int peek();
    // The header line in the first buffer: from its first byte to its line end (or the
    // buffer's end).
    std::pair<const char *, const char *> headerSpan() const;
    bool headerFits() const;
    std::FILE *file_ = nullptr;
    std::unique_ptr<char[]> buffer_;
    std::size_t pos_ = 0, end_ = 0;
    long long size_ = 0, consumed_ = 0;
    bool eof_ = false, failed_ = false;
    int error_ = 0;
};

// The operator's text of a load's outcome: "" for Ok, else the message of its failure (the
// line and channel of bad data).
std::string loadText(const LoadOutcome &outcome);

// The fail log of a comparison, as pattern testers give it: a header that identifies the test,
// the verdict, the first failing row overall and per channel pair, the fail count per pair,
// and each fail with its row, packet, period, cycle and the expected (formed), actual
// (registered) and mask bits of every compared pair in that row; with context rows around each
// fail, runs of identical fails folded, and a limit on the records kept, each an option.
//
// The rows and pairs are the comparison's (datafiles/compared_rows.h); at delay d the fail
// log sets registration row r + d against the forming period of row r. A forming bit that is
// not driven never fails. docs/fail_log.md gives the file formats (fail_log_writer.h).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/channel_data.h"
#include "datafiles/compare.h"

// At most one pair per bit of a record's words.
constexpr std::size_t MAX_LOG_PAIRS = 64;

// The settings of a direction that decide which rows a comparison sets against which.
struct DirectionTiming {
    double period = 0;                                            // seconds
    std::vector<std::pair<std::uint32_t, std::uint32_t>> packets; // periods, cycles
};

// Who made the log and on what: filled by the caller (FailLogHeaderNow fills what the image
// tells).
struct FailLogHeader {
    std::string dateTime; // local time, ISO 8601 with its offset
    std::string programVersion;
    std::string moduleResource; // empty: no module (files, demo mode)
    std::string moduleRevision;
    std::string configurationSha256; // of the configuration file's bytes the image holds
    DirectionTiming forming, registration;
};

// The date and time, the configuration's SHA-256 and both directions' timing of the image as
// it stands now.
FailLogHeader FailLogHeaderNow(const std::string &programVersion, const std::string &resource,
                               const std::string &revision);

struct FailLogOptions {
    int start = 1;           // first registration row, 1-based
    int count = MAX_PERIODS; // rows
    std::vector<ChannelPair> pairs;
    int delay = 0; // registration row r + delay is set against row r's forming period
    // Consecutive identical fails (the same pairs failing, each the same way) as one record
    // with their count, which shows the first row's bits.
    bool fold = false;
    int context = 0;         // rows kept before and after each fail
    std::int64_t limit = -1; // fail records kept at most; -1: all
};

enum class RecordKind : std::uint8_t { Fail, Context };

struct FailRecord {
    RecordKind kind;
    int packet;          // 1-based, of the comparison's place (the forming period expected)
    std::int64_t row;    // registration row read, 0-based
    std::int64_t entry;  // forming period entry expected, 0-based
    std::int64_t period; // 1-based, in the packet
    std::int64_t cycle;  // 1-based
    std::int64_t count;  // rows folded into the record; 1 unless folded
    // Bit k: pair k.
    std::uint64_t expected, actual, mask;
    std::uint64_t fails() const { return (expected ^ actual) & mask; }
};

struct PairFails {
    ChannelPair pair;
    std::int64_t fails = 0;
    std::int64_t firstRow = -1; // registration row, 0-based; -1: none
};

struct FailLog {
    FailLogHeader header;
    FailLogOptions options;
    std::int64_t periodsCompared = 0;
    std::int64_t fails = 0;          // failing cells (pair and row)
    std::int64_t failingPeriods = 0; // rows with at least one
    std::int64_t firstFailingRow = -1;
    std::vector<PairFails> pairs;    // in pair order
    std::vector<FailRecord> records; // in row order
    std::int64_t failRecords = 0;    // fail records after folding, kept or not
    std::int64_t failRecordsKept = 0;
    bool passed() const { return fails == 0; }
};

// The fail log of the image as it stands; options.pairs holds at most MAX_LOG_PAIRS pairs.
FailLog BuildFailLog(const FailLogOptions &options, FailLogHeader header = {});

constexpr const char *VERDICT_PASS = "годен";
constexpr const char *VERDICT_FAIL = "не годен";

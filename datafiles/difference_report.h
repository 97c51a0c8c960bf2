// The differences of a comparison cell by cell: each period and channel pair in which the
// registered bit is not the formed one, where the forming channel was driven (a channel not
// driven in a forming period leaves nothing to compare). They go to a text file of comma-
// separated columns with a summary per pair, or one at a time to the next difference. The
// range, the pairs and the walk are those of the comparison (datafiles/compare.h). No panels.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/compare.h"

// Whether forming channel `channel` is driven in forming period entry `entry`.
bool formingBitDriven(int entry, int channel);

// Each difference of the comparison of rows start .. start + count - 1 whose forming bit is
// driven, in row and pair order, until onDifference returns false.
void ForEachDifference(int start, int count, const std::vector<ChannelPair> &pairs,
                       const std::function<bool(const Mismatch &)> &onDifference,
                       int progressEvery = 0, const std::function<void()> &onProgress = {});

// The first difference after registration row afterRow (0-based; -1 for the first).
std::optional<Mismatch> NextDifference(int start, int count, const std::vector<ChannelPair> &pairs,
                                       int afterRow);

struct PairSummary {
    ChannelPair pair;
    std::int64_t count = 0;
    int firstRow = -1; // 0-based registration rows; -1 when none differs
    int lastRow = -1;
};

enum class ReportStatus { Written, OpenFailed, WriteFailed };

struct ReportResult {
    ReportStatus status = ReportStatus::OpenFailed;
    std::int64_t differences = 0;
    std::vector<PairSummary> summary; // one per pair, in pair order
};

// Writes the report to nativePath through a replacing file: on any failure the file that
// stood there is left as it was.
ReportResult WriteDifferenceReport(const std::string &nativePath, int start, int count,
                                   const std::vector<ChannelPair> &pairs, int progressEvery,
                                   const std::function<void()> &onProgress);

constexpr const char *REPORT_HEADER =
    "строка,пакет,период,цикл,канал формирования,канал регистрации,формирование,регистрация";
constexpr const char *REPORT_SUMMARY_TITLE = "Итого по каналам";
constexpr const char *REPORT_SUMMARY_HEADER =
    "канал формирования,канал регистрации,различий,первая строка,последняя строка";
constexpr const char *REPORT_TOTAL = "всего различий";

// The fail log as a file: JSON (the schema docs/fail_log.schema.json, described in
// docs/fail_log.md) or CSV (the same fields: the header and summary as field,value lines, the
// pairs, then one line a record). Bits of a record are written as a text of "0" and "1", one
// character per pair in pair order.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "datafiles/fail_log.h"

enum class FailLogFormat { Json, Csv };

// CSV for a name ending in ".csv" (any case), JSON otherwise.
FailLogFormat FailLogFormatOf(const std::string &path);

// The text of the log, handed over in pieces; false as soon as sink refuses one.
bool WriteFailLog(const FailLog &log, FailLogFormat format,
                  const std::function<bool(std::string_view)> &sink);
std::string FailLogText(const FailLog &log, FailLogFormat format);

enum class FailLogWriteStatus { Written, OpenFailed, WriteFailed };

// Through a replacing file: on any failure the file that stood at nativePath is left as it was.
FailLogWriteStatus WriteFailLogFile(const FailLog &log, FailLogFormat format,
                                    const std::string &nativePath);

// "N of M written": the fail records kept of all there were.
std::string RecordsWrittenText(const FailLog &log);

constexpr const char *FAIL_LOG_FORMAT = "kru-fail-log";
constexpr int FAIL_LOG_FORMAT_VERSION = 1;

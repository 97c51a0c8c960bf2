// Reading a VCD (IEEE 1364 value change dump) file into the forming image.
//
// Every bit of every $var but the real ones is a wire. Wires go to the given channels by
// name (the channel's name as it stands, or as an export writes it), the rest in file order
// to the channels left. The values are sampled at the given period from time 0: a sample
// takes the values of every change up to and including its time. The dump lasts to its last
// timestamp; when that timestamp still carries changes, the last sample is the one at or
// before it. "0" and "1" drive the channel; "x" and "z" (and a wire before its first value)
// leave it undriven (mask 0). Changes that no sample sees are counted as lost.
//
// The whole file is checked before the image changes: on any failure the image is as it was.
// Channels without a wire keep their data and mask. No panels; paths are native.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class VcdReadStatus {
    Ok,
    OpenFailed,
    ReadFailed,
    NoWires,
    BadVar,
    Unexpected,
    NoEndDefinitions,
    BadTimescale,
    BadTimestamp,
    TimeBackwards,
    UnknownIdentifier,
    BadValue,
    NoValues,
    TooManyPeriods,
    BadPeriod,
};

struct VcdImportResult {
    VcdReadStatus status = VcdReadStatus::Ok;
    long long line = 0;             // 1-based line of the failure
    std::string token;              // what stood there
    long long periods = 0;          // periods in the file at the sampling period
    long long lostChanges = 0;      // changes no sample saw
    std::vector<std::string> wires; // the names of the wires that got a channel, in file order
    std::vector<int> wireChannel;   // the channel each of them went to
    int matchedByName = 0;
    int error = 0; // the errno of a failed open or read; 0 when the system gave none
};

// Takes the periods of an import in order while the file is still being read, so that they
// can be written out meanwhile; whether the file is good is known only from the result.
// wires() once every wire has its channel (the result's wires and wireChannel), then
// periods() for each run of periods that follow: their data and driven channels as words,
// channel n at bit n, the channels without a wire 0.
class VcdPeriodSink {
public:
    virtual ~VcdPeriodSink() = default;
    virtual void wires(const VcdImportResult &assigned) = 0;
    virtual void periods(const std::uint64_t *data, const std::uint64_t *driven,
                         std::size_t count) = 0;
};

// Reads the file into periods 0..periods-1 of the forming image (data and mask words of the
// channels that got a wire). periodSeconds of 0 or less samples one period per time unit of
// the file. progress(fraction of the file read) now and then; sink, when given, gets the
// periods as they are read instead of the image, which then stays as it was.
VcdImportResult ImportVcd(const std::string &nativePath, const std::vector<int> &channels,
                          double periodSeconds,
                          const std::function<void(double)> &progress = nullptr,
                          VcdPeriodSink *sink = nullptr);

// The operator's text of a failure or of the lost changes (empty for a plain success).
std::string vcdMessage(const VcdImportResult &result);

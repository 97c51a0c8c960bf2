// Data text files and VCD files through the Qt-free data core. The core works on the
// process's channel data image; here the image is only the staging area between the caller's
// arrays and the file: each call lays out the direction it needs (channels, names, words)
// and copies the result out. Failures come back as (kind, message) with the data core's own
// texts; the package raises them.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "datafiles/channel_data.h"
#include "datafiles/data_text_file.h"
#include "datafiles/vcd_names.h"
#include "datafiles/vcd_reader.h"
#include "datafiles/vcd_writer.h"
#include "platform/file_messages.h"
#include "python/binding/binding.h"
#include "python/binding/file_failure.h"

namespace py = pybind11;

namespace {

using WordArray = py::array_t<uint64_t, py::array::c_style | py::array::forcecast>;

// The channels (0..63) enabled in direction d, all others off, with their names.
void layOutChannels(int d, const std::vector<int> &channels, const std::vector<std::string> &names)
{
    // This works on the process-wide image, so switches and names left by an earlier call are
    // wiped first. If a check below throws halfway, the half-filled direction does no lasting
    // harm: the next layout starts by wiping again.
    DirectionData &dir = dirData[d];
    std::fill(std::begin(dir.channelOn), std::end(dir.channelOn), std::int16_t{0});
    std::memset(dir.channelName, 0, sizeof dir.channelName);
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const int n = channels[i];
        // Checked before n is used as an index into the fixed arrays below.
        if (n < 0 || n >= CHANNELS)
            throw py::value_error("channel number out of range");
        dir.channelOn[n] = 1;
        // names may be shorter than channels. With channels {3, 7} and names {"CLK"}, channel 3
        // becomes CLK and channel 7 keeps the empty name; surplus names are ignored.
        if (i < names.size()) {
            // The limit counts bytes, not letters: pybind11 hands over UTF-8, so 32 Cyrillic
            // letters take 64 bytes and are refused. A name that would fill the whole field is
            // refused too, because its last byte must stay zero.
            if (names[i].size() >= CHANNEL_NAME_SIZE)
                throw py::value_error("channel name longer than 63 bytes: " + names[i]);
            // No terminator is copied; the zero after the name comes from the memset above.
            std::memcpy(dir.channelName[n], names[i].data(), names[i].size());
        }
    }
    // The display order of an untouched image: slot s shows channel s.
    for (int s = 0; s < CHANNELS; ++s) {
        // For example, slot 37 shows channel 37, which sits in word 1 (37 / 32) under bit mask 1
        // << 5.
        dir.slotChannel[s] = static_cast<std::int16_t>(s);
        dir.slotWord[s] = static_cast<std::int16_t>(s / 32);
        dir.slotBit[s] = 1u << (s % 32);
    }
}

// The words (and for forming the mask; all driven without one) into the image, and the
// counts that make a save write exactly these periods.
void layOutWords(int d, const WordArray &data, const WordArray *mask)
{
    const auto periods = static_cast<std::size_t>(data.size());
    // The image arrays have a fixed size, so this test has to come before the copies. It also
    // keeps the int casts below exact, even for the doubled forming count of 4194304.
    if (periods > static_cast<std::size_t>(MAX_PERIODS))
        throw py::value_error("more periods than the module RAM holds (2097152)");
    if (mask && static_cast<std::size_t>(mask->size()) != periods)
        throw py::value_error("mask and data differ in length");
    // One 64-bit element fills two 32-bit image words. On a little-endian machine the low half
    // comes first, which puts channels 0..31 in the first word and 32..63 in the second.
    std::memcpy(dirData[d].data, data.data(), periods * sizeof(uint64_t));
    if (d == DIR_FORMING) {
        if (mask)
            std::memcpy(formMask, mask->data(), periods * sizeof(uint64_t));
        else
            std::fill(formMask, formMask + 2 * periods, ~uint32_t{0});
    }
    formNoMask = 0;
    periodTotal[d] = static_cast<int>(periods);
    // Forming counts two lines a period and registration one: 100 periods give 200 or 100.
    dataLines[d] = d == DIR_FORMING ? 2 * static_cast<int>(periods) : static_cast<int>(periods);
}

py::array_t<uint64_t> wordsOut(const uint32_t *words, std::size_t periods)
{
    // The result owns its memory. The next call overwrites the image, and an array that merely
    // pointed into it would change under the caller. periods must not exceed what the image holds.
    py::array_t<uint64_t> out(static_cast<py::ssize_t>(periods));
    std::memcpy(out.mutable_data(), words, periods * sizeof(uint64_t));
    return out;
}

void clearDirection(int d)
{
    // Clears the full capacity, not just the last used length, so that periods a reader leaves
    // untouched come out as zeros and not as words of an earlier call.
    std::memset(dirData[d].data, 0, sizeof dirData[d].data);
    if (d == DIR_FORMING)
        std::memset(formMask, 0, sizeof formMask);
}

// The names of the VCD reader's statuses, for the package's errors.
const char *vcdStatusName(VcdReadStatus status)
{
    // Indexed by the enumerator's value, so the order here must follow VcdReadStatus. A value past
    // the end gets the fallback text instead of a read beyond the table.
    static constexpr const char *names[] = {
        "Ok",           "OpenFailed",     "ReadFailed",        "NoWires",
        "BadVar",       "Unexpected",     "NoEndDefinitions",  "BadTimescale",
        "BadTimestamp", "TimeBackwards",  "UnknownIdentifier", "BadValue",
        "NoValues",     "TooManyPeriods", "BadPeriod"};
    const auto index = static_cast<std::size_t>(status);
    return index < std::size(names) ? names[index] : "VcdReadStatus";
}

int directionIndex(int direction)
{
    // Python's 1 and 2 become image indexes 0 and 1; anything else raises before the image or a
    // file is touched.
    if (direction != 1 && direction != 2)
        throw py::value_error("direction must be 1 (registration) or 2 (forming)");
    return direction - 1;
}

using kru_binding::fileFailure;

// A failed save or load as the package raises it: the operator's text and the status's name.
py::tuple failed(const char *kind, FileStatus status)
{
    static constexpr const char *names[] = {"Done",       "NotChosen",   "OpenFailed",
                                            "ReadFailed", "WriteFailed", "NoChannel"};
    // Ties only the table's length to the enumeration; the order of the names has to be kept in
    // step by hand.
    static_assert(std::size(names) == static_cast<std::size_t>(FileStatus::NoChannel) + 1);
    return fileFailure(kind, fileStatusText(status), names[static_cast<std::size_t>(status)]);
}

py::tuple failed(const char *kind, const LoadOutcome &outcome)
{
    static constexpr const char *names[] = {"Ok", "OpenFailed", "ReadFailed", "BadData"};
    static_assert(std::size(names) == static_cast<std::size_t>(LoadStatus::BadData) + 1);
    return fileFailure(kind, loadText(outcome), names[static_cast<std::size_t>(outcome.status)]);
}

py::object writeDataText(const std::string &path, int direction, const std::vector<int> &channels,
                         const std::vector<std::string> &names, const WordArray &data,
                         std::optional<WordArray> mask)
{
    // Bad arguments raise a Python exception from these three calls, before the file is opened.
    // Later failures are returned as a tuple, and None means success.
    const int d = directionIndex(direction);
    layOutChannels(d, channels, names);
    layOutWords(d, data, mask ? &*mask : nullptr);
    if (channels.empty())
        return failed("value", FileStatus::NoChannel);
    DataTextWriter writer;
    // Cleared so that an error code left over from earlier work cannot be taken for a failure of
    // this file.
    errno = 0;
    if (!writer.open(path))
        return failed("os", FileStatus::OpenFailed);
    // The chain stops at the first false, so commit runs only after the header and all the lines
    // went through.
    if (!writer.writeHeader(d) || !writer.writeLines(d, savedEntries(d), 1 << 30, nullptr) ||
        !writer.commit())
        return failed("os", FileStatus::WriteFailed);
    return py::none();
}

py::object readDataText(const std::string &path, int direction, const std::vector<int> &channels)
{
    const int d = directionIndex(direction);
    // No names are passed: the channels start with empty ones, and what is returned at the end is
    // whatever the reader put into the image. This must come before readHeader, or it would wipe
    // those names.
    layOutChannels(d, channels, {});
    clearDirection(d);
    dataLines[DIR_REGISTRATION] = MAX_PERIODS; // registration reads up to the whole RAM
    DataTextReader reader;
    errno = 0;
    if (const LoadOutcome opened{reader.open(path)}; opened.status != LoadStatus::Ok)
        return failed("os", opened);
    reader.readHeader(d);
    const LoadOutcome outcome = reader.readLines(d, 1 << 30, nullptr);
    // Bad content is a "value" failure; the other statuses here are "os" failures.
    if (outcome.status != LoadStatus::Ok)
        return failed(outcome.status == LoadStatus::BadData ? "value" : "os", outcome);
    // Used as the number of periods in both directions, so the data and mask arrays below have
    // equal length.
    const auto lines = static_cast<std::size_t>(outcome.lines);
    py::list names;
    for (int n : channels)
        names.append(std::string(dirData[d].channelName[n]));
    // Registration has no mask, so the third result stays None.
    py::object mask = py::none();
    if (d == DIR_FORMING)
        mask = wordsOut(formMask, lines);
    return py::make_tuple(names, wordsOut(dirData[d].data, lines), mask);
}

py::object writeVcd(const std::string &path, int direction, const std::vector<int> &channels,
                    const std::vector<std::string> &names, const WordArray &data,
                    std::optional<WordArray> mask, double period)
{
    const int d = directionIndex(direction);
    layOutChannels(d, channels, names);
    layOutWords(d, data, mask ? &*mask : nullptr);
    if (channels.empty())
        return failed("value", FileStatus::NoChannel);
    VcdExport what;
    what.direction = d;
    what.channels = channels;
    // Depends on layOutChannels having run: the function is given only the direction and the
    // channel numbers, not the caller's names.
    what.names = vcdWireNames(d, channels);
    what.periods = static_cast<int>(data.size());
    what.withMask = d == DIR_FORMING; // without a mask every channel is driven
    // Zero, negative and NaN periods all become 0, since each fails the comparison.
    what.period = period > 0 ? period : 0;
    VcdWriter writer;
    errno = 0;
    if (!writer.open(path))
        return failed("os", FileStatus::OpenFailed);
    if (!writer.write(what, 1 << 30, nullptr) || !writer.commit())
        return failed("os", FileStatus::WriteFailed);
    return py::none();
}

py::object readVcd(const std::string &path, const std::vector<int> &channels,
                   const std::vector<std::string> &names, double period)
{
    // An import always goes to the forming direction. ImportVcd is passed the channel numbers but
    // not the names, so the names have to be in the image before it runs.
    layOutChannels(DIR_FORMING, channels, names);
    clearDirection(DIR_FORMING);
    errno = 0;
    const VcdImportResult result = ImportVcd(path, channels, period);
    if (result.status == VcdReadStatus::OpenFailed || result.status == VcdReadStatus::ReadFailed)
        return fileFailure("os", vcdMessage(result), vcdStatusName(result.status));
    if (result.status != VcdReadStatus::Ok)
        return fileFailure("value", vcdMessage(result), vcdStatusName(result.status));
    // Bounds the copies below to the image: a negative count gives empty arrays, and one above
    // MAX_PERIODS is cut to it.
    const auto periods =
        static_cast<std::size_t>(std::clamp<long long>(result.periods, 0, MAX_PERIODS));
    py::dict out;
    out["data"] = wordsOut(dirData[DIR_FORMING].data, periods);
    out["mask"] = wordsOut(formMask, periods);
    out["wires"] = result.wires;
    out["wire_channels"] = result.wireChannel;
    out["lost_changes"] = result.lostChanges;
    out["message"] = vcdMessage(result);
    return out;
}

} // namespace

void kru_binding::registerDataFiles(py::module_ &m)
{
    // A mask left out or given as None arrives as an empty optional, which layOutWords turns into
    // all channels driven when forming.
    m.def("write_data_text", &writeDataText, py::arg("path"), py::arg("direction"),
          py::arg("channels"), py::arg("names"), py::arg("data"), py::arg("mask") = py::none());
    m.def("read_data_text", &readDataText, py::arg("path"), py::arg("direction"),
          py::arg("channels"));
    m.def("write_vcd", &writeVcd, py::arg("path"), py::arg("direction"), py::arg("channels"),
          py::arg("names"), py::arg("data"), py::arg("mask") = py::none(), py::arg("period") = 0.0);
    m.def("read_vcd", &readVcd, py::arg("path"), py::arg("channels"), py::arg("names"),
          py::arg("period"));
}

// The fail log and the delay search of the Qt-free data core. As for the data files, the
// process's channel data image is only the staging area: each call lays the caller's formed
// words and mask and registered words into it with the registration packet table, and hands
// back the log, which the package wraps (kru.compare).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "datafiles/channel_data.h"
#include "datafiles/delay_search.h"
#include "datafiles/fail_log.h"
#include "datafiles/fail_log_writer.h"
#include "python/binding/binding.h"

namespace py = pybind11;

namespace {

using WordArray = py::array_t<uint64_t, py::array::c_style | py::array::forcecast>;

// Checks the caller's arrays, then replaces the global image's words and packet tables with them.
// The checks come before the first write, so a refused call leaves the image as it was. The formed
// words and the mask must have equal length, one word a period, while the registered words may be
// fewer or more. The limits in the error texts are written out as digits, so a change to
// MAX_PERIODS or MAX_PACKETS needs the texts changed too.
void layOut(const WordArray &formed, const WordArray &mask, const WordArray &registered,
            const std::vector<std::pair<std::uint32_t, std::uint32_t>> &packets)
{
    const auto f = static_cast<std::size_t>(formed.size());
    const auto r = static_cast<std::size_t>(registered.size());
    if (f > static_cast<std::size_t>(MAX_PERIODS) || r > static_cast<std::size_t>(MAX_PERIODS))
        throw py::value_error("more periods than the module RAM holds (2097152)");
    if (static_cast<std::size_t>(mask.size()) != f)
        throw py::value_error("mask and formed data differ in length");
    if (packets.empty() || packets.size() > static_cast<std::size_t>(MAX_PACKETS))
        throw py::value_error("the packet table holds 1..1024 packets");
    // The image outlives the call. Without this clearing, a call with 100 periods after one with
    // 1000 would leave the old words of periods 101 to 1000 in place.
    std::fill(dirData[DIR_FORMING].data, dirData[DIR_FORMING].data + DATA_WORDS, 0u);
    std::fill(formMask, formMask + DATA_WORDS, 0u);
    std::fill(dirData[DIR_REGISTRATION].data, dirData[DIR_REGISTRATION].data + DATA_WORDS, 0u);
    // The c_style and forcecast flags of WordArray have pybind11 convert other layouts and number
    // types to contiguous 64-bit words first, which the flat copies rely on: 100 periods are 800
    // bytes.
    std::memcpy(dirData[DIR_FORMING].data, formed.data(), f * sizeof(uint64_t));
    std::memcpy(formMask, mask.data(), f * sizeof(uint64_t));
    std::memcpy(dirData[DIR_REGISTRATION].data, registered.data(), r * sizeof(uint64_t));
    // Both directions get the same table; in a pair the first number is the packet's periods and
    // the second its cycles. Entries past packetCount are not cleared and may still hold an
    // earlier call's values, so packetCount alone bounds the table.
    for (int d : {DIR_FORMING, DIR_REGISTRATION}) {
        DirectionData &dir = dirData[d];
        dir.packetCount = static_cast<std::int16_t>(packets.size());
        for (std::size_t p = 0; p < packets.size(); ++p) {
            dir.packetPeriods[p] = packets[p].first;
            dir.packetCycles[p] = packets[p].second;
        }
    }
}

// Turns the caller's channel numbers, counted from 1, into numbers counted from 0: (1, 64) becomes
// {0, 63}. Order and repeated pairs are kept. One channel out of range raises ValueError for the
// whole list.
std::vector<ChannelPair> pairsOf(const std::vector<std::pair<int, int>> &given)
{
    if (given.empty() || given.size() > MAX_LOG_PAIRS)
        throw py::value_error("1..64 channel pairs");
    std::vector<ChannelPair> pairs;
    for (const auto &[f, r] : given) {
        if (f < 1 || f > CHANNELS || r < 1 || r > CHANNELS)
            throw py::value_error("channels are 1..64");
        pairs.push_back({f - 1, r - 1});
    }
    return pairs;
}

py::dict fitOf(const DelayFit &fit)
{
    py::dict d;
    d["delay"] = fit.delay;
    d["fails"] = fit.fails;
    d["bits"] = fit.bits;
    return d;
}

// A negative row means there is none: -1 gives None, while 0 gives 1 because Python counts rows
// from 1. The cast to py::object gives the two branches a common type, which py::none and py::int_
// lack.
py::object rowOrNone(std::int64_t row)
{
    return row < 0 ? py::none() : py::object(py::int_(row + 1));
}

} // namespace

namespace kru_binding {

// FailLog is bound without a constructor, so a script obtains one from fail_log. The properties
// have no setters, and the pairs and records lists are built anew at each access, so changing a
// returned list does not alter the log.
void registerCompare(py::module_ &module)
{
    py::class_<FailLog>(module, "FailLog")
        .def_property_readonly("passed", &FailLog::passed)
        .def_property_readonly("delay", [](const FailLog &log) { return log.options.delay; })
        .def_property_readonly("periods_compared",
                               [](const FailLog &log) { return log.periodsCompared; })
        .def_property_readonly("fails", [](const FailLog &log) { return log.fails; })
        .def_property_readonly("failing_periods",
                               [](const FailLog &log) { return log.failingPeriods; })
        .def_property_readonly("first_failing_row",
                               [](const FailLog &log) { return rowOrNone(log.firstFailingRow); })
        .def_property_readonly("fail_records", [](const FailLog &log) { return log.failRecords; })
        .def_property_readonly("fail_records_written",
                               [](const FailLog &log) { return log.failRecordsKept; })
        .def_property_readonly("pairs",
                               [](const FailLog &log) {
                                   py::list out;
                                   for (const PairFails &p : log.pairs) {
                                       py::dict d;
                                       d["forming"] = p.pair.forming + 1;
                                       d["registration"] = p.pair.registration + 1;
                                       d["fails"] = p.fails;
                                       d["first_failing_row"] = rowOrNone(p.firstRow);
                                       out.append(d);
                                   }
                                   return out;
                               })
        .def_property_readonly(
            "records",
            [](const FailLog &log) {
                // One tuple a record: kind, row, forming period, packet, period, cycle,
                // count, expected, actual, mask (bit k: pair k).
                py::list out;
                // Row and forming period are shifted to count from 1; packet, period, cycle and
                // count go out as the record holds them. Position is the only label in the tuple,
                // so reordering the values changes their meaning for the caller.
                for (const FailRecord &r : log.records)
                    out.append(py::make_tuple(r.kind == RecordKind::Fail ? "fail" : "context",
                                              r.row + 1, r.entry + 1, r.packet, r.period, r.cycle,
                                              r.count, r.expected, r.actual, r.mask));
                return out;
            })
        .def("to_json",
             [](const FailLog &log) { return py::bytes(FailLogText(log, FailLogFormat::Json)); })
        .def("to_csv",
             [](const FailLog &log) { return py::bytes(FailLogText(log, FailLogFormat::Csv)); })
        .def("write", [](const FailLog &log, const std::string &path) {
            // The path decides the format, through FailLogFormatOf. A failed write raises no
            // exception here: the caller has to test the returned text, which is empty on success.
            const FailLogWriteStatus status = WriteFailLogFile(log, FailLogFormatOf(path), path);
            if (status == FailLogWriteStatus::Written)
                return std::string();
            return std::string(status == FailLogWriteStatus::OpenFailed
                                   ? "Ошибка при открытии файла!"
                                   : "Ошибка записи в файл!");
        });

    module.def(
        "find_delay",
        [](const WordArray &formed, const WordArray &mask, const WordArray &registered,
           const std::vector<std::pair<std::uint32_t, std::uint32_t>> &packets,
           const std::vector<std::pair<int, int>> &pairs, int first, int rows, int maxDelay) {
            // FindDelay is given rows, pairs and the largest delay but no words, so the image must
            // be filled first. The pairs are checked afterwards: a bad channel number raises when
            // the image has already been overwritten.
            layOut(formed, mask, registered, packets);
            const DelaySearch search = FindDelay(first, rows, pairsOf(pairs), maxDelay);
            py::dict out;
            out["best"] = fitOf(search.best);
            py::list perPair, byDelay;
            for (const PairDelayFit &p : search.pairs)
                perPair.append(fitOf(p.fit));
            for (const DelayFit &fit : search.byDelay)
                byDelay.append(fitOf(fit));
            out["pairs"] = perPair;
            out["by_delay"] = byDelay;
            return out;
        },
        "The delay search over the comparison's rows: the best fit, per pair, per delay.");

    module.def(
        "fail_log",
        [](const WordArray &formed, const WordArray &mask, const WordArray &registered,
           const std::vector<std::pair<std::uint32_t, std::uint32_t>> &packets,
           const std::vector<std::pair<int, int>> &pairs, int first, int rows, int delay, bool fold,
           int context, long long limit, const std::string &resource, const std::string &revision) {
            // The options carry no channel words either, so the image is filled before the log is
            // built. The first row is passed on as given, without the shift that pairsOf applies
            // to channel numbers.
            layOut(formed, mask, registered, packets);
            FailLogOptions options;
            options.start = first;
            options.count = rows;
            options.pairs = pairsOf(pairs);
            options.delay = delay;
            options.fold = fold;
            options.context = context;
            options.limit = limit;
            return BuildFailLog(options, FailLogHeaderNow(KRU_VERSION, resource, revision));
        },
        "The fail log of the comparison of formed (with its mask) against registered words.");
}

} // namespace kru_binding

/*
 * Filters the comparison's mismatches down to those whose forming bit was driven, and either hands
 * them to a callback, stops at the first after a given row, or writes them as comma-separated text
 * with a summary per pair. The report and the next-difference search both go through
 * ForEachDifference, so they agree on what counts as a difference. The report makes one walk: each
 * difference is written as it arrives while the counts per pair build up, and the summary follows.
 * The new file takes its place only after every write and the close have succeeded.
 */
#include "datafiles/difference_report.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <type_traits>

#include "datafiles/channel_data.h"
#include "platform/replacing_file.h"

// The mask holds two words per entry, channels 0 to 31 in the first and 32 to 63 in the second.
// Entry 3, channel 37 reads word 7, bit 5.
bool formingBitDriven(int entry, int channel)
{
    return (formMask[2 * entry + channel / 32] >> (channel % 32) & 1u) != 0;
}

void ForEachDifference(int start, int count, const std::vector<ChannelPair> &pairs,
                       const std::function<bool(const Mismatch &)> &onDifference, int progressEvery,
                       const std::function<void()> &onProgress)
{
    CompareData(
        start, count, pairs,
        [&](const Mismatch &m) {
            // An undriven bit is passed over without ending the walk; only the callback's false
            // stops it.
            if (!formingBitDriven(m.formingEntry, m.pair.forming))
                return CompareAnswer::Continue;
            return onDifference(m) ? CompareAnswer::Continue : CompareAnswer::Stop;
        },
        progressEvery, onProgress);
}

// The walk begins at start again on each call and drops rows up to afterRow. Stepping is therefore
// by row: further pairs that differ in afterRow itself are not returned. Empty when nothing
// follows.
std::optional<Mismatch> NextDifference(int start, int count, const std::vector<ChannelPair> &pairs,
                                       int afterRow)
{
    std::optional<Mismatch> found;
    ForEachDifference(start, count, pairs, [&](const Mismatch &m) {
        if (m.registrationRow <= afterRow)
            return true;
        found = m;
        return false;
    });
    return found;
}

namespace {

// Appends the comma-separated numbers of one line.
class LineWriter {
public:
    explicit LineWriter(std::FILE *file) : file_(file) {}
    template <typename... Numbers> bool line(Numbers... numbers)
    {
        // Eight numbers of at most 20 characters with their commas and the newline need 168 bytes.
        char text[256];
        char *at = text;
        bool first = true;
        ((at = put(at, text + sizeof text, numbers, first)), ...);
        *at++ = '\n';
        return std::fwrite(text, 1, static_cast<std::size_t>(at - text), file_) ==
               static_cast<std::size_t>(at - text);
    }
    bool text(const std::string &s)
    {
        return std::fputs(s.c_str(), file_) >= 0 && std::fputc('\n', file_) != EOF;
    }

private:
    template <typename Number> static char *put(char *at, char *end, Number n, bool &first)
    {
        if (!first)
            *at++ = ',';
        first = false;
        // Strings are copied without quoting, so they must hold no comma; an empty one leaves an
        // empty column.
        if constexpr (std::is_same_v<Number, const char *>) {
            while (*n && at < end - 2)
                *at++ = *n++;
            return at;
        } else {
            return std::to_chars(at, end - 2, n).ptr;
        }
    }
    std::FILE *file_;
};

// The packet, period and cycle (1-based) of registration rows asked for in rising order,
// from the registration packet table as the comparison walks it (the per-period index is
// built only when the data panel opens).
class RowLabels {
public:
    struct Label {
        int packet;
        std::int64_t period, cycle;
    };
    // The cursor only moves forward, so rows must not fall from one call to the next. With a first
    // packet of 10 periods and 3 cycles, row 23 gives packet 1, period 4, cycle 3. A row past the
    // last packet gets zeros.
    Label of(std::int64_t row)
    {
        const DirectionData &reg = dirData[DIR_REGISTRATION];
        const int packets = std::clamp<int>(reg.packetCount, 0, MAX_PACKETS);
        while (packet_ < packets && row >= start_ + rowsOf(packet_)) {
            start_ += rowsOf(packet_);
            ++packet_;
        }
        if (packet_ >= packets || reg.packetPeriods[packet_] == 0)
            return {0, 0, 0};
        const std::int64_t within = row - start_, periods = reg.packetPeriods[packet_];
        return {packet_ + 1, within % periods + 1, within / periods + 1};
    }

private:
    static std::int64_t rowsOf(int p)
    {
        const DirectionData &reg = dirData[DIR_REGISTRATION];
        // Widened before multiplying, so that the product is not cut to 32 bits.
        return std::int64_t{reg.packetPeriods[p]} * reg.packetCycles[p];
    }
    int packet_ = 0;
    std::int64_t start_ = 0;
};

} // namespace

ReportResult WriteDifferenceReport(const std::string &nativePath, int start, int count,
                                   const std::vector<ChannelPair> &pairs, int progressEvery,
                                   const std::function<void()> &onProgress)
{
    ReportResult result;
    int summaryOf[CHANNELS] = {}; // by forming channel, which each pair has its own
    for (const ChannelPair &p : pairs) {
        summaryOf[p.forming & 63] = static_cast<int>(result.summary.size());
        result.summary.push_back({p});
    }
    ReplacingFile file;
    if (!file.open(nativePath, "wx"))
        return result;
    // A large buffer: a report of a whole RAM that differs everywhere is gigabytes.
    constexpr std::size_t BUFFER = 1 << 20;
    const auto buffer = std::make_unique<char[]>(BUFFER);
    // Must come before the first output to the stream. The buffer is declared after the file and
    // so is destroyed before it.
    std::setvbuf(file.file(), buffer.get(), _IOFBF, BUFFER);
    LineWriter out(file.file());
    bool ok = out.text(REPORT_HEADER);
    RowLabels labels;
    ForEachDifference(
        start, count, pairs,
        [&](const Mismatch &m) {
            const int r = m.registrationRow;
            const RowLabels::Label label = labels.of(r);
            ok = ok && out.line(r + 1, label.packet, label.period, label.cycle, m.pair.forming + 1,
                                m.pair.registration + 1, m.formingBit, m.registrationBit);
            ++result.differences;
            PairSummary &s =
                result.summary[static_cast<std::size_t>(summaryOf[m.pair.forming & 63])];
            // Rows arrive in rising order, so the first one seen is the lowest and the latest the
            // highest.
            if (s.count++ == 0)
                s.firstRow = r;
            s.lastRow = r;
            return ok; // a failed write ends the walk
        },
        progressEvery, onProgress);
    ok = ok && out.text("") && out.text(REPORT_SUMMARY_TITLE) && out.text(REPORT_SUMMARY_HEADER);
    for (const PairSummary &s : result.summary) {
        // A pair without differences still gets its line, with both row columns empty instead of
        // the row 0 that -1 + 1 would give.
        if (s.count > 0)
            ok = ok && out.line(s.pair.forming + 1, s.pair.registration + 1, s.count,
                                s.firstRow + 1, s.lastRow + 1);
        else
            ok = ok && out.line(s.pair.forming + 1, s.pair.registration + 1, 0, "", "");
    }
    ok = ok && out.line(REPORT_TOTAL, result.differences);
    // Closed here, while the buffer it flushes from still lives.
    ok = file.close() && ok;
    if (!ok || !file.putInPlace()) {
        file.removeTemporary();
        result.status = ReportStatus::WriteFailed;
        return result;
    }
    result.status = ReportStatus::Written;
    return result;
}

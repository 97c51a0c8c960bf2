#include "datafiles/vcd_writer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>

#include "datafiles/channel_data.h"
#include "datafiles/data_text_file.h"
#include "datafiles/vcd_names.h"

namespace {

constexpr std::size_t BUFFER_SIZE = 1 << 20;
// One period's worst case: a timestamp and a change line of every wire.
constexpr std::size_t PERIOD_ROOM = 32 + CHANNELS * 8;
constexpr double LIMIT_62_BITS = 4611686018427387904.0;

std::string timescaleText(int exponent)
{
    // exponent of ten of the unit in seconds, 2 (100 s) .. -15 (1 fs)
    static const char *const UNITS[] = {"fs", "ps", "ns", "us", "ms", "s"};
    const int group = (exponent + 15) / 3; // 0 fs .. 5 s
    const int scale = exponent + 15 - 3 * group;
    const char *factor = scale == 0 ? "1" : scale == 1 ? "10" : "100";
    return std::string(factor) + " " + UNITS[group];
}

std::uint64_t channelWord(const std::uint32_t *words, int e)
{
    return std::uint64_t{words[2 * e]} | std::uint64_t{words[2 * e + 1]} << 32;
}

// The change lines of the changed channels, each one eight-byte store; with one line length
// for every wire (3 for up to 94 wires) no load stands in the chain of output positions.
template <bool MASK, std::size_t LENGTH>
char *emitChanges(char *out, std::uint64_t changed, std::uint64_t value, std::uint64_t undriven,
                  const std::uint64_t (&lines)[CHANNELS][3],
                  const unsigned char (&lengths)[CHANNELS])
{
    while (changed != 0) {
        const int n = std::countr_zero(changed);
        changed &= changed - 1;
        unsigned state = static_cast<unsigned>((value >> n) & 1);
        if constexpr (MASK)
            state |= static_cast<unsigned>((undriven >> n) & 1) << 1;
        std::memcpy(out, &lines[n][state], 8);
        out += LENGTH != 0 ? LENGTH : lengths[n];
    }
    return out;
}

} // namespace

VcdTimebase vcdTimebase(double periodSeconds, int periods)
{
    const double count = periods < 1 ? 1.0 : static_cast<double>(periods) + 1.0;
    if (std::isfinite(periodSeconds) && periodSeconds > 0) {
        int finest = 3; // none fits yet
        for (int exponent = 2; exponent >= -15; --exponent) {
            const double ratio = periodSeconds / std::pow(10.0, exponent);
            if (ratio * count > LIMIT_62_BITS)
                break;
            finest = exponent;
            const double whole = std::round(ratio);
            if (whole >= 1 && std::fabs(ratio - whole) <= 1e-9 * ratio)
                return {timescaleText(exponent), static_cast<std::uint64_t>(whole), false};
        }
        if (finest <= 2) {
            const double ratio = std::round(periodSeconds / std::pow(10.0, finest));
            if (ratio >= 1)
                return {timescaleText(finest), static_cast<std::uint64_t>(ratio), false};
        }
    }
    return {"1 ns", 1, true};
}

VcdExport vcdExportOf(int d)
{
    VcdExport what;
    what.direction = d;
    what.channels = displayOrderChannels(d);
    what.names = vcdWireNames(d, what.channels);
    what.periods = savedEntries(d);
    // The data text file's rule: a forming channel whose mask bit is 0 is not driven, with
    // the mask shown or not.
    what.withMask = d == DIR_FORMING;
    const DirectionData &dir = dirData[d];
    // Periods of known length only from the internal generator running freely.
    if (dir.clockSource == 1)
        what.untimed = "external clock";
    else if (dir.clockSource != 0)
        what.untimed = "clock source not known";
    else if (dir.stepRun != 0)
        what.untimed = "step run";
    what.period = what.untimed.empty() ? dir.period : 0.0;
    return what;
}

VcdWriter::~VcdWriter() = default;

bool VcdWriter::open(const std::string &nativePath)
{
    if (!out_.open(nativePath, "wbx"))
        return false;
    try {
        behind_ = std::make_unique<WriteBehind>(out_.file(), BUFFER_SIZE);
    } catch (const std::exception &) {
        return false; // no memory or no thread for it: nothing is written
    }
    used_ = 0;
    failed_ = false;
    return true;
}

bool VcdWriter::flush()
{
    if (used_ > 0 && !failed_ && !behind_->handOver(used_))
        failed_ = true;
    used_ = 0;
    return !failed_;
}

bool VcdWriter::put(const char *bytes, std::size_t size)
{
    if (used_ + size > BUFFER_SIZE && !flush())
        return false;
    if (size > BUFFER_SIZE)
        return !(failed_ = !behind_->finish() || !out_.write(bytes, size));
    std::memcpy(behind_->buffer() + used_, bytes, size);
    used_ += size;
    return true;
}

bool VcdWriter::write(const VcdExport &what, int every, const std::function<void()> &progress)
{
    if (!out_.file() || failed_)
        return false;
    const int periods = std::clamp(what.periods, 0, MAX_PERIODS);
    const VcdTimebase base = vcdTimebase(what.period, periods);

    std::string header = "$version KRU control panel $end\n";
    if (base.onePerPeriod)
        header += "$comment " +
                  (what.untimed.empty() ? std::string("period not known") : what.untimed) +
                  ": one time unit per period $end\n";
    header += "$timescale " + base.timescale + " $end\n";
    header += what.direction == DIR_REGISTRATION ? "$scope module registration $end\n"
                                                 : "$scope module forming $end\n";
    // The change line of each channel for each state (0, 1, "z"), packed into eight bytes,
    // so that a change is one store.
    std::uint64_t lines[CHANNELS][3] = {};
    unsigned char lengths[CHANNELS] = {};
    std::uint64_t exported = 0;
    const std::size_t wires = std::min<std::size_t>(what.channels.size(), CHANNELS);
    for (std::size_t i = 0; i < wires; ++i) {
        const int n = what.channels[i];
        const std::string code = vcdIdentifierCode(static_cast<int>(i));
        header += "$var wire 1 " + code + " " + what.names[i] + " $end\n";
        for (int state = 0; state < 3; ++state) {
            char text[8] = {};
            text[0] = "01z"[state];
            std::memcpy(text + 1, code.data(), code.size());
            text[code.size() + 1] = '\n';
            std::memcpy(&lines[n][state], text, sizeof text);
        }
        lengths[n] = static_cast<unsigned char>(code.size() + 2);
        exported |= std::uint64_t{1} << n;
    }
    std::size_t sameLength = wires > 0 ? lengths[what.channels[0]] : 0;
    for (std::size_t i = 0; i < wires; ++i)
        if (lengths[what.channels[i]] != sameLength)
            sameLength = 0;
    header += "$upscope $end\n$enddefinitions $end\n";
    if (!put(header.data(), header.size()))
        return false;

    const std::uint32_t *data = dirData[what.direction].data;
    // The time of the period as decimal digits, kept by adding the step, right-aligned
    // before the line end at TIME_END.
    constexpr int TIME_END = 32;
    char time[TIME_END + 32];
    std::memset(time, '0', sizeof time);
    time[TIME_END] = '\n';
    int first = TIME_END - 1;
    std::uint64_t pending = 0; // periods since the time was last brought up to date
    auto advance = [&](std::uint64_t periodsAhead) {
        std::uint64_t add = periodsAhead * base.unitsPerPeriod;
        unsigned carry = 0;
        for (int i = TIME_END - 1; add != 0 || carry != 0; --i) {
            const unsigned sum =
                static_cast<unsigned>(time[i] - '0') + static_cast<unsigned>(add % 10) + carry;
            add /= 10;
            carry = sum >= 10 ? 1 : 0;
            time[i] = static_cast<char>('0' + sum - 10 * carry);
            first = std::min(first, i);
        }
    };
    std::uint64_t lastValue = 0, lastUndriven = 0;
    for (int e = 0; e < periods; ++e) {
        std::uint64_t value = channelWord(data, e) & exported;
        std::uint64_t undriven = 0;
        if (what.withMask) {
            undriven = ~channelWord(formMask, e) & exported;
            value &= ~undriven;
        }
        if (used_ + PERIOD_ROOM > BUFFER_SIZE && !flush())
            return false;
        char *out = behind_->buffer() + used_;
        if (e == 0) {
            static constexpr char START[] = "#0\n$dumpvars\n";
            std::memcpy(out, START, sizeof START - 1);
            out += sizeof START - 1;
            for (std::size_t i = 0; i < wires; ++i) {
                const int n = what.channels[i];
                const unsigned state = static_cast<unsigned>((value >> n) & 1) |
                                       static_cast<unsigned>((undriven >> n) & 1) << 1;
                std::memcpy(out, &lines[n][state], 8);
                out += lengths[n];
            }
            std::memcpy(out, "$end\n", 5);
            out += 5;
        } else {
            ++pending;
            std::uint64_t changed = (value ^ lastValue) | (undriven ^ lastUndriven);
            if (changed != 0) {
                advance(pending);
                pending = 0;
                *out++ = '#';
                // A fixed-size copy (at most 20 digits and the line end), then only the
                // digits count.
                std::memcpy(out, time + first, 24);
                out += TIME_END + 1 - first;
                if (sameLength == 3 && !what.withMask)
                    out = emitChanges<false, 3>(out, changed, value, undriven, lines, lengths);
                else if (sameLength == 3)
                    out = emitChanges<true, 3>(out, changed, value, undriven, lines, lengths);
                else
                    out = emitChanges<true, 0>(out, changed, value, undriven, lines, lengths);
            }
        }
        used_ = static_cast<std::size_t>(out - behind_->buffer());
        lastValue = value;
        lastUndriven = undriven;
        if (every > 0 && e % every == 0 && progress)
            progress();
    }
    // The end of the last period, so that a reader knows how long the last values last.
    const std::string end =
        "#" + std::to_string(std::uint64_t(periods) * base.unitsPerPeriod) + "\n";
    return put(end.data(), end.size());
}

int VcdWriter::error() const
{
    return behind_ && behind_->error() != 0 ? behind_->error() : out_.error();
}

bool VcdWriter::commit()
{
    if (!out_.file())
        return false;
    const bool written = flush() && behind_->finish();
    const bool closed = out_.close();
    if (!written || !closed)
        return false;
    return out_.putInPlace();
}

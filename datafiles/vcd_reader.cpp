#include "datafiles/vcd_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "datafiles/channel_data.h"
#include "datafiles/data_text_file.h"
#include "datafiles/vcd_names.h"
#include "platform/file_messages.h"
#include "platform/file_reading.h"
#include "platform/printable_text.h"

namespace {

using u128 = unsigned __int128;

constexpr std::size_t READ_BUFFER = 1 << 20;
constexpr std::uint64_t COUNT_LIMIT = std::uint64_t{1} << 62;
constexpr int MAX_VAR_BITS = 1 << 16;
// The largest bound of a bit select: a bit index of a 32-bit number.
constexpr std::uint64_t MAX_BIT_INDEX = 0x7FFFFFFF;
constexpr long long MAX_WIRE_BITS = 1 << 22; // of all variables together

bool space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

constexpr bool logicDigit(char c)
{
    return c == '0' || c == '1' || c == 'x' || c == 'X' || c == 'z' || c == 'Z';
}

// Each character as a logic value: 0 none, else LOGIC_DIGIT with LOGIC_HIGH for "1" and
// LOGIC_DRIVEN for "0" and "1".
constexpr unsigned LOGIC_HIGH = 1, LOGIC_DRIVEN = 2, LOGIC_DIGIT = 4;
constexpr std::array<unsigned char, 256> LOGIC_VALUES = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c)
        if (logicDigit(static_cast<char>(c)))
            table[c] = static_cast<unsigned char>(LOGIC_DIGIT | (c == '1' ? LOGIC_HIGH : 0) |
                                                  (c == '0' || c == '1' ? LOGIC_DRIVEN : 0));
    return table;
}();

// Each character as the bits of a channel taking it: all ones where "1" sets the data bit
// and where "0" or "1" drives the channel, none elsewhere.
constexpr std::array<std::uint64_t, 256> valueMasks(unsigned value)
{
    std::array<std::uint64_t, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = (LOGIC_VALUES[c] & value) != 0 ? ~std::uint64_t{0} : 0;
    return table;
}
constexpr std::array<std::uint64_t, 256> HIGH_MASKS = valueMasks(LOGIC_HIGH);
constexpr std::array<std::uint64_t, 256> DRIVEN_MASKS = valueMasks(LOGIC_DRIVEN);

// The file as whitespace-separated tokens with their line numbers, read in blocks.
class Tokens {
public:
    ~Tokens()
    {
        if (file_)
            std::fclose(file_);
    }
    bool open(const std::string &path)
    {
        file_ = files::openRegularFile(path, &systemError_).release();
        if (!file_)
            return false;
        if (std::fseek(file_, 0, SEEK_END) == 0) {
            size_ = std::ftell(file_);
            std::fseek(file_, 0, SEEK_SET);
        }
        buffer_ = std::make_unique<char[]>(READ_BUFFER);
        return true;
    }
    // The next token, valid until the next call; false at the end or after a read error.
    bool next(std::string_view &token)
    {
        for (;;) {
            while (pos_ < end_ && space(buffer_[pos_])) {
                if (buffer_[pos_] == '\n')
                    ++line_;
                ++pos_;
            }
            if (pos_ < end_)
                break;
            if (!fill(0))
                return false;
        }
        tokenLine_ = line_;
        std::size_t at = pos_;
        for (;;) {
            while (at < end_ && !space(buffer_[at]))
                ++at;
            if (at < end_ || eof_ || error_)
                break;
            const std::size_t kept = at - pos_;
            if (kept >= READ_BUFFER / 2) {
                overlong_ = true;
                break;
            }
            fill(kept);
            at = kept;
            if (end_ == kept)
                break;
        }
        token = std::string_view(buffer_.get() + pos_, at - pos_);
        pos_ = at;
        return true;
    }
    // The unread bytes of the block, for a reader of the usual lines; consume() takes them
    // up to to, with the line ends among them.
    const char *cursor() const { return buffer_.get() + pos_; }
    const char *blockEnd() const { return buffer_.get() + end_; }
    void consume(const char *to, long long lineEnds)
    {
        pos_ = static_cast<std::size_t>(to - buffer_.get());
        line_ += lineEnds;
        tokenLine_ = line_;
    }
    long long line() const { return tokenLine_; }
    // The last line of the file (a line end closes a line, it starts none).
    long long lastLine() const { return std::max(1ll, line_ - (endsWithNewline_ ? 1 : 0)); }
    bool failed() const { return error_; }
    // The errno of a failed open or read; 0 when the system gave none.
    int systemError() const { return systemError_; }
    bool overlong() const { return overlong_; }
    double fraction() const { return size_ > 0 ? static_cast<double>(consumed_) / size_ : 1.0; }
    void onBlock(const std::function<void(double)> &progress) { progress_ = progress; }

private:
    // Keeps the last keep bytes at the start, reads more after them.
    bool fill(std::size_t keep)
    {
        if (keep > 0)
            std::memmove(buffer_.get(), buffer_.get() + pos_, keep);
        pos_ = 0;
        end_ = keep;
        if (eof_ || error_)
            return false;
        const std::size_t got = std::fread(buffer_.get() + keep, 1, READ_BUFFER - keep, file_);
        if (got < READ_BUFFER - keep) {
            eof_ = true;
            error_ = std::ferror(file_) != 0;
            if (error_)
                systemError_ = errno;
        }
        end_ += got;
        if (got > 0)
            endsWithNewline_ = buffer_[end_ - 1] == '\n';
        consumed_ += static_cast<long long>(got);
        if (progress_)
            progress_(fraction());
        return got > 0;
    }
    std::FILE *file_ = nullptr;
    std::unique_ptr<char[]> buffer_;
    std::size_t pos_ = 0, end_ = 0;
    long long line_ = 1, tokenLine_ = 1, size_ = 0, consumed_ = 0;
    bool eof_ = false, error_ = false, overlong_ = false, endsWithNewline_ = false;
    int systemError_ = 0;
    std::function<void(double)> progress_;
};

// Ties one bit of a signal, 0 being the least significant, to the channel that takes its value.
struct Target {
    int bit;
    int channel;
};

// The state behind one identifier code. Several variables may be declared with the same code; they
// share this entry, and targets gathers the channels of all of them.
struct Signal {
    int size = 1;
    bool ignored = false; // real and event variables carry no channel values
    std::vector<Target> targets;
    std::uint64_t onlyChannel = 0; // a one-bit wire's single channel, as its bit
    std::uint64_t lastChange = 0;
    bool dirty = false; // changed since the last sample
};

struct Var {
    int signal;
    std::string reference;
    // Bounds as declared: msb is the smaller one for an ascending range such as [0:7].
    long long msb, lsb;
    int size;
    bool indexed; // its bits are named reference[index]
};

// A bound of a bit select at the start of text as "%lld" reads it (blanks, a sign, digits;
// what follows is not looked at); false when there is none or it is beyond MAX_BIT_INDEX,
// so that no width or index computed from the bounds overflows.
bool bitIndex(std::string_view text, long long &value)
{
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    const char *begin = text.data() + at;
    std::uint64_t magnitude = 0;
    const auto [stop, problem] = std::from_chars(begin, text.data() + text.size(), magnitude);
    if (problem != std::errc() || stop == begin || magnitude > MAX_BIT_INDEX)
        return false;
    value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return true;
}

bool decimal(std::string_view text, std::uint64_t &value)
{
    if (text.empty())
        return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Tests for overflow before multiplying: 18446744073709551615 passes, while with a last
        // digit of 6 the limit drops to 1844674407370955160 and the number is refused. After a
        // failure value holds only the digits read so far.
        if (value > (~std::uint64_t{0} - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    return true;
}

// "1 ns", "10ps", "100 us": femtoseconds of the unit; 0 when malformed.
std::uint64_t timescaleUnit(const std::string &text)
{
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    const std::string number = text.substr(0, digits), unit = text.substr(digits);
    // Any other number makes the factor 0, so "20ns" comes out as malformed, while "10ps" gives 10
    // * 1000 = 10000. The text must come without spaces; definitions() joins the tokens for that.
    std::uint64_t factor = number == "1" ? 1 : number == "10" ? 10 : number == "100" ? 100 : 0;
    static const std::pair<const char *, std::uint64_t> UNITS[] = {
        {"s", 1000000000000000ull}, {"ms", 1000000000000ull}, {"us", 1000000000ull},
        {"ns", 1000000ull},         {"ps", 1000ull},          {"fs", 1ull}};
    for (const auto &[name, femtoseconds] : UNITS)
        if (unit == name)
            return factor * femtoseconds;
    return 0;
}

std::array<int, 256> filledWith(int value)
{
    // Brace initialisation with one value would set only the first entry and leave zeros, which
    // are valid signal indices.
    std::array<int, 256> table;
    table.fill(value);
    return table;
}

std::uint64_t saturate(u128 value)
{
    return value > COUNT_LIMIT ? COUNT_LIMIT : static_cast<std::uint64_t>(value);
}

class Import {
public:
    Import(const std::vector<int> &channels, double periodSeconds, VcdPeriodSink *sink)
        : channels_(channels), periodSeconds_(periodSeconds), sink_(sink)
    {
    }

    VcdImportResult run(const std::string &path, const std::function<void(double)> &progress)
    {
        if (!tokens_.open(path))
            return fail(VcdReadStatus::OpenFailed, 0, {});
        tokens_.onBlock(progress);
        if (!definitions() || !choosePeriod())
            return result_;
        if (sink_) {
            sink_->wires(result_);
        } else {
            // Room for a full image at once (untouched until used): no copy as it grows.
            sampleData_.reserve(MAX_PERIODS);
            sampleMask_.reserve(MAX_PERIODS);
        }
        if (!values())
            return result_;
        if (tokens_.failed())
            return fail(VcdReadStatus::ReadFailed, 0, {});
        if (!sink_)
            commit();
        return result_;
    }

private:
    VcdImportResult &fail(VcdReadStatus status, long long line, std::string_view token)
    {
        result_.status = status;
        result_.line = line;
        result_.token = std::string(token.substr(0, 40));
        if (status == VcdReadStatus::OpenFailed || status == VcdReadStatus::ReadFailed)
            result_.error = tokens_.systemError();
        return result_;
    }

    // Tokens up to "$end"; false when the file ends first.
    bool untilEnd(std::vector<std::string> *into)
    {
        std::string_view token;
        while (tokens_.next(token)) {
            if (token == "$end")
                return true;
            // The cap bounds the memory for a section without $end, yet keeps enough fields for
            // variable() to notice that there are more than five.
            if (into && into->size() < 16)
                into->emplace_back(token);
        }
        return false;
    }

    bool definitions()
    {
        std::string_view token;
        for (;;) {
            if (!tokens_.next(token)) {
                if (tokens_.failed())
                    return fail(VcdReadStatus::ReadFailed, 0, {}), false;
                return fail(VcdReadStatus::NoEndDefinitions, tokens_.lastLine(), {}), false;
            }
            // Noted before the section is read, since untilEnd moves on to later lines and the
            // message should name the line where the section starts.
            const long long line = tokens_.line();
            if (token == "$enddefinitions") {
                if (!untilEnd(nullptr))
                    return fail(VcdReadStatus::NoEndDefinitions, tokens_.lastLine(), {}), false;
                break;
            }
            if (token == "$var") {
                std::vector<std::string> fields;
                // A declaration the file ends in counts as a bad $var, not as a missing
                // $enddefinitions.
                if (!untilEnd(&fields) || !variable(fields))
                    return fail(VcdReadStatus::BadVar, line, "$var"), false;
            } else if (token == "$timescale") {
                std::vector<std::string> fields;
                std::string text;
                const bool closed = untilEnd(&fields);
                // Joined without spaces, so "1 ns" and "1ns" read the same.
                for (const std::string &field : fields)
                    text += field;
                unit_ = timescaleUnit(text);
                if (!closed || unit_ == 0)
                    return fail(VcdReadStatus::BadTimescale, line, text), false;
            } else if (!token.empty() && token[0] == '$') {
                // Other sections, $scope among them, are skipped whole. Scope names therefore take
                // no part in matching wires to channels.
                if (!untilEnd(nullptr))
                    return fail(VcdReadStatus::NoEndDefinitions, tokens_.lastLine(), {}), false;
            } else {
                return fail(VcdReadStatus::Unexpected, line, token), false;
            }
        }
        // Real, event and string variables are not listed in vars_, so a file that declares
        // nothing else ends here too.
        if (vars_.empty())
            return fail(VcdReadStatus::NoWires, tokens_.line(), {}), false;
        assignChannels();
        return true;
    }

    // type size code reference [bit select]
    bool variable(const std::vector<std::string> &fields)
    {
        if (fields.size() < 4 || fields.size() > 5)
            return false;
        std::uint64_t size = 0;
        if (!decimal(fields[1], size) || size < 1 || size > MAX_VAR_BITS)
            return false;
        const std::string &type = fields[0], &code = fields[2];
        std::string reference = fields[3];
        if (type[0] == '$' || reference[0] == '$')
            return false;
        const bool ignored =
            type == "real" || type == "realtime" || type == "event" || type == "string";
        long long msb = static_cast<long long>(size) - 1, lsb = 0;
        std::string select = fields.size() == 5 ? fields[4] : std::string();
        if (select.empty()) {
            const std::size_t open = reference.find('[');
            if (open != std::string::npos && open > 0 && reference.back() == ']') {
                select = reference.substr(open);
                reference.resize(open);
            }
        }
        if (!select.empty()) {
            if (select.size() < 3 || select.front() != '[' || select.back() != ']')
                return false;
            const std::string inside = select.substr(1, select.size() - 2);
            const std::size_t colon = inside.find(':');
            long long first = 0, second = 0;
            if (!bitIndex(inside, first))
                return false;
            second = first;
            if (colon != std::string::npos &&
                !bitIndex(std::string_view(inside).substr(colon + 1), second))
                return false;
            const long long width = (first > second ? first - second : second - first) + 1;
            if (colon == std::string::npos && size == 1) {
                reference += select; // one bit of a vector: "data[3]"
            } else if (width == static_cast<long long>(size)) {
                msb = first;
                lsb = second;
            }
        }
        int signal;
        const auto found = signals_.find(code);
        if (found == signals_.end()) {
            signal = static_cast<int>(signalList_.size());
            signalList_.push_back({static_cast<int>(size), ignored, {}, 0, false});
            signals_.emplace(code, signal);
            if (code.size() == 1)
                oneCharacter_[static_cast<unsigned char>(code[0])] = signal;
        } else {
            signal = found->second;
            if (signalList_[signal].size != static_cast<int>(size))
                return false; // one code, two widths
        }
        if (ignored)
            return true;
        if (totalBits_ + size > MAX_WIRE_BITS)
            return false; // more wires than any import could take
        totalBits_ += size;
        const bool indexed =
            size > 1 || (fields.size() == 5 && select.find(':') != std::string::npos);
        vars_.push_back({signal, reference, msb, lsb, static_cast<int>(size), indexed});
        return true;
    }

    // The name of bit i (0 the least significant) of a variable.
    static std::string wireName(const Var &var, int i)
    {
        if (!var.indexed)
            return var.reference;
        // Counts from lsb towards msb: bit 0 is index 0 in [7:0] and index 7 in [0:7].
        const long long index = var.msb >= var.lsb ? var.lsb + i : var.lsb - i;
        return var.reference + "[" + std::to_string(index) + "]";
    }

    // Walks the wires in file order (each variable's bits as its declaration reads them,
    // left to right) while visit returns true.
    template <typename Visit> void eachWire(Visit visit) const
    {
        // w numbers every bit of every variable. The by-name pass in assignChannels counts the
        // same way, so its wire numbers can be compared with these.
        long long w = 0;
        for (const Var &var : vars_)
            for (int i = var.size - 1; i >= 0; --i, ++w)
                if (!visit(w, var, i))
                    return;
    }

    void assignChannels()
    {
        const std::vector<std::string> exported = vcdWireNames(DIR_FORMING, channels_);
        std::unordered_map<std::string, std::size_t> byName;
        for (std::size_t i = 0; i < channels_.size(); ++i) {
            const char *own = dirData[DIR_FORMING].channelName[channels_[i]];
            byName.emplace(std::string(own, strnlen(own, CHANNEL_NAME_SIZE)), i);
            byName.emplace(exported[i], i);
        }
        // The references before "[" of the channel names, so that only a vector that may
        // hold a channel's name has its bits named.
        std::unordered_map<std::string, int> vectorNames;
        for (const auto &[name, ignored] : byName) {
            const std::size_t open = name.find('[');
            if (open != std::string::npos && name.back() == ']')
                vectorNames.emplace(name.substr(0, open), 0);
        }
        std::vector<bool> taken(channels_.size(), false);
        struct Assigned {
            long long wire;
            int channel;
            std::string name;
            int signal, bit;
        };
        std::vector<Assigned> assigned;
        long long w = 0;
        for (const Var &var : vars_) {
            if (assigned.size() == channels_.size())
                break;
            if (var.indexed && vectorNames.count(var.reference) == 0) {
                w += var.size;
                continue;
            }
            for (int i = var.size - 1; i >= 0; --i, ++w) {
                const std::string name = wireName(var, i);
                const auto found = byName.find(name);
                if (found != byName.end() && !taken[found->second]) {
                    taken[found->second] = true;
                    assigned.push_back({w, channels_[found->second], name, var.signal, i});
                    ++result_.matchedByName;
                }
            }
        }
        std::vector<long long> byNameWires;
        for (const Assigned &a : assigned)
            byNameWires.push_back(a.wire);
        std::size_t next = 0;
        eachWire([&](long long w, const Var &var, int i) {
            if (std::find(byNameWires.begin(), byNameWires.end(), w) != byNameWires.end())
                return true;
            while (next < channels_.size() && taken[next])
                ++next;
            if (next == channels_.size())
                return false;
            taken[next] = true;
            assigned.push_back({w, channels_[next], wireName(var, i), var.signal, i});
            return true;
        });
        std::sort(assigned.begin(), assigned.end(),
                  [](const Assigned &x, const Assigned &y) { return x.wire < y.wire; });
        for (const Assigned &a : assigned) {
            result_.wires.push_back(a.name);
            result_.wireChannel.push_back(a.channel);
            signalList_[a.signal].targets.push_back({a.bit, a.channel});
            mapped_ |= std::uint64_t{1} << a.channel;
        }
        for (Signal &signal : signalList_)
            if (signal.size == 1 && signal.targets.size() == 1)
                signal.onlyChannel = std::uint64_t{1} << signal.targets[0].channel;
        for (int code = 0; code < 256; ++code)
            if (oneCharacter_[code] >= 0)
                onlyChannel_[code] = signalList_[oneCharacter_[code]].onlyChannel;
    }

    bool choosePeriod()
    {
        // Without a given period, one time unit of the file becomes one period.
        if (periodSeconds_ <= 0) {
            period_ = unit_;
            return true;
        }
        // Written as a negation so that NaN, which fails every comparison, is refused as well. The
        // bound of 1e4 s is 1e19 fs, which still fits 64 bits.
        if (!(periodSeconds_ <= 1e4))
            return fail(VcdReadStatus::BadPeriod, 0, {}), false;
        // Adding 0.5 rounds to the nearest femtosecond: 12.5 ns gives 12500000. A period below
        // half a femtosecond would become 0 and is refused, since period_ is a divisor.
        const double femtoseconds = periodSeconds_ * 1e15 + 0.5;
        if (femtoseconds < 1)
            return fail(VcdReadStatus::BadPeriod, 0, {}), false;
        period_ = static_cast<std::uint64_t>(femtoseconds);
        return true;
    }

    // Samples whose time lies before time t; the usual timestamp, in the next sample, without
    // a division.
    std::uint64_t samplesBefore(std::uint64_t t) const
    {
        const u128 at = u128{t} * unit_;
        if (at > u128{samples_} * period_ && at <= u128{samples_ + 1} * period_)
            return samples_ + 1;
        return saturate((at + period_ - 1) / period_);
    }

    // Time moves on to t: the samples before it take the values as they stand.
    void advanceTo(std::uint64_t t)
    {
        const std::uint64_t count = samplesBefore(t);
        if (count > samples_) {
            sampleUntil(count);
        } else {
            dirtyBefore_ |= dirtyNow_;
            dirtyNow_ = 0;
        }
        time_ = t;
        changesNow_ = false;
    }

    void sampleUntil(std::uint64_t count)
    {
        if (count <= samples_)
            return;
        for (const int s : dirtyList_)
            signalList_[s].dirty = false;
        dirtyList_.clear();
        dirtyBefore_ = dirtyNow_ = 0;
        const std::uint64_t stored = std::min<std::uint64_t>(count, MAX_PERIODS);
        for (std::uint64_t k = samples_; k < stored; ++k) {
            sampleData_.push_back(data_);
            sampleMask_.push_back(mask_);
        }
        samples_ = count;
    }

    // The signal of an identifier code, -1 for none; one-character codes (the usual ones)
    // straight from a table.
    int signalOf(std::string_view code) const
    {
        if (code.size() == 1)
            return oneCharacter_[static_cast<unsigned char>(code[0])];
        const auto found = signals_.find(std::string(code));
        return found == signals_.end() ? -1 : found->second;
    }

    // The channels of bits take the logic value c, without branches on it: in a capture the
    // values follow no pattern to predict.
    void setChannels(std::uint64_t bits, char c)
    {
        // Subtracting true from 0 gives all ones, subtracting false gives 0. '0' and '1' set the
        // mask bits and only '1' sets data bits; x and z clear both, which reads as not driven.
        const std::uint64_t driven = bits & (std::uint64_t{0} - ((c == '0') | (c == '1')));
        const std::uint64_t high = bits & (std::uint64_t{0} - (c == '1'));
        mask_ = (mask_ & ~bits) | driven;
        data_ = (data_ & ~bits) | high;
    }

    // A change of the wire that alone drives the channel of bit. Such wires keep what they
    // changed since the last sample as channel bits: dirtyNow_ at this time, dirtyBefore_ at
    // an earlier one (a change of that wire now loses the earlier one).
    void changeChannel(std::uint64_t bit, char c)
    {
        ++changes_;
        changesNow_ = true;
        result_.lostChanges += (dirtyBefore_ & bit) != 0;
        dirtyBefore_ &= ~bit;
        dirtyNow_ |= bit;
        setChannels(bit, c);
    }

    // The wires changed since the last sample.
    long long dirtyWires() const
    {
        return static_cast<long long>(dirtyList_.size()) + std::popcount(dirtyBefore_ | dirtyNow_);
    }

    bool apply(int s, std::string_view digits)
    {
        Signal &signal = signalList_[s];
        if (signal.onlyChannel != 0) {
            changeChannel(signal.onlyChannel, digits.back());
            return true;
        }
        ++changes_;
        changesNow_ = true;
        if (signal.ignored || signal.targets.empty())
            return true;
        if (signal.dirty && signal.lastChange != time_)
            ++result_.lostChanges;
        if (!signal.dirty)
            dirtyList_.push_back(s);
        signal.dirty = true;
        signal.lastChange = time_;
        const char first = digits[0];
        const char extend = first == '0' || first == '1' ? '0' : first;
        const std::size_t length = digits.size();
        for (const Target &target : signal.targets) {
            const std::size_t bit = static_cast<std::size_t>(target.bit);
            const char c = bit < length ? digits[length - 1 - bit] : extend;
            setChannels(std::uint64_t{1} << target.channel, c);
        }
        return true;
    }

    // The usual lines of a dump straight from the block: a one-character scalar change ("1!")
    // or a timestamp ("#30") on a line of its own. Stops before anything else, a fault
    // included, and near the end of the block, for the token reader.
    void usualLines()
    {
        // Room for the longest usual line: a timestamp of 19 digits between line ends.
        constexpr std::ptrdiff_t ROOM = 24;
        const char *at = tokens_.cursor();
        const char *const last = tokens_.blockEnd() - ROOM;
        long long changes = 0, counted = 0, timestamps = 0;
        // The values in registers between the timestamps, and the channels changed since
        // then; what that loses is counted at the next timestamp.
        std::uint64_t data = data_, mask = mask_, changed = 0;
        const auto store = [&] {
            data_ = data;
            mask_ = mask;
            result_.lostChanges += std::popcount(dirtyBefore_ & changed);
            dirtyBefore_ &= ~changed;
            dirtyNow_ |= changed;
            changed = 0;
            if (changes > counted)
                changesNow_ = true;
            changes_ += changes - counted;
            counted = changes;
        };
        const auto load = [&] {
            data = data_;
            mask = mask_;
        };
        while (at <= last && at[0] == '\n') {
            // A change of a wire that alone drives its channel, the usual kind, without a
            // branch on its value.
            for (;;) {
                const auto c = static_cast<unsigned char>(at[1]);
                const std::uint64_t bit = onlyChannel_[static_cast<unsigned char>(at[2])];
                if (((bit != 0) & (LOGIC_VALUES[c] != 0) & (at[3] == '\n')) == 0)
                    break;
                data = (data & ~bit) | (bit & HIGH_MASKS[c]);
                mask = (mask & ~bit) | (bit & DRIVEN_MASKS[c]);
                changed |= bit;
                ++changes;
                at += 3;
                if (at > last)
                    break;
            }
            if (at > last)
                break;
            const char c = at[1];
            if (c == '#') {
                const char *digit = at + 2, *const first = digit;
                std::uint64_t t = 0;
                while (digit < first + 19 && *digit >= '0' && *digit <= '9')
                    t = t * 10 + static_cast<std::uint64_t>(*digit++ - '0');
                if (digit == first || !space(*digit) || t < time_)
                    break;
                if (t > time_) {
                    store();
                    advanceTo(t);
                    load();
                }
                at = digit;
            } else {
                const int signal = oneCharacter_[static_cast<unsigned char>(at[2])];
                if (LOGIC_VALUES[static_cast<unsigned char>(c)] == 0 || space(at[2]) ||
                    !space(at[3]) || signal < 0)
                    break;
                store();
                apply(signal, std::string_view(at + 1, 1));
                load();
                at += 3;
            }
            ++timestamps; // or another line read here
        }
        const long long lineEnds = changes + timestamps;
        store();
        tokens_.consume(at, lineEnds);
    }

    bool values()
    {
        std::string_view token;
        for (;;) {
            usualLines();
            if (sampleData_.size() - delivered_ >= DELIVERY)
                deliver();
            if (!tokens_.next(token))
                break;
            const long long line = tokens_.line();
            if (tokens_.overlong())
                return fail(VcdReadStatus::BadValue, line, token), false;
            const char c = token[0];
            if (c == '#') {
                std::uint64_t t = 0;
                if (!decimal(token.substr(1), t))
                    return fail(VcdReadStatus::BadTimestamp, line, token), false;
                if (t < time_)
                    return fail(VcdReadStatus::TimeBackwards, line, token), false;
                if (t > time_)
                    advanceTo(t);
            } else if (c == '$') {
                if (token == "$comment" && !untilEnd(nullptr))
                    break;
                // $dumpvars, $dumpall, $dumpon, $dumpoff and their $end: the values inside
                // are changes like any other.
            } else if (logicDigit(c)) {
                if (token.size() < 2)
                    return fail(VcdReadStatus::BadValue, line, token), false;
                const int signal = signalOf(token.substr(1));
                if (signal < 0)
                    return fail(VcdReadStatus::UnknownIdentifier, line, token.substr(1)), false;
                apply(signal, token.substr(0, 1));
            } else if (c == 'b' || c == 'B' || c == 'r' || c == 'R') {
                const std::string whole(token), value = whole.substr(1);
                const bool vector = c == 'b' || c == 'B';
                if (value.empty() ||
                    (vector && !std::all_of(value.begin(), value.end(), logicDigit)))
                    return fail(VcdReadStatus::BadValue, line, token), false;
                std::string_view code;
                if (!tokens_.next(code))
                    return fail(VcdReadStatus::BadValue, line, whole), false;
                const int signal = signalOf(code);
                if (signal < 0)
                    return fail(VcdReadStatus::UnknownIdentifier, tokens_.line(), code), false;
                if (vector)
                    apply(signal, value);
                else
                    ++changes_;
            } else {
                return fail(VcdReadStatus::BadValue, line, token), false;
            }
        }
        if (tokens_.failed())
            return fail(VcdReadStatus::ReadFailed, 0, {}), false;
        if (changes_ == 0)
            return fail(VcdReadStatus::NoValues, tokens_.lastLine(), {}), false;
        // A last timestamp with changes ends the dump at its sample; one without marks the
        // end of the last period.
        if (changesNow_) {
            const u128 at = u128{time_} * unit_;
            sampleUntil(saturate(at / period_ + 1));
            if (at % period_ != 0)
                result_.lostChanges += dirtyWires();
        } else {
            result_.lostChanges += dirtyWires();
        }
        deliver();
        result_.periods = static_cast<long long>(samples_);
        if (samples_ > static_cast<std::uint64_t>(MAX_PERIODS))
            return fail(VcdReadStatus::TooManyPeriods, 0, {}), false;
        return true;
    }

    // The periods taken since the last delivery to the sink, as the image takes them. The
    // sink takes them instead of the image: once given, they are let go, and the same
    // memory holds the next ones.
    static constexpr std::size_t DELIVERY = 4096;
    void deliver()
    {
        if (!sink_)
            return;
        std::uint64_t data[DELIVERY], driven[DELIVERY];
        while (delivered_ < sampleData_.size()) {
            const std::size_t count = std::min(DELIVERY, sampleData_.size() - delivered_);
            for (std::size_t k = 0; k < count; ++k) {
                driven[k] = sampleMask_[delivered_ + k] & mapped_;
                data[k] = sampleData_[delivered_ + k] & driven[k];
            }
            sink_->periods(data, driven, count);
            delivered_ += count;
        }
        sampleData_.clear();
        sampleMask_.clear();
        delivered_ = 0;
    }

    // Merges the samples into the forming words. In each entry the mapped channels are replaced
    // and the others keep their bits; entries after the last sample are left alone.
    void commit()
    {
        std::uint32_t *data = dirData[DIR_FORMING].data;
        const std::uint64_t keep = ~mapped_;
        for (std::size_t e = 0; e < sampleData_.size(); ++e) {
            const std::uint64_t driven = sampleMask_[e] & mapped_;
            const std::uint64_t value = sampleData_[e] & driven;
            // Two 32-bit words make one entry, the lower channels first; the writes below split it
            // the same way.
            const std::uint64_t oldData =
                std::uint64_t{data[2 * e]} | std::uint64_t{data[2 * e + 1]} << 32;
            const std::uint64_t oldMask =
                std::uint64_t{formMask[2 * e]} | std::uint64_t{formMask[2 * e + 1]} << 32;
            const std::uint64_t newData = (oldData & keep) | value;
            const std::uint64_t newMask = (oldMask & keep) | driven;
            data[2 * e] = static_cast<std::uint32_t>(newData);
            data[2 * e + 1] = static_cast<std::uint32_t>(newData >> 32);
            formMask[2 * e] = static_cast<std::uint32_t>(newMask);
            formMask[2 * e + 1] = static_cast<std::uint32_t>(newMask >> 32);
        }
    }

    const std::vector<int> &channels_;
    double periodSeconds_;
    VcdPeriodSink *sink_;
    std::size_t delivered_ = 0; // periods given to the sink
    Tokens tokens_;
    VcdImportResult result_;
    std::unordered_map<std::string, int> signals_;
    std::array<int, 256> oneCharacter_ = filledWith(-1);
    std::array<std::uint64_t, 256> onlyChannel_{}; // of each one-character code's signal
    std::vector<Signal> signalList_;
    std::vector<Var> vars_;
    long long totalBits_ = 0;
    std::vector<int> dirtyList_;
    std::vector<std::uint64_t> sampleData_, sampleMask_;
    std::uint64_t mapped_ = 0, data_ = 0, mask_ = 0;
    std::uint64_t dirtyBefore_ = 0, dirtyNow_ = 0;
    std::uint64_t unit_ = 1000000; // 1 ns unless the file says otherwise
    std::uint64_t period_ = 1;
    std::uint64_t time_ = 0, samples_ = 0;
    long long changes_ = 0;
    bool changesNow_ = false;
};

// The number always comes before the token, so a pattern must use %lld first and %s after it; a
// pattern with %lld alone ignores the token. Longer text is cut to 255 bytes.
std::string format(const char *pattern, long long number, const std::string &token = {})
{
    char text[256];
    std::snprintf(text, sizeof text, pattern, number, files::printableText(token).c_str());
    return text;
}

} // namespace

VcdImportResult ImportVcd(const std::string &nativePath, const std::vector<int> &channels,
                          double periodSeconds, const std::function<void(double)> &progress,
                          VcdPeriodSink *sink)
{
    Import import(channels, periodSeconds, sink);
    return import.run(nativePath, progress);
}

std::string vcdMessage(const VcdImportResult &r)
{
    switch (r.status) {
    case VcdReadStatus::Ok:
        return r.lostChanges > 0
                   ? format("Изменения сигналов между отсчётами периода потеряны: %lld",
                            r.lostChanges)
                   : std::string();
    case VcdReadStatus::OpenFailed:
        return fileStatusText(FileStatus::OpenFailed);
    case VcdReadStatus::ReadFailed:
        return fileStatusText(FileStatus::ReadFailed);
    case VcdReadStatus::NoWires:
        return "В файле VCD нет ни одного сигнала";
    case VcdReadStatus::BadVar:
        return format("Строка %lld: неверное описание сигнала $var", r.line);
    case VcdReadStatus::Unexpected:
        return format("Строка %lld: неожиданное «%s» в описании сигналов", r.line, r.token);
    case VcdReadStatus::NoEndDefinitions:
        return format("Строка %lld: файл VCD кончился без $enddefinitions", r.line);
    case VcdReadStatus::BadTimescale:
        return format("Строка %lld: неверный $timescale «%s»", r.line, r.token);
    case VcdReadStatus::BadTimestamp:
        return format("Строка %lld: неверная отметка времени «%s»", r.line, r.token);
    case VcdReadStatus::TimeBackwards:
        return format("Строка %lld: время идёт назад («%s»)", r.line, r.token);
    case VcdReadStatus::UnknownIdentifier:
        return format("Строка %lld: неизвестный идентификатор сигнала «%s»", r.line, r.token);
    case VcdReadStatus::BadValue:
        return format("Строка %lld: неверное значение «%s»", r.line, r.token);
    case VcdReadStatus::NoValues:
        return "В файле VCD нет ни одного значения сигналов";
    case VcdReadStatus::TooManyPeriods:
        return format("В файле VCD %lld периодов, ОЗУ формирователя вмещает 2097152", r.periods);
    case VcdReadStatus::BadPeriod:
        return "Неверный период формирователя";
    }
    return {};
}

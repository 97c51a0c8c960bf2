/*
 * Turns a finished fail log into JSON or CSV text and sends it to a callback, a string or a file.
 * The header and summary are built once as a JSON tree that both formats draw on, while the
 * records, which can be very many, are formatted straight into the target's buffer. Output fills
 * that buffer and hands it over when it is full; a refusal is remembered and comes back as false
 * from finish. A file is written under a replacing file and put in place only if every step
 * succeeded.
 */
#include "datafiles/fail_log_writer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>

#include <nlohmann/json.hpp>

#include "datafiles/write_behind.h"
#include "platform/replacing_file.h"

namespace {

using Json = nlohmann::ordered_json;

Json timingJson(const DirectionTiming &timing)
{
    // Made an array explicitly: a default Json is null, and a direction without packets should
    // read [].
    Json packets = Json::array();
    for (const auto &[periods, cycles] : timing.packets)
        packets.push_back({{"periods", periods}, {"cycles", cycles}});
    return {{"period", timing.period}, {"packets", packets}};
}

// Rows are 0-based in the log and 1-based in the file; the -1 that stands for no row becomes null.
Json rowOrNull(std::int64_t row)
{
    return row < 0 ? Json(nullptr) : Json(row + 1);
}

// Everything but the records, in the order the file gives it.
Json headerAndSummary(const FailLog &log)
{
    const FailLogHeader &h = log.header;
    const FailLogOptions &o = log.options;
    Json pairs = Json::array();
    for (const ChannelPair &p : o.pairs)
        pairs.push_back({{"forming", p.forming + 1}, {"registration", p.registration + 1}});
    // The start row is already 1-based and goes out as it is, unlike the channels, which get 1
    // added. An empty module resource and a negative limit both become null.
    Json header = {
        {"dateTime", h.dateTime},
        {"programVersion", h.programVersion},
        {"module", h.moduleResource.empty()
                       ? Json(nullptr)
                       : Json{{"resource", h.moduleResource}, {"revision", h.moduleRevision}}},
        {"configurationSha256", h.configurationSha256},
        {"forming", timingJson(h.forming)},
        {"registration", timingJson(h.registration)},
        {"firstRow", o.start},
        {"rows", o.count},
        {"pairs", pairs},
        {"delay", o.delay},
        {"fold", o.fold},
        {"context", o.context},
        {"limit", o.limit < 0 ? Json(nullptr) : Json(o.limit)},
        {"written", RecordsWrittenText(log)},
    };
    Json perPair = Json::array();
    for (const PairFails &p : log.pairs)
        perPair.push_back({{"forming", p.pair.forming + 1},
                           {"registration", p.pair.registration + 1},
                           {"fails", p.fails},
                           {"firstFailingRow", rowOrNull(p.firstRow)}});
    // The keys keep this order because the type is ordered. writeJson adds the records after the
    // last of them, and writeCsv looks several up by name, so a renamed key must be changed there
    // too.
    return {
        {"format", FAIL_LOG_FORMAT},
        {"formatVersion", FAIL_LOG_FORMAT_VERSION},
        {"header", header},
        {"verdict", log.passed() ? VERDICT_PASS : VERDICT_FAIL},
        {"periodsCompared", log.periodsCompared},
        {"fails", log.fails},
        {"failingPeriods", log.failingPeriods},
        {"firstFailingRow", rowOrNull(log.firstFailingRow)},
        {"failRecords", log.failRecords},
        {"failRecordsWritten", log.failRecordsKept},
        {"pairs", perPair},
    };
}

// Where the text goes: a buffer to fill and, once it is full or the text ends, the bytes put
// into it handed on; buffer() is then the next one to fill (after a refusal, one whose bytes
// go nowhere).
class TextTarget {
public:
    virtual ~TextTarget() = default;
    virtual char *buffer() = 0;
    virtual std::size_t size() const = 0;
    virtual bool handOver(std::size_t used) = 0;
};

// The text handed to a sink in pieces of a buffer of its own.
class SinkTarget : public TextTarget {
public:
    // Only a reference to the sink is kept, so the sink must outlive the target.
    explicit SinkTarget(const std::function<bool(std::string_view)> &sink)
        : sink_(sink), buffer_(std::make_unique<char[]>(CHUNK))
    {
    }
    char *buffer() override { return buffer_.get(); }
    std::size_t size() const override { return CHUNK; }
    // The sink sees a view of the buffer, which is filled again after the call; it must copy what
    // it wants to keep.
    bool handOver(std::size_t used) override { return sink_({buffer_.get(), used}); }

private:
    static constexpr std::size_t CHUNK = 1 << 20;
    const std::function<bool(std::string_view)> &sink_;
    std::unique_ptr<char[]> buffer_;
};

// The text written to a file by the write-behind thread, straight from its buffers.
class FileTarget : public TextTarget {
public:
    explicit FileTarget(WriteBehind &behind) : behind_(behind) {}
    char *buffer() override { return behind_.buffer(); }
    std::size_t size() const override { return behind_.size(); }
    bool handOver(std::size_t used) override { return behind_.handOver(used); }

private:
    WriteBehind &behind_;
};

// Puts the text straight into the target's buffers.
class Output {
public:
    explicit Output(TextTarget &target)
        : target_(target), at_(target.buffer()), end_(at_ + target.size())
    {
    }
    Output &operator<<(std::string_view text)
    {
        // Text longer than the free space is split: with 10 bytes free and 25 to write, 10 fill
        // the buffer, it is handed over, and 15 open the next. Text that fits exactly stays until
        // something more needs room.
        while (text.size() > static_cast<std::size_t>(end_ - at_)) {
            const std::size_t part = static_cast<std::size_t>(end_ - at_);
            std::memcpy(at_, text.data(), part);
            at_ = end_;
            text.remove_prefix(part);
            spill();
        }
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
        return *this;
    }
    Output &operator<<(std::int64_t n)
    {
        // The longest 64-bit number takes 20 characters with its sign, so to_chars cannot run out
        // of space.
        room(24);
        at_ = std::to_chars(at_, end_, n).ptr;
        return *this;
    }
    // The first `count` bits of `bits` as "0" and "1", bit 0 first.
    Output &bits(std::uint64_t bits, std::size_t count)
    {
        // For each byte value its eight characters, lowest bit first: 6 gives "01100000". Built
        // once, on first use.
        static const auto table = [] {
            std::array<std::array<char, 8>, 256> t{};
            for (int v = 0; v < 256; ++v)
                for (int b = 0; b < 8; ++b)
                    t[v][b] = static_cast<char>('0' + (v >> b & 1));
            return t;
        }();
        // Whole groups of eight are copied, so the room is rounded up while the position moves by
        // count alone. For 10 bits 16 bytes are written and the last 6 are overwritten by the text
        // that follows. The count must not exceed 64, the bits of the word.
        room((count + 7) / 8 * 8);
        for (std::size_t k = 0; k < count; k += 8)
            std::memcpy(at_ + k, table[bits >> k & 0xFF].data(), 8);
        at_ += count;
        return *this;
    }
    // Hands over the partly filled last buffer, without which the end of the text would be lost.
    // It must be the last call on an Output, since end_ is not moved to the next buffer.
    bool finish()
    {
        const std::size_t used = static_cast<std::size_t>(at_ - target_.buffer());
        ok_ = ok_ && (used == 0 || target_.handOver(used));
        at_ = target_.buffer();
        return ok_;
    }

private:
    // At least that many bytes free in the buffer.
    void room(std::size_t bytes)
    {
        if (static_cast<std::size_t>(end_ - at_) < bytes)
            spill();
    }
    void spill()
    {
        // After a refusal nothing more is handed over, and the text that still comes is
        // overwritten in the buffer. Position and end are both read again because the target may
        // give a different buffer each time.
        ok_ = ok_ && target_.handOver(static_cast<std::size_t>(at_ - target_.buffer()));
        at_ = target_.buffer();
        end_ = at_ + target_.size();
    }
    TextTarget &target_;
    char *at_, *end_;
    bool ok_ = true;
};

const char *kindName(RecordKind kind)
{
    return kind == RecordKind::Fail ? "fail" : "context";
}

bool writeJson(const FailLog &log, Output &out)
{
    // Bytes that are not valid UTF-8 are replaced; the default handler would throw on them.
    std::string head = headerAndSummary(log).dump(2, ' ', false, Json::error_handler_t::replace);
    // The object is reopened by cutting its closing brace and the white space before it, so that
    // the records can be streamed as its last member instead of being held in the tree.
    head.pop_back(); // the closing brace: the records follow
    while (!head.empty() && (head.back() == '\n' || head.back() == ' '))
        head.pop_back();
    out << head << ",\n  \"records\": [";
    const std::size_t n = log.options.pairs.size();
    bool first = true;
    for (const FailRecord &r : log.records) {
        out << (first ? "\n    {\"kind\": \"" : ",\n    {\"kind\": \"") << kindName(r.kind)
            << "\", \"row\": " << r.row + 1 << ", \"formingPeriod\": " << r.entry + 1
            << ", \"packet\": " << std::int64_t{r.packet} << ", \"period\": " << r.period
            << ", \"cycle\": " << r.cycle << ", \"count\": " << r.count << ", \"expected\": \"";
        out.bits(r.expected, n) << "\", \"actual\": \"";
        out.bits(r.actual, n) << "\", \"mask\": \"";
        out.bits(r.mask, n) << "\", \"xor\": \"";
        // The xor is taken under the mask, so an undriven bit shows 0 here even where expected and
        // actual differ.
        out.bits(r.fails(), n) << "\"}";
        first = false;
    }
    // Without records the bracket closes at once, giving an empty array.
    out << (first ? "]\n}\n" : "\n  ]\n}\n");
    return out.finish();
}

// A CSV field: quoted when it holds a comma, a quote or a line break.
std::string csvField(const std::string &text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    // Quotes inside are doubled: a"b becomes "a""b".
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string csvValue(const Json &value)
{
    if (value.is_null())
        return "";
    // Taken as the plain string, since dump would add JSON quotes and escapes.
    if (value.is_string())
        return csvField(value.get<std::string>());
    // Numbers and booleans come out bare. A packet list is an array whose compact JSON holds
    // quotes, so it becomes one quoted field.
    return csvField(value.dump());
}

bool writeCsv(const FailLog &log, Output &out)
{
    const Json all = headerAndSummary(log);
    out << "field,value\n";
    // Objects are left to calls of their own with a longer prefix, and the pairs to the table
    // below. A null module is not an object, so it gets a line with an empty value.
    auto fields = [&](const Json &object, const std::string &prefix) {
        for (const auto &[key, value] : object.items())
            if (!value.is_object() && key != "pairs")
                out << prefix << key << "," << csvValue(value) << "\n";
    };
    fields(all, "");
    fields(all["header"], "header.");
    if (all["header"]["module"].is_object())
        fields(all["header"]["module"], "header.module.");
    for (const char *direction : {"forming", "registration"})
        fields(all["header"][direction], std::string("header.") + direction + ".");
    out << "\nforming channel,registration channel,fails,first failing row\n";
    for (const PairFails &p : log.pairs) {
        out << std::int64_t{p.pair.forming + 1} << "," << std::int64_t{p.pair.registration + 1}
            << "," << p.fails << ",";
        // The field stays empty for a pair that never failed, where the JSON has null.
        if (p.firstRow >= 0)
            out << p.firstRow + 1;
        out << "\n";
    }
    out << "\nkind,row,forming period,packet,period,cycle,count,expected,actual,mask,xor\n";
    const std::size_t n = log.options.pairs.size();
    for (const FailRecord &r : log.records) {
        out << kindName(r.kind) << "," << r.row + 1 << "," << r.entry + 1 << ","
            << std::int64_t{r.packet} << "," << r.period << "," << r.cycle << "," << r.count << ",";
        out.bits(r.expected, n) << ",";
        out.bits(r.actual, n) << ",";
        out.bits(r.mask, n) << ",";
        out.bits(r.fails(), n) << "\n";
    }
    return out.finish();
}

} // namespace

// Only the last four characters count, in either case: LOG.CSV gives CSV, and every other ending,
// or a shorter path, gives JSON.
FailLogFormat FailLogFormatOf(const std::string &path)
{
    if (path.size() < 4)
        return FailLogFormat::Json;
    std::string tail = path.substr(path.size() - 4);
    // The character goes through unsigned char because tolower is undefined for negative values,
    // which bytes of non-ASCII names can have.
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".csv" ? FailLogFormat::Csv : FailLogFormat::Json;
}

namespace {

// Both writers end with finish, so true means that the target accepted the whole text.
bool writeLog(const FailLog &log, FailLogFormat format, TextTarget &target)
{
    Output out(target);
    return format == FailLogFormat::Csv ? writeCsv(log, out) : writeJson(log, out);
}

} // namespace

bool WriteFailLog(const FailLog &log, FailLogFormat format,
                  const std::function<bool(std::string_view)> &sink)
{
    SinkTarget target(sink);
    return writeLog(log, format, target);
}

std::string FailLogText(const FailLog &log, FailLogFormat format)
{
    std::string text;
    // The result can be ignored, as this sink accepts every piece.
    WriteFailLog(log, format, [&](std::string_view piece) {
        text.append(piece);
        return true;
    });
    return text;
}

FailLogWriteStatus WriteFailLogFile(const FailLog &log, FailLogFormat format,
                                    const std::string &nativePath)
{
    ReplacingFile file;
    if (!file.open(nativePath, "wbx"))
        return FailLogWriteStatus::OpenFailed;
    bool ok = true;
    {
        // A log of a whole RAM failing everywhere is about a gigabyte: its text is made while
        // the text made before it is being written.
        WriteBehind behind(file.file(), 4 << 20);
        FileTarget target(behind);
        ok = writeLog(log, format, target);
        // finish stands on the left so that it runs even after a failed write. The block then ends
        // the write-behind object before the file is closed.
        ok = behind.finish() && ok;
    }
    ok = file.close() && ok;
    // putInPlace is tried only when everything before it succeeded; any failure removes the
    // temporary file.
    if (!ok || !file.putInPlace()) {
        file.removeTemporary();
        return FailLogWriteStatus::WriteFailed;
    }
    return FailLogWriteStatus::Written;
}

// Counts fail records after folding, without context rows: with a limit of 100 and 2500 fail
// records it reads "100 of 2500 written".
std::string RecordsWrittenText(const FailLog &log)
{
    return std::to_string(log.failRecordsKept) + " of " + std::to_string(log.failRecords) +
           " written";
}

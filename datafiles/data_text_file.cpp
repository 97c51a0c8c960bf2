#include "datafiles/data_text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

#include "datafiles/channel_data.h"
#include "datafiles/write_behind.h"
#include "platform/file_reading.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t WRITE_BUFFER = 1 << 20;
constexpr std::size_t READ_BUFFER = 1 << 20;
// A data line's values and separators, one more byte for the line end.
constexpr std::size_t LINE_PREFIX = 2 * CHANNELS + 2;
constexpr std::size_t NAME_LIMIT = CHANNEL_NAME_SIZE - 1;
// The longest header: a name of NAME_LIMIT bytes for every channel, separated by ",".
constexpr std::size_t HEADER_LIMIT = CHANNELS * NAME_LIMIT + CHANNELS - 1;
static_assert(HEADER_LIMIT < READ_BUFFER, "the header is looked at in the first buffer");

// Also false for the -1 that peek gives at the end of the file, so loops that skip line ends stop
// there.
bool lineEnd(int c)
{
    return c == '\n' || c == '\r';
}

// Cuts a name to the field without splitting a UTF-8 character.
std::string fitName(const std::string &name)
{
    if (name.size() <= NAME_LIMIT)
        return name;
    // The byte at cut is the first one dropped. If it continues a character (10xxxxxx), the cut
    // moves back to that character's first byte, so the whole character goes.
    std::size_t cut = NAME_LIMIT;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.substr(0, cut);
}

// A line of the usual shape for contiguous channels: count values, each followed by "," and
// the last by "\n", count a multiple of 8. Takes 32 bytes (16 values) at a time, packing the
// values into one vector and the separators into another so that each comparison covers 16
// channels; false when the line has any other shape, which the general parser then reads.
template <bool Forming>
bool parseUsualLine(const char *text, int count, std::uint64_t *bits, std::uint64_t *driven)
{
#if defined(__SSE2__)
    if (count % 8 != 0 || count <= 0)
        return false;
    std::uint64_t ones = 0, kept = 0;
    const __m128i low = _mm_set1_epi16(0x00FF);
    const __m128i one = _mm_set1_epi8('1'), zero = _mm_set1_epi8('0'), z = _mm_set1_epi8('Z'),
                  h = _mm_set1_epi8('H'), l = _mm_set1_epi8('L'), comma = _mm_set1_epi8(',');
    // The separators of the last 16 or 8 values: the line end after the last one.
    const __m128i endOf16 = _mm_insert_epi16(comma, '\n' << 8 | ',', 7);
    const __m128i endOf8 = _mm_insert_epi16(comma, '\n' << 8 | ',', 3);
    for (int first = 0; first < count; first += 16) {
        const int n = std::min(16, count - first);
        const unsigned want = (1u << n) - 1;
        const char *at = text + 2 * first;
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const __m128i b = n == 16 ? _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + 16)) : a;
        const __m128i values = _mm_packus_epi16(_mm_and_si128(a, low), _mm_and_si128(b, low));
        const __m128i separators = _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));
        const __m128i expected = first + n < count ? comma : n == 16 ? endOf16 : endOf8;
        __m128i high = _mm_cmpeq_epi8(values, one);
        const __m128i drive = _mm_or_si128(high, _mm_cmpeq_epi8(values, zero));
        __m128i valid = _mm_or_si128(drive, _mm_cmpeq_epi8(values, z));
        if (!Forming) {
            const __m128i letterHigh = _mm_cmpeq_epi8(values, h);
            high = _mm_or_si128(high, letterHigh);
            valid = _mm_or_si128(valid, _mm_or_si128(letterHigh, _mm_cmpeq_epi8(values, l)));
        }
        valid = _mm_and_si128(valid, _mm_cmpeq_epi8(separators, expected));
        if ((static_cast<unsigned>(_mm_movemask_epi8(valid)) & want) != want)
            return false;
        ones |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(high)) & want} << first;
        kept |=
            std::uint64_t{Forming ? static_cast<unsigned>(_mm_movemask_epi8(drive)) & want : want}
            << first;
    }
    *bits = ones;
    *driven = kept;
    return true;
#else
    (void)text;
    (void)count;
    (void)bits;
    (void)driven;
    return false;
#endif
}

} // namespace

// The numbers come out ascending and without repeats. The tests for contiguous channels in
// writeLines and readLines, last - first + 1 == size, depend on that.
std::vector<int> enabledChannels(int d)
{
    std::vector<int> channels;
    for (int n = 0; n < CHANNELS; ++n)
        if (dirData[d].channelOn[n] != 0)
            channels.push_back(n);
    return channels;
}

int savedEntries(int d)
{
    return TransferPeriods(d);
}

// ---- writing ----------------------------------------------------------------------------

// The lines of the enabled channels of a direction: one character per channel from its
// mask and data bits, each followed by "," and the last by "\n".
class DataTextWriter::LineFormat {
public:
    explicit LineFormat(int d) : channels_(enabledChannels(d))
    {
        const bool forming = d == DIR_FORMING;
        // Character of (mask bit, data bit): registration has no mask and reads as driven.
        static constexpr char FORMS[4] = {'Z', 'Z', '0', '1'};
        static constexpr char REGISTERS[4] = {'L', 'H', 'L', 'H'};
        chars_ = forming ? FORMS : REGISTERS;
        // Contiguous channels in fours: eight characters of four channels at once from a
        // table of (mask nibble, data nibble).
        fours_ = !channels_.empty() && channels_.size() % 4 == 0 &&
                 channels_.back() - channels_.front() + 1 == static_cast<int>(channels_.size());
        for (int i = 0; i < 256 && fours_; ++i) {
            char text[8];
            for (int c = 0; c < 4; ++c) {
                text[2 * c] = chars_[((i >> (4 + c)) & 1) << 1 | ((i >> c) & 1)];
                text[2 * c + 1] = ',';
            }
            std::memcpy(&table_[i], text, 8);
        }
    }
    bool empty() const { return channels_.empty(); }
    std::size_t lineBytes() const { return 2 * channels_.size(); }

    // The line of bits and mask (channel n at bit n) at out.
    void format(char *out, std::uint64_t bits, std::uint64_t mask) const
    {
        if (fours_) {
            const int first = channels_.front();
            for (std::size_t c = 0; c < channels_.size(); c += 4, out += 8) {
                const unsigned shift = static_cast<unsigned>(first) + static_cast<unsigned>(c);
                const unsigned index = static_cast<unsigned>((bits >> shift) & 0xF) |
                                       static_cast<unsigned>((mask >> shift) & 0xF) << 4;
                std::memcpy(out, &table_[index], 8);
            }
        } else {
            for (const int n : channels_) {
                *out++ = chars_[((mask >> n) & 1) << 1 | ((bits >> n) & 1)];
                *out++ = ',';
            }
        }
        out[-1] = '\n';
    }

private:
    std::vector<int> channels_;
    const char *chars_;
    bool fours_;
    std::uint64_t table_[256];
};

struct DataTextWriter::CachedFormat {
    int d;
    LineFormat lines;
};

DataTextWriter::DataTextWriter() = default;
DataTextWriter::~DataTextWriter() = default;

bool DataTextWriter::open(const std::string &nativePath)
{
    if (!out_.open(nativePath, "wx"))
        return false;
    try {
        behind_ = std::make_unique<WriteBehind>(out_.file(), WRITE_BUFFER);
    } catch (const std::exception &) {
        return false; // no memory or no thread for it: nothing is written
    }
    used_ = 0;
    return true;
}

bool DataTextWriter::flush()
{
    if (used_ > 0 && !failed_ && !behind_->handOver(used_))
        failed_ = true;
    used_ = 0;
    return !failed_;
}

bool DataTextWriter::writeHeader(int d)
{
    const std::vector<int> channels = enabledChannels(d);
    if (channels.empty())
        return false;
    std::string header;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        if (i > 0)
            header += ',';
        const char *name = dirData[d].channelName[channels[i]];
        header.append(name, strnlen(name, CHANNEL_NAME_SIZE));
    }
    header += '\n';
    if (!flush() || !behind_->finish() || !out_.write(header.data(), header.size()))
        failed_ = true;
    return true;
}

bool DataTextWriter::writeLines(int d, int entries, int every,
                                const std::function<void()> &progress)
{
    const LineFormat lines(d);
    if (lines.empty() || failed_)
        return !failed_;
    entries = std::clamp(entries, 0, MAX_PERIODS);
    every = std::max(every, 1);
    const std::uint32_t *data = dirData[d].data;
    const bool forming = d == DIR_FORMING;
    for (int e = 0; e < entries; ++e) {
        if (WRITE_BUFFER - used_ < lines.lineBytes() && !flush())
            return false;
        const std::uint64_t bits = std::uint64_t{data[2 * e]} | std::uint64_t{data[2 * e + 1]}
                                                                    << 32;
        const std::uint64_t mask =
            forming ? (std::uint64_t{formMask[2 * e]} | std::uint64_t{formMask[2 * e + 1]} << 32)
                    : ~std::uint64_t{0};
        lines.format(behind_->buffer() + used_, bits, mask);
        used_ += lines.lineBytes();
        if (e % every == 0 && progress)
            progress();
    }
    return flush();
}

bool DataTextWriter::writeWords(int d, const std::uint64_t *bits, const std::uint64_t *mask,
                                std::size_t count)
{
    if (!format_ || format_->d != d)
        format_ = std::make_unique<CachedFormat>(CachedFormat{d, LineFormat(d)});
    const LineFormat &lines = format_->lines;
    if (lines.empty() || failed_)
        return !failed_;
    const bool forming = d == DIR_FORMING;
    for (std::size_t e = 0; e < count; ++e) {
        if (WRITE_BUFFER - used_ < lines.lineBytes() && !flush())
            return false;
        lines.format(behind_->buffer() + used_, bits[e], forming ? mask[e] : ~std::uint64_t{0});
        used_ += lines.lineBytes();
    }
    return !failed_;
}

int DataTextWriter::error() const
{
    return behind_ && behind_->error() != 0 ? behind_->error() : out_.error();
}

bool DataTextWriter::commit()
{
    if (!out_.file())
        return false;
    if (behind_ && (!flush() || !behind_->finish()))
        failed_ = true;
    if (!out_.close())
        failed_ = true;
    if (!failed_ && out_.putInPlace())
        return true;
    out_.removeTemporary();
    return false;
}

void DataTextWriter::commitEmptyIfAbsent()
{
    std::error_code error;
    // A missing target is not an error for exists, so error means that the question could not be
    // answered; then too the target is left alone.
    if (std::filesystem::exists(out_.target(), error) || error) {
        return; // the destructor takes the temporary file away
    }
    out_.close(); // an empty file: nothing written that a failed close could lose
    out_.putInPlace();
}

// ---- reading ----------------------------------------------------------------------------

DataTextReader::~DataTextReader()
{
    if (file_)
        std::fclose(file_);
}

LoadStatus DataTextReader::open(const std::string &nativePath)
{
    file_ = files::openRegularFile(nativePath, &error_).release();
    if (!file_)
        return LoadStatus::OpenFailed;
    std::error_code error;
    const auto size = std::filesystem::file_size(nativePath, error);
    size_ = error ? 0 : static_cast<long long>(size);
    buffer_.reset(new (std::nothrow) char[READ_BUFFER + 16]);
    if (!buffer_)
        return LoadStatus::ReadFailed;
    pos_ = end_ = 0;
    consumed_ = 0;
    if (!fill(0) || failed_)
        return LoadStatus::ReadFailed; // nothing in it, or it cannot be read
    if (!headerFits())
        return LoadStatus::ReadFailed; // not a data text file: nothing more is read
    return LoadStatus::Ok;
}

std::pair<const char *, const char *> DataTextReader::headerSpan() const
{
    const char *text = buffer_.get();
    const char *start = std::find_if_not(text, text + end_, lineEnd);
    return {start, std::find_if(start, text + end_, lineEnd)};
}

bool DataTextReader::headerFits() const
{
    const auto [start, stop] = headerSpan();
    // The first buffer holds the whole file when the file is shorter than the buffer.
    const bool ended = stop < buffer_.get() + end_ || end_ < READ_BUFFER;
    return ended && static_cast<std::size_t>(stop - start) <= HEADER_LIMIT;
}

int DataTextReader::headerNames() const
{
    const auto [start, stop] = headerSpan();
    return static_cast<int>(std::min<std::ptrdiff_t>(std::count(start, stop, ',') + 1, CHANNELS));
}

bool DataTextReader::fill(std::size_t keep)
{
    keep = std::min(keep, end_ - pos_);
    consumed_ += static_cast<long long>(end_ - keep);
    std::memmove(buffer_.get(), buffer_.get() + end_ - keep, keep);
    pos_ = 0;
    end_ = keep;
    while (!eof_ && !failed_ && end_ < READ_BUFFER) {
        const std::size_t got = std::fread(buffer_.get() + end_, 1, READ_BUFFER - end_, file_);
        end_ += got;
        if (got == 0) {
            if (std::ferror(file_)) {
                failed_ = true;
                error_ = errno;
            } else {
                eof_ = true;
            }
        }
        if (got > 0)
            break;
    }
    return end_ > keep;
}

bool DataTextReader::atEnd()
{
    // May refill the buffer and reset pos_, so positions taken from the buffer before a call to
    // atEnd or peek no longer hold after it.
    return pos_ >= end_ && !fill(0);
}

int DataTextReader::peek()
{
    // The cast keeps a byte such as 0xFF at 255, apart from the -1 for the end.
    return atEnd() ? -1 : static_cast<unsigned char>(buffer_[pos_]);
}

long long DataTextReader::remainingBytes() const
{
    return std::max(0LL, size_ - consumed_ - static_cast<long long>(pos_));
}

// Gives the names in the header to the enabled channels in order and returns the channels that got
// one. With fewer names than channels the rest keep theirs; an empty field, as in "A,,C", clears
// the name.
std::vector<int> DataTextReader::readHeader(int d)
{
    std::vector<int> renamed;
    while (lineEnd(peek()))
        ++pos_;
    bool ended = atEnd();
    for (const int n : enabledChannels(d)) {
        if (ended)
            break;
        std::string name;
        for (int c = peek();; c = peek()) {
            if (c < 0 || lineEnd(c)) {
                ended = true;
                break;
            }
            ++pos_;
            if (c == ',')
                break;
            // Collects up to one byte more than fits, so that fitName can see whether its cut
            // falls inside a character. Zero bytes are left out because they would end the stored
            // name early.
            if (c != 0 && name.size() <= NAME_LIMIT)
                name += static_cast<char>(c);
        }
        const std::string fitted = fitName(name);
        char *field = dirData[d].channelName[n];
        // Clearing the whole field removes the old name and leaves a closing zero, as fitted has
        // at most NAME_LIMIT bytes.
        std::memset(field, 0, CHANNEL_NAME_SIZE);
        std::memcpy(field, fitted.data(), fitted.size());
        renamed.push_back(n);
    }
    // Skips names beyond the enabled channels, then the line end and blank lines, so that
    // readLines starts at the first data line.
    for (int c = peek(); c >= 0 && !lineEnd(c); c = peek())
        ++pos_;
    while (lineEnd(peek()))
        ++pos_;
    return renamed;
}

namespace {

// The image words of period entry e as one 64-bit value, channel n at bit n.
std::uint64_t entryBits(const std::uint32_t *words, int e)
{
    return std::uint64_t{words[2 * e]} | std::uint64_t{words[2 * e + 1]} << 32;
}

void setEntryBits(std::uint32_t *words, int e, std::uint64_t bits)
{
    words[2 * e] = static_cast<std::uint32_t>(bits);
    words[2 * e + 1] = static_cast<std::uint32_t>(bits >> 32);
}

} // namespace

// The contiguous channels of a reading: count of them from channel first, their bits span.
struct DataTextReader::UsualLines {
    int d;
    int count;
    int first;
    std::uint64_t span;
};

// Calls progress after each line whose index is a multiple of every.
class DataTextReader::LineProgress {
public:
    LineProgress(int every, const std::function<void()> &progress)
        : every_(every), progress_(progress ? &progress : nullptr)
    {
    }
    // The number of lines from entry e on that need no call.
    int quietFrom(int e) const { return static_cast<int>(std::max(0LL, next_ - e)); }
    void after(int e)
    {
        if (e < next_)
            return;
        next_ += every_;
        if (progress_)
            (*progress_)();
    }

private:
    long long every_, next_ = 0;
    const std::function<void()> *progress_;
};

namespace {

// Up to lines usual lines from text (bytes of them there), into entries e on of data (and
// mask, for forming); stops before a line of another shape and after a line followed by a
// line end (a CR, a blank line). Returns the lines taken. Count is Fixed when Fixed is not 0,
// so that the usual 64 channels have their loop unrolled.
template <bool Forming, int Fixed>
int readRun(const char *text, std::size_t bytes, int count, int first, std::uint64_t span,
            std::uint32_t *data, std::uint32_t *mask, int e, int lines)
{
    if (Fixed != 0)
        count = Fixed;
    const std::size_t lineBytes = 2 * static_cast<std::size_t>(count);
    const bool whole = span == ~std::uint64_t{0};
    const int available = static_cast<int>(std::min<std::size_t>(bytes / lineBytes, lines));
    for (int k = 0; k < available; ++k, ++e, text += lineBytes) {
        std::uint64_t bits = 0, driven = 0;
        if (!parseUsualLine<Forming>(text, count, &bits, &driven))
            return k;
        bits <<= first;
        driven <<= first;
        if (!whole) {
            bits |= entryBits(data, e) & ~span;
            if (Forming)
                driven |= entryBits(mask, e) & ~span;
        }
        setEntryBits(data, e, bits);
        if (Forming)
            setEntryBits(mask, e, driven);
        if (static_cast<std::size_t>(k + 1) * lineBytes < bytes && lineEnd(text[lineBytes]))
            return k + 1;
    }
    return available;
}

} // namespace

int DataTextReader::readUsualLines(const UsualLines &usual, int e, int limit, LineProgress &tick)
{
    const std::size_t lineBytes = 2 * static_cast<std::size_t>(usual.count);
    const bool forming = usual.d == DIR_FORMING;
    const auto run = forming
                         ? (usual.count == CHANNELS ? readRun<true, CHANNELS> : readRun<true, 0>)
                         : (usual.count == CHANNELS ? readRun<false, CHANNELS> : readRun<false, 0>);
    while (e < limit) {
        if (end_ - pos_ < lineBytes && !eof_)
            fill(end_ - pos_);
        if (end_ - pos_ < lineBytes)
            return e; // the file's last bytes: the general reader takes them
        // Whole lines in the buffer, as many as come before the next progress call.
        const int lines = std::min(limit - e, std::max(1, tick.quietFrom(e)));
        const int taken = run(buffer_.get() + pos_, end_ - pos_, usual.count, usual.first,
                              usual.span, dirData[usual.d].data, formMask, e, lines);
        pos_ += taken * lineBytes;
        e += taken;
        if (taken > 0)
            tick.after(e - 1); // only the last line of the run may be one to tell
        if (taken < lines && end_ - pos_ >= lineBytes) {
            if (!lineEnd(buffer_[pos_]))
                return e; // a line of another shape
            while (lineEnd(peek()))
                ++pos_;
        }
    }
    return e;
}

LoadOutcome DataTextReader::readLines(int d, int every, const std::function<void()> &progress)
{
    LoadOutcome outcome;
    const std::vector<int> channels = enabledChannels(d);
    const bool forming = d == DIR_FORMING;
    const int limit =
        forming ? MAX_PERIODS : std::clamp(dataLines[DIR_REGISTRATION], 0, MAX_PERIODS);
    LineProgress tick(std::max(every, 1), progress);
    // Per character: bit 0 the data bit, bit 1 the mask bit; -1 is no data of this direction.
    signed char code[256];
    std::memset(code, -1, sizeof code);
    if (forming) {
        code[static_cast<unsigned char>('1')] = 3;
        code[static_cast<unsigned char>('0')] = 2;
        code[static_cast<unsigned char>('Z')] = 0;
    } else {
        code[static_cast<unsigned char>('H')] = code[static_cast<unsigned char>('1')] = 3;
        code[static_cast<unsigned char>('L')] = code[static_cast<unsigned char>('0')] =
            code[static_cast<unsigned char>('Z')] = 2;
    }
    std::uint32_t *data = dirData[d].data;
    // Contiguous channels in eights (all 64 the most common) have a tight reader for the
    // usual lines; any other line goes to the general reader below, one line at a time.
    const bool contiguous = !channels.empty() && channels.back() - channels.front() + 1 ==
                                                     static_cast<int>(channels.size());
    UsualLines usual{};
    usual.d = d;
    usual.count = static_cast<int>(channels.size());
    usual.first = contiguous ? channels.front() : 0;
    usual.span = contiguous ? (channels.size() == 64
                                   ? ~std::uint64_t{0}
                                   : ((std::uint64_t{1} << channels.size()) - 1) << usual.first)
                            : 0;
    const bool tight = contiguous && usual.count % 8 == 0;
    int e = 0;
    while (e < limit) {
        if (tight) {
            e = readUsualLines(usual, e, limit, tick);
            if (e >= limit)
                break;
        }
        if (end_ - pos_ < LINE_PREFIX && !eof_)
            fill(end_ - pos_);
        if (pos_ >= end_)
            break;
        std::uint64_t bits = entryBits(data, e);
        std::uint64_t mask = forming ? entryBits(formMask, e) : 0;
        const char *text = buffer_.get();
        std::size_t p = pos_;
        for (const int n : channels) {
            if (p >= end_ || lineEnd(text[p]))
                break; // a short line leaves the remaining channels as they are
            const int value = code[static_cast<unsigned char>(text[p])];
            if (value < 0) {
                outcome.status = LoadStatus::BadData;
                outcome.badLine = e + 1;
                outcome.badChannel = n + 1;
                outcome.lines = e;
                return outcome;
            }
            const std::uint64_t bit = std::uint64_t{1} << n;
            bits = (value & 1) ? bits | bit : bits & ~bit;
            mask = (value & 2) ? mask | bit : mask & ~bit;
            ++p;
            if (p < end_ && text[p] == ',')
                ++p;
        }
        setEntryBits(data, e, bits);
        if (forming)
            setEntryBits(formMask, e, mask);
        tick.after(e);
        ++e;
        pos_ = p;
        // Values beyond the enabled channels, then the line end and any blank lines.
        for (int c = peek(); c >= 0 && !lineEnd(c); c = peek())
            ++pos_;
        while (lineEnd(peek()))
            ++pos_;
    }
    outcome.lines = e;
    if (failed_)
        outcome.status = LoadStatus::ReadFailed;
    return outcome;
}

std::string loadText(const LoadOutcome &outcome)
{
    switch (outcome.status) {
    case LoadStatus::Ok:
        return fileStatusText(FileStatus::Done);
    case LoadStatus::OpenFailed:
        return fileStatusText(FileStatus::OpenFailed);
    case LoadStatus::ReadFailed:
        return fileStatusText(FileStatus::ReadFailed);
    case LoadStatus::BadData:
        break;
    }
    char text[128];
    std::snprintf(text, sizeof text, BAD_DATA, outcome.badLine, outcome.badChannel);
    return text;
}

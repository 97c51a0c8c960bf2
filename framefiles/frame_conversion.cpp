/*
 * Turns a timing table and a stream of samples into output words. convertStream() walks the table
 * lines, asks WordBlock for room, fills it with the line's fixed bits joined to constant data or
 * samples, and WordBlock passes the blocks to the sink. convertFrame() takes the same path in
 * memory, with a span as source and a vector as sink.
 */
#include "framefiles/frame_conversion.h"

#include <algorithm>

namespace framefiles {

int channelKindOfName(std::string_view fileName)
{
    if (fileName.starts_with("rs"))
        return 1;
    if (fileName.starts_with("ru"))
        return 2;
    if (fileName.starts_with("rf"))
        return 3;
    return 0;
}

std::string outputNameOf(std::string_view sourceName)
{
    return "U" + std::string(sourceName);
}

std::string tableNameOf(int channelKind)
{
    return "kru_m_" + std::to_string(channelKind) + ".tbl";
}

namespace {

// Collects words and hands them on a block at a time.
class WordBlock {
public:
    explicit WordBlock(WordSink &sink) : sink_(sink) {}
    // Room for up to n more words; fewer when the block is nearly full.
    uint16_t *room(size_t &n)
    {
        // Flushing before the subtraction means a non-zero request never gets room for 0 words, so
        // the caller's loop advances on each pass.
        if (used_ == WORD_BLOCK)
            flush();
        n = std::min(n, WORD_BLOCK - used_);
        return words_.data() + used_;
    }
    void used(size_t n)
    {
        used_ += n;
        total_ += n;
    }
    bool flush()
    {
        // After one failed write the sink is not called again, but used_ is still reset so that
        // room() stays within the block.
        if (used_ > 0 && !failed_)
            failed_ = !sink_.write(words_.data(), used_);
        used_ = 0;
        return !failed_;
    }
    bool failed() const { return failed_; }
    uint64_t total() const { return total_; }

private:
    WordSink &sink_;
    std::vector<uint16_t> words_ = std::vector<uint16_t>(WORD_BLOCK);
    size_t used_ = 0;
    uint64_t total_ = 0;
    bool failed_ = false;
};

} // namespace

StreamResult convertStream(const TimingTable &table, int channelKind, SampleSource &samples,
                           WordSink &sink)
{
    StreamResult result;
    WordBlock out(sink);
    std::vector<uint8_t> block(2 * SAMPLE_BLOCK);
    bool sourceEnded = false;
    // The last line only ends the one before it and yields no words. Adding 1 to i, not taking 1
    // from size(), avoids a wrap on an empty table.
    for (size_t i = 0; i + 1 < table.lines.size() && !out.failed(); ++i) {
        const TableLine &line = table.lines[i];
        uint64_t steps = stepsOfLine(table, i);
        const uint16_t fixed = packWord(channelKind, line.a, line.b, 0);
        while (steps > 0 && !out.failed()) {
            size_t n = static_cast<size_t>(std::min<uint64_t>(steps, SAMPLE_BLOCK));
            // room() may cut n further: with 95000 words in the block, a request for 10000 comes
            // back as 5000 and the rest follows in the next pass.
            uint16_t *to = out.room(n);
            size_t got = 0;
            if (!line.fromSource) {
                std::fill_n(to, n, static_cast<uint16_t>(fixed | line.data));
            } else {
                if (!sourceEnded) {
                    got = samples.read(block.data(), n);
                    // A short read marks the end; the source is not asked again and later source
                    // lines get zero data.
                    sourceEnded = got < n;
                }
                const uint8_t *p = block.data();
                // Bytes 0x34, 0x12 make 0x1234, of which the mask keeps 0x234, so high bits cannot
                // spill into A and B.
                for (size_t s = 0; s < got; ++s, p += 2)
                    to[s] = static_cast<uint16_t>(fixed | ((p[0] | p[1] << 8) & 0x3FF));
                std::fill(to + got, to + n, fixed);
                result.missingSamples += n - got;
            }
            out.used(n);
            steps -= n;
        }
        if (!out.flush())
            break;
    }
    out.flush();
    result.words = out.total();
    result.sinkFailed = out.failed();
    return result;
}

namespace {

class BytesSource : public SampleSource {
public:
    explicit BytesSource(std::span<const uint8_t> samples) : samples_(samples) {}
    size_t read(uint8_t *bytes, size_t n) override
    {
        // The division drops an odd last byte, and next_ never passes the sample count, so the
        // subtraction cannot wrap.
        n = std::min(n, samples_.size() / 2 - next_);
        std::copy_n(samples_.data() + 2 * next_, 2 * n, bytes);
        next_ += n;
        return n;
    }

private:
    std::span<const uint8_t> samples_;
    size_t next_ = 0;
};

class VectorSink : public WordSink {
public:
    explicit VectorSink(std::vector<uint16_t> &words) : words_(words) {}
    bool write(const uint16_t *words, size_t count) override
    {
        words_.insert(words_.end(), words, words + count);
        return true;
    }

private:
    std::vector<uint16_t> &words_;
};

} // namespace

ConversionResult convertFrame(const TimingTable &table, int channelKind,
                              std::span<const uint8_t> sourceFile)
{
    ConversionResult result;
    result.words.reserve(table.wordCount);
    // subspan() with an offset beyond the end is undefined, so a file no longer than the header
    // becomes an empty span.
    BytesSource samples(sourceFile.size() > SOURCE_HEADER_BYTES
                            ? sourceFile.subspan(SOURCE_HEADER_BYTES)
                            : std::span<const uint8_t>());
    VectorSink sink(result.words);
    result.missingSamples = convertStream(table, channelKind, samples, sink).missingSamples;
    return result;
}

} // namespace framefiles

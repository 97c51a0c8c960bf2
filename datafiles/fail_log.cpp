#include "datafiles/fail_log.h"

#include <algorithm>
#include <array>
#include <bit>
#include <deque>
#include <map>

#include "datafiles/compared_rows.h"

namespace {

// The pairs grouped by the distance between their channels, so that a row is checked with a
// few word operations and only a failing row is taken apart pair by pair.
struct ShiftGroup {
    int shift; // registration channel - forming channel
    std::uint64_t formingChannels;
};

std::vector<ShiftGroup> shiftGroups(const std::vector<ChannelPair> &pairs)
{
    std::map<int, std::uint64_t> byShift;
    for (const ChannelPair &p : pairs)
        byShift[(p.registration & 63) - (p.forming & 63)] |= std::uint64_t{1} << (p.forming & 63);
    std::vector<ShiftGroup> groups;
    for (const auto &[shift, channels] : byShift)
        groups.push_back({shift, channels});
    return groups;
}

bool rowFails(std::uint64_t formed, std::uint64_t driven, std::uint64_t registered,
              const std::vector<ShiftGroup> &groups)
{
    for (const ShiftGroup &g : groups) {
        const std::uint64_t aligned = g.shift >= 0 ? registered >> g.shift : registered << -g.shift;
        if (((formed ^ aligned) & driven & g.formingChannels) != 0)
            return true;
    }
    return false;
}

// The bits of each pair's channels in pair order, gathered a byte of the period at a time
// through tables made for the pairs.
struct PairBits {
    std::uint64_t expected = 0, actual = 0, mask = 0;
};

class PairGather {
public:
    explicit PairGather(const std::vector<ChannelPair> &pairs)
    {
        for (std::size_t k = 0; k < pairs.size(); ++k) {
            add(forming_, pairs[k].forming & 63, k);
            add(registration_, pairs[k].registration & 63, k);
        }
    }
    PairBits of(std::uint64_t formed, std::uint64_t driven, std::uint64_t registered) const
    {
        return {gather(forming_, formed), gather(registration_, registered),
                gather(forming_, driven)};
    }

private:
    using Table = std::array<std::array<std::uint64_t, 256>, 8>;
    static void add(Table &table, int channel, std::size_t k)
    {
        const int byte = channel / 8, bit = channel % 8;
        for (int v = 0; v < 256; ++v)
            if ((v >> bit & 1) != 0)
                table[byte][v] |= std::uint64_t{1} << k;
    }
    static std::uint64_t gather(const Table &table, std::uint64_t word)
    {
        std::uint64_t bits = 0;
        for (int byte = 0; byte < 8; ++byte)
            bits |= table[byte][word >> (8 * byte) & 0xFF];
        return bits;
    }
    Table forming_{}, registration_{};
};

// Keeps the records: the context before a fail waits in `before` until a fail comes, the
// context after one is kept as it comes.
class RecordKeeper {
public:
    RecordKeeper(FailLog &log) : log_(log), options_(log.options) {}

    void pass(const FailRecord &record)
    {
        lastFailJ_ = -2;
        if (options_.context <= 0)
            return;
        if (afterLeft_ > 0) {
            log_.records.push_back(record);
            --afterLeft_;
            return;
        }
        before_.push_back(record);
        if (before_.size() > static_cast<std::size_t>(options_.context))
            before_.pop_front();
    }

    void fail(const FailRecord &record, std::int64_t j)
    {
        // Identical: the same pairs fail, each the same way.
        const std::uint64_t fails = record.fails();
        const bool folds = options_.fold && j == lastFailJ_ + 1 && fails == lastFail_.fails() &&
                           ((record.expected ^ lastFail_.expected) & fails) == 0;
        lastFailJ_ = j;
        lastFail_ = record;
        if (folds) {
            if (lastKept_)
                ++log_.records.back().count;
            return;
        }
        ++log_.failRecords;
        lastKept_ = options_.limit < 0 || log_.failRecordsKept < options_.limit;
        if (lastKept_) {
            log_.records.insert(log_.records.end(), before_.begin(), before_.end());
            log_.records.push_back(record);
            ++log_.failRecordsKept;
        }
        before_.clear();
        afterLeft_ = lastKept_ ? options_.context : 0;
    }

private:
    FailLog &log_;
    const FailLogOptions &options_;
    std::deque<FailRecord> before_;
    int afterLeft_ = 0;
    std::int64_t lastFailJ_ = -2;
    FailRecord lastFail_{};
    bool lastKept_ = false;
};

} // namespace

FailLog BuildFailLog(const FailLogOptions &options, FailLogHeader header)
{
    FailLog log;
    log.header = std::move(header);
    log.options = options;
    if (log.options.pairs.size() > MAX_LOG_PAIRS)
        log.options.pairs.resize(MAX_LOG_PAIRS);
    const std::vector<ChannelPair> &pairs = log.options.pairs;
    for (const ChannelPair &p : pairs)
        log.pairs.push_back({p});
    const std::vector<ShiftGroup> groups = shiftGroups(pairs);
    const std::uint32_t *formData = dirData[DIR_FORMING].data;
    const std::uint32_t *regData = dirData[DIR_REGISTRATION].data;
    const std::int64_t tableRows = RegistrationTableRows();
    const std::int64_t delay = options.delay;
    // A row gives at most one record: room for all from the start, so that a log of a RAM
    // failing everywhere is not copied as it grows (untouched room costs no memory).
    log.records.reserve(static_cast<std::size_t>(std::clamp(options.count, 0, MAX_PERIODS)));
    RecordKeeper keeper(log);
    const PairGather gather(pairs);
    std::int64_t j = 0; // rows walked
    ForEachComparedSpan(options.start, options.count, [&](const ComparedSpan &span) {
        // Only the rows whose registration row r + delay lies inside the table.
        const std::int64_t first = std::clamp<std::int64_t>(-delay - span.row, 0, span.length);
        const std::int64_t end =
            std::clamp<std::int64_t>(tableRows - delay - span.row, first, span.length);
        j += first;
        for (std::int64_t i = first; i < end; ++i, ++j) {
            const std::int64_t row = span.row + i + delay, entry = span.entry + i;
            const std::uint64_t formed = PeriodWord(formData, entry);
            const std::uint64_t driven = PeriodWord(formMask, entry);
            const std::uint64_t registered = PeriodWord(regData, row);
            ++log.periodsCompared;
            const bool failed = rowFails(formed, driven, registered, groups);
            if (!failed && options.context <= 0) {
                keeper.pass({});
                continue;
            }
            const PairBits bits = gather.of(formed, driven, registered);
            const FailRecord record{failed ? RecordKind::Fail : RecordKind::Context,
                                    span.packet,
                                    row,
                                    entry,
                                    span.period + i,
                                    span.cycle,
                                    1,
                                    bits.expected,
                                    bits.actual,
                                    bits.mask};
            if (!failed) {
                keeper.pass(record);
                continue;
            }
            const std::uint64_t fails = record.fails();
            log.fails += std::popcount(fails);
            ++log.failingPeriods;
            if (log.firstFailingRow < 0)
                log.firstFailingRow = row;
            for (std::uint64_t left = fails; left != 0; left &= left - 1) {
                PairFails &p = log.pairs[static_cast<std::size_t>(std::countr_zero(left))];
                if (p.fails++ == 0)
                    p.firstRow = row;
            }
            keeper.fail(record, j);
        }
        j += span.length - end;
        return true;
    });
    if (log.records.size() < log.records.capacity() / 2)
        log.records.shrink_to_fit();
    return log;
}

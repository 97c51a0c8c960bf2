// The fail log and the delay search at full capacity, each against its physical limit in the
// same run, interleaved round by round (the median of the rounds' ratios is the figure):
//
// - the fail log of a full RAM (2,097,152 periods, 64 pairs) in which every period fails,
//   made and written as JSON ("Журнал отказов..."), against writing the same number of bytes
//   to a file in the same folder;
// - the delay search over -64..64 on the full RAM, against a plain pass over the same period
//   words per shift that XORs formed with registered and counts the bits.
#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_files.h"
#include "datafiles/channel_data.h"
#include "datafiles/delay_search.h"
#include "datafiles/fail_log.h"
#include "datafiles/fail_log_writer.h"

namespace {

int rounds = 9;

double seconds(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Figures {
    double min, median, max;
};
Figures figures(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

void print(const char *what, const std::vector<double> &times)
{
    const Figures f = figures(times);
    std::printf("  %-58s min %8.1f  median %8.1f  max %8.1f ms\n", what, f.min * 1e3,
                f.median * 1e3, f.max * 1e3);
}

// Prints the figures of a and b and of the ratio a / b round by round; false above the goal.
bool report(const char *title, const char *a, const std::vector<double> &ta, const char *b,
            const std::vector<double> &tb, double goal)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ta.size(); ++i)
        ratios.push_back(ta[i] / tb[i]);
    const Figures r = figures(ratios);
    std::printf("%s (%d rounds, interleaved)\n", title, rounds);
    print(a, ta);
    print(b, tb);
    std::printf("  ratio: min %.3f  median %.3f  max %.3f (median at most %.2f)%s\n", r.min,
                r.median, r.max, goal, r.median <= goal ? "" : "  ** above the goal **");
    return r.median <= goal;
}

std::vector<ChannelPair> identityPairs()
{
    std::vector<ChannelPair> pairs;
    for (int n = 0; n < CHANNELS; ++n)
        pairs.push_back({n, n});
    return pairs;
}

// Full RAM of random forming data, every bit driven; registration the same data late by
// `delay` periods with `flip` XORed into every period.
void fillImage(int delay, std::uint64_t flip)
{
    for (int d : {DIR_FORMING, DIR_REGISTRATION}) {
        dirData[d].packetCount = 1;
        dirData[d].packetPeriods[0] = MAX_PERIODS;
        dirData[d].packetCycles[0] = 1;
        dirData[d].period = 1e-6;
    }
    std::mt19937_64 random(31);
    auto *formed = reinterpret_cast<std::uint64_t *>(dirData[DIR_FORMING].data);
    auto *registered = reinterpret_cast<std::uint64_t *>(dirData[DIR_REGISTRATION].data);
    auto *mask = reinterpret_cast<std::uint64_t *>(formMask);
    for (int e = 0; e < MAX_PERIODS; ++e) {
        formed[e] = random();
        mask[e] = ~std::uint64_t{0};
    }
    for (int r = 0; r < MAX_PERIODS; ++r)
        registered[r] = (r >= delay ? formed[r - delay] : random()) ^ flip;
}

// The plain pass: for each shift, formed period e against registered period e + d, XOR and
// population count over the same 64-bit words; built for the population count instruction
// where there is one, as the search is.
__attribute__((target_clones("popcnt", "default"))) std::int64_t plainShiftPasses(int K)
{
    const auto *formed = reinterpret_cast<const std::uint64_t *>(dirData[DIR_FORMING].data);
    const auto *registered =
        reinterpret_cast<const std::uint64_t *>(dirData[DIR_REGISTRATION].data);
    std::int64_t best = INT64_MAX;
    for (int d = -K; d <= K; ++d) {
        const std::int64_t from = std::max(0, -d), to = std::min(MAX_PERIODS, MAX_PERIODS - d);
        std::int64_t fails = 0;
        for (std::int64_t e = from; e < to; ++e)
            fails += std::popcount(formed[e] ^ registered[e + d]);
        best = std::min(best, fails);
    }
    return best;
}

} // namespace

// Arguments: [log|search] [rounds] to run one of the two, or with another count of rounds.
int main(int argc, char **argv)
{
    const std::string only = argc > 1 ? argv[1] : "";
    if (argc > 2)
        rounds = std::max(std::atoi(argv[2]), 1);
    const BenchFolder folder("kru_bench_fail_log");
    const std::string logPath = folder.file("fails.json");
    const std::string plainPath = folder.file("plain.bin");
    bool ok = true;

    // Every period fails on one pair.
    if (only != "search") {
        fillImage(0, 1);
        FailLogOptions options;
        options.pairs = identityPairs();
        std::vector<double> logTimes, writeTimes;
        std::uintmax_t bytes = 0;
        for (int round = 0; round < rounds; ++round) {
            logTimes.push_back(seconds([&] {
                const FailLog log = BuildFailLog(options, FailLogHeaderNow("bench", "", ""));
                if (log.failingPeriods != MAX_PERIODS ||
                    WriteFailLogFile(log, FailLogFormat::Json, logPath) !=
                        FailLogWriteStatus::Written)
                    std::abort();
            }));
            bytes = std::filesystem::file_size(logPath);
            writeTimes.push_back(seconds([&] {
                constexpr std::size_t chunk = 1 << 20;
                std::vector<char> buffer(chunk, '1');
                std::FILE *f = std::fopen(plainPath.c_str(), "wb");
                for (std::uintmax_t done = 0; f && done < bytes; done += chunk)
                    std::fwrite(buffer.data(), 1, std::min<std::uintmax_t>(chunk, bytes - done), f);
                if (!f || std::fclose(f) != 0)
                    std::abort();
            }));
        }
        std::printf("fail log: %ju bytes of JSON for %d failing periods\n", bytes, MAX_PERIODS);
        ok = report("The fail log of a full RAM failing everywhere / writing the same bytes",
                    "fail log (header, records, JSON file)", logTimes, "writing the same bytes",
                    writeTimes, 2.0) &&
             ok;
    }

    // The registration late by 3 periods.
    if (only == "log")
        return ok ? 0 : 1;
    fillImage(3, 0);
    std::vector<double> searchTimes, plainTimes;
    for (int round = 0; round < rounds; ++round) {
        searchTimes.push_back(seconds([&] {
            if (FindDelay(1, MAX_PERIODS, identityPairs(), 64).best.delay != 3)
                std::abort();
        }));
        plainTimes.push_back(seconds([&] {
            if (plainShiftPasses(64) != 0)
                std::abort();
        }));
    }
    ok = report("The delay search over -64..64 on the full RAM / a plain XOR-and-count pass per "
                "shift",
                "delay search (64 pairs, 129 delays)", searchTimes,
                "plain XOR and population count, 129 passes", plainTimes, 1.5) &&
         ok;
    return ok ? 0 : 1;
}

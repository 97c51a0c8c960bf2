// Converting a source frame of 2,000,000 samples through a table that consumes them all,
// beside writing the same number of bytes to a file in the same folder. The conversion
// reads the source and the table, lays the samples, writes the output under a temporary
// name and renames it; the baseline writes 4,000,000 bytes and closes the file. The run ends
// with the ratio of the two (the goal: at most 2).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_files.h"
#include "bench/ratio_reporter.h"
#include "framefiles/frame_file.h"

namespace {

constexpr size_t SAMPLES = 2000000;

// The source frame and the table that consumes it, in a folder of their own.
struct Folder {
    Folder()
    {
        // One "X" line of SAMPLES steps of 200 ns, then the closing line.
        std::ofstream(dir.path() / "kru_m_1.tbl")
            << "% bench template: every sample of the source once %\n"
               "%GRID SIZE 200 ns ;%\nPATTERN\n%          A B ]  %\n"
               "         0.0> 0 1 XXX\n"
            << SAMPLES * 200 << ".0> 0 0 000\n;\n";
        std::vector<char> bytes(48 + 2 * SAMPLES);
        for (size_t i = 0; i < SAMPLES; ++i) {
            bytes[48 + 2 * i] = static_cast<char>(i);
            bytes[48 + 2 * i + 1] = static_cast<char>((i >> 8) & 3);
        }
        std::ofstream(dir.path() / "rs0001.q10", std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    BenchFolder dir{"kru_bench_frames"};
};

Folder &folder()
{
    static Folder f;
    return f;
}

void BM_ConvertFrameFile(benchmark::State &state)
{
    const std::string source = folder().dir.file("rs0001.q10");
    const std::string tables = folder().dir.path().string() + "/";
    for (auto _ : state) {
        const framefiles::FileConversion c = framefiles::convertFrameFile(source, tables);
        if (c.result != 0 || c.words != SAMPLES)
            state.SkipWithError(c.message.c_str());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * SAMPLES * 2));
}
BENCHMARK(BM_ConvertFrameFile)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_WriteSameBytes(benchmark::State &state)
{
    writeSameBytes(state, folder().dir.file("same_bytes.bin"), SAMPLES * 2);
}
BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    const double ratio = reporter.ratio("BM_ConvertFrameFile", "BM_WriteSameBytes");
    if (ratio >= 0)
        std::printf("frame conversion / writing the same bytes: %.2f (goal: at most 2)\n", ratio);
    return 0;
}

// Converting a source frame of 2,000,000 samples through a table that consumes them all,
// beside writing the same number of bytes to a file in the same folder. The conversion
// reads the source and the table, lays the samples, writes the output under a temporary
// name and renames it; the baseline writes 4,000,000 bytes and closes the file. The run ends
// with the ratio of the two (the goal: at most 2).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "framefiles/frame_file.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t SAMPLES = 2000000;

struct Folder {
    Folder()
    {
        root = fs::temp_directory_path() / ("kru_bench_frames_" + std::to_string(::getpid()));
        fs::create_directories(root);
        // One "X" line of SAMPLES steps of 200 ns, then the closing line.
        std::ofstream(root / "kru_m_1.tbl")
            << "% bench template: every sample of the source once %\n"
               "%GRID SIZE 200 ns ;%\nPATTERN\n%          A B ]  %\n"
               "         0.0> 0 1 XXX\n"
            << SAMPLES * 200 << ".0> 0 0 000\n;\n";
        std::vector<char> bytes(48 + 2 * SAMPLES);
        for (size_t i = 0; i < SAMPLES; ++i) {
            bytes[48 + 2 * i] = static_cast<char>(i);
            bytes[48 + 2 * i + 1] = static_cast<char>((i >> 8) & 3);
        }
        std::ofstream(root / "rs0001.q10", std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~Folder() { fs::remove_all(root); }
    fs::path root;
};

Folder &folder()
{
    static Folder f;
    return f;
}

void BM_ConvertFrameFile(benchmark::State &state)
{
    const std::string source = (folder().root / "rs0001.q10").string();
    const std::string tables = folder().root.string() + "/";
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
    const std::vector<char> bytes(SAMPLES * 2, 0x15);
    const std::string path = (folder().root / "same_bytes.bin").string();
    for (auto _ : state) {
        std::FILE *f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
            state.SkipWithError("write failed");
        if (f)
            std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond)->MinTime(0.5);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto convert = reporter.times.find("BM_ConvertFrameFile");
    const auto limit = reporter.times.find("BM_WriteSameBytes");
    if (convert != reporter.times.end() && limit != reporter.times.end() && limit->second > 0)
        std::printf("frame conversion / writing the same bytes: %.2f (goal: at most 2)\n",
                    convert->second / limit->second);
    return 0;
}

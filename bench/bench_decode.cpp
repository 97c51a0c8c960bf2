// Protocol decoding of the full registration RAM (2,097,152 periods, 1 us each) of dense
// UART: random bytes back to back, 8N1 at 100,000 baud (10 periods a bit), on channel 5.
// kru_decode on the words as the panel hands them over a pipe, and on the VCD file an export
// writes, beside sigrok-cli on that VCD file: each a process of its own, run to its end,
// interleaved round by round (the order turned every round), with min/median/max of each
// and of the per-round ratio. The goal: kru_decode at most 0.8 x sigrok-cli's time.
//
//   kru_bench_decode [ROUNDS]     (8 by default; kru_decode from this program's folder)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "bench/bench_files.h"
#include "datafiles/channel_data.h"
#include "datafiles/vcd_names.h"
#include "datafiles/vcd_writer.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;

constexpr int RX_CHANNEL = 4; // channel 5
constexpr int PERIODS_PER_BIT = 10;

// The UART line in the registration image, every channel on, period 1 us.
void fillRegistration()
{
    DirectionData &reg = dirData[DIR_REGISTRATION];
    std::fill(std::begin(reg.channelOn), std::end(reg.channelOn), std::int16_t{1});
    reg.packetCount = 1;
    reg.packetPeriods[0] = MAX_PERIODS;
    reg.packetCycles[0] = 1;
    reg.clockSource = 0;
    reg.period = 1e-6;
    CountDataLines(DIR_REGISTRATION);
    std::mt19937 random(115200);
    int e = 0;
    while (e < MAX_PERIODS) {
        const unsigned byte = random() & 0xFF;
        const unsigned frame = 0x200u | byte << 1; // start 0, data from the lowest, stop 1
        for (int bit = 0; bit < 10; ++bit)
            for (int p = 0; p < PERIODS_PER_BIT && e < MAX_PERIODS; ++p, ++e) {
                reg.data[2 * e] = ((frame >> bit) & 1) << RX_CHANNEL;
                reg.data[2 * e + 1] = 0;
            }
    }
}

bool writeFiles(const std::string &raw, const std::string &vcd)
{
    std::ofstream out(raw, std::ios::binary);
    for (int e = 0; e < MAX_PERIODS; ++e) {
        const std::uint64_t word =
            dirData[0].data[2 * e] | std::uint64_t{dirData[0].data[2 * e + 1]} << 32;
        out.write(reinterpret_cast<const char *>(&word), sizeof word);
    }
    VcdWriter writer;
    return out.good() && writer.open(vcd) &&
           writer.write(vcdExportOf(DIR_REGISTRATION), 0, nullptr) && writer.commit();
}

struct Took {
    double wall = -1, cpu = -1; // seconds; negative when the command failed
};

// The command run to its end through the shell: its wall-clock time and the processor time
// of its processes (user and system).
Took timed(const std::string &command)
{
    const char *argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    const auto began = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
        return {};
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    const auto seconds = [](const timeval &t) { return t.tv_sec + t.tv_usec / 1e6; };
    return {took.count(), seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void printFigure(const char *what, const std::vector<double> &v, const char *unit)
{
    std::printf("%-34s min %8.3f  median %8.3f  max %8.3f %s\n", what,
                *std::min_element(v.begin(), v.end()), median(v),
                *std::max_element(v.begin(), v.end()), unit);
}

long long lineCount(const std::string &path)
{
    std::ifstream in(path);
    return std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    const std::string decoder = (fs::path(argv[0]).parent_path() / "kru_decode").string();
    const BenchFolder folder("kru_bench_decode");
    const std::string raw = folder.file("ram.raw"), vcd = folder.file("ram.vcd");
    fillRegistration();
    if (!writeFiles(raw, vcd)) {
        std::fprintf(stderr, "the input files could not be written in %s\n", folder.path().c_str());
        return 1;
    }
    const std::string wire = vcdWireNames(DIR_REGISTRATION, {RX_CHANNEL})[0];
    const std::string fromWords = decoder + " -P uart:rx=5:baudrate=100000 --period 1e-6 <" + raw +
                                  " >" + folder.file("words.out");
    const std::string fromVcd = decoder + " -P uart:rx=" + wire +
                                ":baudrate=100000 --period 1e-6 " + vcd + " >" +
                                folder.file("vcd.out");
    const std::string sigrok = "sigrok-cli -I vcd -i " + vcd + " -P uart:rx=" + wire +
                               ":baudrate=100000 --protocol-decoder-samplenum >" +
                               folder.file("sigrok.out") + " 2>/dev/null";
    std::printf("dense UART, %d periods, %d rounds interleaved\n", MAX_PERIODS, rounds);
    // Wall-clock time is what the operator waits; the processor time beside it holds still
    // on a machine that others load.
    std::vector<double> wall[3], cpu[3], wallRatio[2], cpuRatio[2];
    const std::string *commands[3] = {&fromWords, &fromVcd, &sigrok};
    const char *names[3] = {"words", "VCD", "sigrok-cli"};
    for (int r = 0; r < rounds; ++r) {
        Took took[3];
        for (int i = 0; i < 3; ++i) {
            const int k = r % 2 == 0 ? i : 2 - i;
            took[k] = timed(*commands[k]);
            if (took[k].wall < 0) {
                std::fprintf(stderr, "a decode failed (round %d): %s\n", r + 1,
                             commands[k]->c_str());
                return 1;
            }
        }
        std::printf("round %d:", r + 1);
        for (int k = 0; k < 3; ++k) {
            wall[k].push_back(took[k].wall);
            cpu[k].push_back(took[k].cpu);
            std::printf(" %s %.3f s (cpu %.3f s)", names[k], took[k].wall, took[k].cpu);
        }
        std::printf("\n");
        std::fflush(stdout);
        for (int k = 0; k < 2; ++k) {
            wallRatio[k].push_back(took[k].wall / took[2].wall);
            cpuRatio[k].push_back(took[k].cpu / took[2].cpu);
        }
    }
    const long long annotations = lineCount(folder.file("words.out"));
    if (annotations == 0 || annotations != lineCount(folder.file("sigrok.out")) ||
        annotations != lineCount(folder.file("vcd.out"))) {
        std::fprintf(stderr, "the decodes gave different numbers of annotations\n");
        return 1;
    }
    std::printf("%lld annotations each\n", annotations);
    printFigure("kru_decode, words: wall", wall[0], "s");
    printFigure("kru_decode, VCD file: wall", wall[1], "s");
    printFigure("sigrok-cli, VCD file: wall", wall[2], "s");
    printFigure("kru_decode, words: cpu", cpu[0], "s");
    printFigure("kru_decode, VCD file: cpu", cpu[1], "s");
    printFigure("sigrok-cli, VCD file: cpu", cpu[2], "s");
    printFigure("ratio words / sigrok-cli, wall", wallRatio[0], "");
    printFigure("ratio VCD / sigrok-cli, wall", wallRatio[1], "");
    printFigure("ratio words / sigrok-cli, cpu", cpuRatio[0], "");
    printFigure("ratio VCD / sigrok-cli, cpu", cpuRatio[1], "");
    const double goal = median(wallRatio[0]);
    std::printf("kru_decode / sigrok-cli, words, wall (median): %.3f (at most 0.80)%s\n", goal,
                goal <= 0.8 ? "" : "  ** above the goal **");
    return 0;
}

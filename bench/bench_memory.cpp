// Resident memory of the panel after a configuration load, with both data panels open,
// beside what it has to hold: the channel data image, the simulated module's RAMs (the
// registration RAM, the forming data and mask, 16 MiB each) and a bare Qt window (the peak
// resident size of kru_bench_bare_window, run from the folder of this program).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/startup.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "data/data_views.h"
#include "datafiles/channel_data.h"
#include "platform/driver.h"
#include "platform/sim/sim_testing.h"
#include "platform/ui.h"
#include "platform/ui_testing.h"
#include "resources/kru_resources.h"
#include "universal/configuration_commands.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;

constexpr double LIMIT = 1.1;

int programArgc = 1;
char programName[] = "kru_bench_memory";
char *programArgv[] = {programName, nullptr};

double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// The peak resident size of a bare Qt window's process; negative when it did not run.
double bareWindowMiB(const fs::path &folder)
{
    const std::string path = (folder / "kru_bench_bare_window").string();
    char *argv[] = {const_cast<char *>(path.c_str()), nullptr};
    // Its standard output (the moment of its first paint) is not wanted here.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes
}

void fillImage()
{
    for (int d = 0; d < 2; ++d) {
        DirectionData &dir = dirData[d];
        dir.exchangeMode = 2;
        dir.period = 3e-8;
        dir.packetCount = 1;
        dir.packetPeriods[0] = MAX_PERIODS;
        dir.packetCycles[0] = 1;
        std::fill(std::begin(dir.channelOn), std::end(dir.channelOn), std::int16_t{1});
        for (int i = 0; i < DATA_WORDS; ++i)
            dir.data[i] =
                static_cast<std::uint32_t>(i) * 2654435761u + static_cast<std::uint32_t>(d);
    }
    for (int i = 0; i < DATA_WORDS; ++i)
        formMask[i] = ~static_cast<std::uint32_t>(i);
    for (double &level : universalSettings.outputLevel)
        level = 3.3;
}

} // namespace

int main()
{
    if (!std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const fs::path folder = fs::canonical("/proc/self/exe").parent_path();
    const fs::path file =
        fs::temp_directory_path() / ("kru_bench_memory_" + std::to_string(getpid()) + ".kru");
    // First, while this process is small: a spawned child's peak size starts from its parent's.
    const double bare = bareWindowMiB(folder);
    ui::testing::enableTestMode();
    sim::resetSimulator();
    sim::useDefaultBus();
    ui::registerResourceFile(kruUir());
    if (StartProgram(programArgc, programArgv) != 0 || panelOSN[0] <= 0 || panelOSN[1] <= 0)
        return 1;
    const double started = residentMiB();
    fillImage();
    ui::testing::answerNextPath(file.string());
    W_Save(ui::menuBarOfPanel(panelMP), 0, nullptr, panelMP);
    ui::testing::answerNextPath(file.string());
    W_Open(ui::menuBarOfPanel(panelMP), 0, nullptr, panelMP);
    ui::testing::clearPopups();
    fs::remove(file);
    const double loaded = residentMiB();
    CollbakDan(panelOSN[1], OSN_COMMANDBUTTON, EVENT_COMMIT, nullptr, 0, 0);
    CollbakDan(panelOSN[0], OSN_COMMANDBUTTON, EVENT_COMMIT, nullptr, 0, 0);
    for (int i = 0; i < 5; ++i)
        ui::processSystemEvents();

    const double mib = 1024.0 * 1024.0;
    const double image =
        static_cast<double>(sizeof dirData + sizeof settingsAndMaskBlock + sizeof syncCodesBlock) /
        mib;
    const double ram = 3.0 * KRUDRV_RAM_WORDS * sizeof(std::uint32_t) / mib;
    const double resident = residentMiB();
    if (bare < 0)
        return 1;
    const double ratio = resident / (image + ram + bare);
    // Where it goes: the start (panels, fonts, the empty image), the load, the data panels.
    std::printf("resident after the start %.1f MiB, after the load %.1f MiB\n", started, loaded);
    std::printf("resident after a configuration load, both data panels open: %.1f MiB\n"
                "data image %.1f MiB + simulated RAM %.1f MiB + bare Qt window %.1f MiB = %.1f "
                "MiB\n"
                "resident / that: %.3f (at most %.2f)%s\n",
                resident, image, ram, bare, image + ram + bare, ratio, LIMIT,
                ratio <= LIMIT ? "" : "  ** above the goal **");
    return 0;
}

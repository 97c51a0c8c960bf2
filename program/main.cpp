/*
 * Answers --help and --version on the console, and otherwise registers the two panel resource
 * files with the toolkit and hands the unchanged command line to KruMain, whose result becomes the
 * exit code.
 */
#include <cstdio>
#include <cstring>

#include "app/startup.h"
#include "platform/ui.h"
#include "resources/kru_resources.h"

namespace {

void printUsage()
{
    std::fputs(
        "Usage: kru_panel [--help | --version]\n"
        "Opens \"Управляющая панель инструмента КРЮ\", the operator's control panel of the\n"
        "KRU module: it finds the module on the VXI bus, configures and runs it (universal\n"
        "mode: forming and registration; video mode: frame output and reception), shows and\n"
        "edits the channel data, keeps data and configuration files, converts frame files\n"
        "and reads and writes the module's registers. Without a module it runs in demo mode.\n"
        "\n"
        "Options:\n"
        "  -h, --help          this text\n"
        "  --version           the program's version\n"
        "\n"
        "Environment:\n"
        "  KRU_SIM             a bus description file for the simulated VXI bus\n"
        "  KRU_SIM_JOURNAL     a file to which every driver and VISA call is appended\n",
        stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // The informational options answer without a display, as the command-line tools do.
    for (int i = 1; i < argc; ++i) {
        // The first recognised option wins, wherever it stands: with "--version --help" only the
        // version is printed. Arguments that match neither option are passed over here and still
        // reach KruMain.
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            printUsage();
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kru_panel %s\n", KRU_VERSION);
            return 0;
        }
    }
    // Both resource files are registered ahead of KruMain, so the toolkit already knows them when
    // the program proper starts.
    ui::registerResourceFile(kruUir());
    ui::registerResourceFile(decodingUir());
    return KruMain(argc, argv);
}

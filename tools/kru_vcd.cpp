// kru_vcd: the program's data text files to and from VCD (value change dump) files, as the
// data panel's "Экспорт в VCD..." and "Импорт из VCD..." do, for scripts. One line per file;
// exit status 0 only when the file was converted.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "datafiles/channel_data.h"
#include "datafiles/data_text_file.h"
#include "datafiles/vcd_names.h"
#include "datafiles/vcd_reader.h"
#include "datafiles/vcd_writer.h"
#include "platform/file_messages.h"
#include "tools/data_text_input.h"
#include "tools/imported_text.h"

namespace {

// The caller picks the stream: stdout for --help, stderr for a wrong command line.
void usage(std::FILE *to)
{
    std::fputs(
        "Usage: kru_vcd export DATA.txt -o OUT.vcd [--period SECONDS]\n"
        "  or:  kru_vcd import IN.vcd -o DATA.txt [--period SECONDS]\n"
        "Converts the panel's data text files to and from VCD (value change dump) files.\n"
        "\n"
        "  export              a data text file (registration \"H\"/\"L\", or forming\n"
        "                      \"1\"/\"0\"/\"Z\") as a VCD file, one wire per column\n"
        "  import              a VCD file as a forming data text file, sampled every SECONDS\n"
        "                      from time 0; wires become columns, \"x\" and \"z\" become \"Z\"\n"
        "\n"
        "Options:\n"
        "  -o FILE             the file to write\n"
        "  --period SECONDS    the generator period; without it every period is one time\n"
        "                      unit of the file\n"
        "  -h, --help          this text\n"
        "  --version           the program's version\n"
        "\n"
        "One line per file; the exit status is 0 only when the file was converted.\n",
        to);
}

int exportFile(const std::string &input, const std::string &output, double period)
{
    formNoMask = 1;
    dataLines[DIR_REGISTRATION] = MAX_PERIODS;
    // The values tell the direction: "H" and "L" are registration's, "1", "0" and "Z"
    // forming's; a file of only "1" and "0" reads as forming.
    int d = DIR_FORMING;
    DataTextRead read = readDataText(input, DIR_FORMING);
    if (read.outcome.status == LoadStatus::BadData) {
        const DataTextRead registration = readDataText(input, DIR_REGISTRATION);
        if (registration.outcome.status == LoadStatus::Ok ||
            registration.outcome.lines > read.outcome.lines) {
            read = registration;
            d = DIR_REGISTRATION;
        }
    }
    const LoadOutcome &outcome = read.outcome;
    const int columns = read.columns;
    if (outcome.status != LoadStatus::Ok) {
        refuse(input, loadText(outcome), read.error);
        return 1;
    }
    if (outcome.lines == 0) {
        refuse(input, NO_PERIODS);
        return 1;
    }
    VcdExport what;
    what.direction = d;
    for (int n = 0; n < columns; ++n)
        what.channels.push_back(n);
    what.names = vcdWireNames(d, what.channels);
    what.periods = outcome.lines;
    what.withMask = d == DIR_FORMING;
    what.period = period;
    VcdWriter writer;
    if (!writer.open(output)) {
        refuse(output, fileStatusText(FileStatus::OpenFailed), writer.error());
        return 1;
    }
    if (!writer.write(what, 0, nullptr) || !writer.commit()) {
        refuse(output, fileStatusText(FileStatus::WriteFailed), writer.error());
        return 1;
    }
    std::printf("%s -> %s (%s, %d periods, %d wires)\n", input.c_str(), output.c_str(),
                d == DIR_FORMING ? "forming" : "registration", outcome.lines, columns);
    return 0;
}

int importFile(const std::string &input, const std::string &output, double period)
{
    std::vector<int> channels;
    for (int n = 0; n < CHANNELS; ++n) {
        channels.push_back(n);
        dirData[DIR_FORMING].channelName[n][0] = '\0';
    }
    ImportedText text(output);
    const VcdImportResult result = ImportVcd(input, channels, period, nullptr, &text);
    const std::string message = vcdMessage(result);
    if (result.status != VcdReadStatus::Ok) {
        refuse(input, message, result.error);
        return 1;
    }
    if (result.periods == 0) {
        refuse(input, NO_PERIODS);
        return 1;
    }
    if (const int failed = text.commit(); failed != 0)
        return failed;
    std::printf("%s -> %s (%lld periods, %d wires)%s%s\n", input.c_str(), output.c_str(),
                result.periods, text.wireCount(), message.empty() ? "" : ": ", message.c_str());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> arguments;
    std::string output;
    // 0 means that no period was given. It cannot come from the option, which refuses anything not
    // above 0.
    double period = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("kru_vcd %s\n", KRU_VERSION);
            return 0;
        }
        if (arg == "-o" || arg == "--period") {
            if (i + 1 >= argc) {
                usage(stderr);
                return 2;
            }
            const std::string value = argv[++i];
            if (arg == "-o") {
                output = value;
                // Skips the number check below, which is for the period alone.
                continue;
            }
            char *end = nullptr;
            period = std::strtod(value.c_str(), &end);
            // The whole text must be a number: "1e-6" passes, "5ms" stops at the "m", and an empty
            // value leaves end at the start. strtod also accepts "inf" and "nan", hence the
            // isfinite test.
            if (end == value.c_str() || *end != '\0' || !std::isfinite(period) || period <= 0) {
                std::fprintf(stderr, "kru_vcd: the period is a number of seconds above 0: %s\n",
                             value.c_str());
                return 2;
            }
        } else if (arg.starts_with("-") && arg != "-") {
            // A lone "-" is not an option and counts as a plain argument.
            std::fprintf(stderr, "kru_vcd: unknown option %s\n", arg.c_str());
            usage(stderr);
            return 2;
        } else {
            arguments.push_back(arg);
        }
    }
    // Exactly two plain arguments are needed, the direction and the input. The output comes only
    // from -o, so a missing one ends here too.
    if (arguments.size() != 2 || output.empty() ||
        (arguments[0] != "export" && arguments[0] != "import")) {
        usage(stderr);
        return 2;
    }
    const int status = arguments[0] == "export" ? exportFile(arguments[1], output, period)
                                                : importFile(arguments[1], output, period);
    std::fflush(stdout);
    return status;
}

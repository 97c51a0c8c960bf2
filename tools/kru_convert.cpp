// kru_convert: source frame files into output frame files, as the panel's "Создать файлы
// для записи в ОЗУ" does, for scripts. One line per file; exit status 0 only when every
// file was converted.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framefiles/frame_file.h"
#include "platform/files.h"

namespace {

// Help that was asked for goes to stdout with status 0; after a wrong command line the same text
// goes to stderr with status 2.
void usage(std::FILE *to)
{
    std::fputs("Usage: kru_convert [--table FILE] SOURCE.q10...\n"
               "Writes \"U\" + the source's name beside each source frame file (rs<XXXX>.q10,\n"
               "ru<XXXX>.q10, rf<XXXX>.q10), laying its samples into the timing table of its\n"
               "channel: kru_m_1.tbl, kru_m_2.tbl or kru_m_3.tbl from the program's folder\n"
               "(installed: /usr/share/kru-panel).\n"
               "\n"
               "Options:\n"
               "  --table FILE        lay every source into the timing table FILE\n"
               "  -h, --help          this text\n"
               "  --version           the program's version\n"
               "\n"
               "One line per file; the exit status is 0 only when every file was converted.\n",
               to);
}

// Which file a conversion could not open, read or write, when it is not the source the line
// names, and the system's errno text: " (kru_m_1.tbl: No such file or directory)".
std::string failedFileText(const std::string &source, const framefiles::FileConversion &c)
{
    std::string text = c.failedFile.empty() || c.failedFile == source ? "" : c.failedFile;
    if (c.error != 0)
        text += (text.empty() ? "" : ": ") + std::string(std::strerror(c.error));
    return text.empty() ? text : " (" + text + ")";
}

} // namespace

int main(int argc, char **argv)
{
    std::string table;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("kru_convert %s\n", KRU_VERSION);
            return 0;
        }
        if (arg == "--table") {
            if (i + 1 >= argc) {
                usage(stderr);
                return 2;
            }
            table = argv[++i];
        } else if (arg.starts_with("--table=")) {
            table = arg.substr(8);
        } else if (arg.starts_with("--") && arg != "--") {
            std::fprintf(stderr, "kru_convert: unknown option %s\n", arg.c_str());
            usage(stderr);
            return 2;
        } else if (arg != "--") {
            sources.push_back(arg);
        }
    }
    if (sources.empty()) {
        usage(stderr);
        return 2;
    }

    const std::string tableFolder = files::programDirectoryNative();
    int failed = 0;
    for (const std::string &source : sources) {
        const framefiles::FileConversion c =
            framefiles::convertFrameFile(source, tableFolder, table);
        if (c.result == 0) {
            std::printf("%s -> %s (%llu words)%s%s\n", source.c_str(), c.outputPath.c_str(),
                        c.words, c.message.empty() ? "" : ": ", c.message.c_str());
        } else {
            ++failed;
            std::printf("%s: %s: %s%s\n", source.c_str(), c.title.c_str(), c.message.c_str(),
                        failedFileText(source, c).c_str());
        }
    }
    std::fflush(stdout);
    return failed == 0 ? 0 : 1;
}

// kru_compare: formed data against registered data, as the comparison panel's "Журнал
// отказов..." and "Найти задержку" do, for scripts and CI benches. Exit status 0 when every
// pair matches, 1 when one fails, 2 when the comparison could not be made.
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/channel_data.h"
#include "datafiles/compare.h"
#include "datafiles/delay_search.h"
#include "datafiles/fail_log.h"
#include "datafiles/fail_log_writer.h"
#include "tools/compare_inputs.h"
#include "tools/junit_report.h"

namespace {

constexpr int EXIT_PASS = 0, EXIT_FAIL = 1, EXIT_ERROR = 2;

void usage(std::FILE *to)
{
    std::fputs(
        "Usage: kru_compare FORMED REGISTERED [options]\n"
        "  or:  kru_compare CONFIGURATION.kru [options]\n"
        "Compares formed data with registered data channel pair by channel pair, as the\n"
        "panel's comparison does, and writes a fail log.\n"
        "\n"
        "  FORMED, REGISTERED  data text files (forming \"1\"/\"0\"/\"Z\" or registration\n"
        "                      \"H\"/\"L\") or VCD files (*.vcd); each file's columns are its\n"
        "                      first channels, its periods one packet\n"
        "  CONFIGURATION.kru   a configuration file: both directions with their packet\n"
        "                      tables, channels and the forming mask\n"
        "\n"
        "Options:\n"
        "  --pairs F:R,...     the channel pairs (1-based), e.g. 1:1,2:5; by default the k-th\n"
        "                      enabled forming channel with the k-th enabled registration one\n"
        "  --first ROW         the first registration row compared (default 1)\n"
        "  --rows N            the rows compared (default all)\n"
        "  --delay auto|N      registration row r + N is set against the forming period of\n"
        "                      row r (default 0); auto finds the N in -K..K that fits best\n"
        "  --max-delay K       the search's K, 0..64 (default 64)\n"
        "  --log FILE          write the fail log: JSON, or CSV for a name ending in .csv\n"
        "  --fold              consecutive identical fails as one record with their count\n"
        "  --context N         N rows before and after each fail in the log (default 0)\n"
        "  --limit N           at most N fail records in the log (default all)\n"
        "  --junit FILE        write a JUnit XML report, one test case per pair\n"
        "  --period SECONDS    the sampling period of VCD files (default one period per\n"
        "                      time unit)\n"
        "  -h, --help          this text\n"
        "  --version           the program's version\n"
        "\n"
        "Prints one line: the verdict (\"годен\" or \"не годен\"), the fails, the rows compared\n"
        "and the delay. Exit status 0 for a pass, 1 for a fail, 2 for an error.\n",
        to);
}

// The command line as parsed. Pairs and rows stay empty when not given, because their defaults
// depend on the files loaded later. A limit of -1 lies outside what --limit accepts, so it stays
// distinct from an explicit 0; likewise a period of 0 can only be the default.
struct Options {
    std::vector<std::string> files;
    std::optional<std::vector<ChannelPair>> pairs;
    int first = 1;
    std::optional<int> rows;
    bool autoDelay = false;
    int delay = 0;
    int maxDelay = MAX_SEARCH_DELAY;
    std::string log, junit;
    bool fold = false;
    int context = 0;
    long long limit = -1;
    double period = 0;
};

// Accepts a whole decimal number within low..high and gives nothing otherwise.
std::optional<long long> integer(const std::string &text, long long low, long long high)
{
    char *end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old value has to be
    // removed first.
    errno = 0;
    const long long n = std::strtoll(text.c_str(), &end, 10);
    // The empty text needs its own test, since strtoll stops at its terminator and returns 0.
    // "12x" fails because the parse stops at the x.
    if (text.empty() || *end != '\0' || errno != 0 || n < low || n > high)
        return std::nullopt;
    return n;
}

// Takes a list such as "1:1,2:5" and returns channels counted from 0, here {0,0} and {1,4}. One
// bad item refuses the whole list.
std::optional<std::vector<ChannelPair>> parsePairs(const std::string &text)
{
    std::vector<ChannelPair> pairs;
    std::size_t at = 0;
    // With "1:1,2:5" the position goes 0, 4, 8 and the loop ends past length 7. Using <= lets an
    // empty last item be seen, so "1:1," and an empty text are refused for lack of a colon.
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, comma - at);
        const std::size_t colon = item.find(':');
        if (colon == std::string::npos)
            return std::nullopt;
        const auto f = integer(item.substr(0, colon), 1, CHANNELS);
        // Everything after the first colon must be a number, so "1:2:3" is refused here.
        const auto r = integer(item.substr(colon + 1), 1, CHANNELS);
        if (!f || !r)
            return std::nullopt;
        pairs.push_back({static_cast<int>(*f) - 1, static_cast<int>(*r) - 1});
        at = comma + 1;
    }
    if (pairs.size() > MAX_LOG_PAIRS)
        return std::nullopt;
    return pairs;
}

// 0 after reading them all, else the exit status.
int parse(int argc, char **argv, Options &o)
{
    // Arguments are read left to right and the last value given for an option wins. The first bad
    // argument ends the parse.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            // A negative result tells main to stop without comparing and still exit with
            // EXIT_PASS.
            return -1;
        }
        if (arg == "--version") {
            std::printf("kru_compare %s\n", KRU_VERSION);
            return -1;
        }
        if (arg == "--fold") {
            o.fold = true;
            continue;
        }
        // Only a leading "--" makes an option, so apart from -h an argument such as "-x" is taken
        // as a file name.
        if (!arg.starts_with("--")) {
            o.files.push_back(arg);
            continue;
        }
        // Options that take a value. A name added here also needs its own branch below, or it
        // would fall into the last one and be stored as the JUnit path.
        static const char *const valued[] = {"--pairs",     "--first", "--rows",    "--delay",
                                             "--max-delay", "--log",   "--context", "--limit",
                                             "--junit",     "--period"};
        bool known = false;
        for (const char *v : valued)
            known = known || arg == v;
        if (!known) {
            std::fprintf(stderr, "kru_compare: unknown option %s\n", arg.c_str());
            usage(stderr);
            return EXIT_ERROR;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "kru_compare: %s needs a value\n", arg.c_str());
            return EXIT_ERROR;
        }
        // The next argument is taken whatever it looks like, which lets "--delay -5" work; it also
        // means "--log --fold" names a log file "--fold".
        const std::string value = argv[++i];
        // Reports the option with its value and returns the error status for the caller to pass
        // on.
        auto bad = [&](const char *what) {
            std::fprintf(stderr, "kru_compare: %s %s: %s\n", arg.c_str(), value.c_str(), what);
            return EXIT_ERROR;
        };
        if (arg == "--pairs") {
            o.pairs = parsePairs(value);
            if (!o.pairs)
                return bad("not pairs F:R of channels 1..64, at most 64");
        } else if (arg == "--first" || arg == "--rows") {
            // Both options share the range, so 0 is refused for either. The optional rows are
            // created only for --rows and after the check, leaving the file's own count in force
            // when just --first is given.
            const auto n = integer(value, 1, 2 * MAX_PERIODS);
            if (!n)
                return bad("not a number of rows in 1..4194304");
            (arg == "--first" ? o.first : o.rows.emplace()) = static_cast<int>(*n);
        } else if (arg == "--delay") {
            // Set anew each time, so "--delay auto --delay 3" ends with a fixed delay of 3. The
            // word auto is no integer, so it leaves the delay at 0 until the search sets it.
            o.autoDelay = value == "auto";
            const auto n = integer(value, -MAX_PERIODS, MAX_PERIODS);
            if (!o.autoDelay && !n)
                return bad("not auto or a number of periods");
            o.delay = n ? static_cast<int>(*n) : 0;
        } else if (arg == "--max-delay") {
            const auto n = integer(value, 0, MAX_SEARCH_DELAY);
            if (!n)
                return bad("not a number in 0..64");
            o.maxDelay = static_cast<int>(*n);
        } else if (arg == "--context") {
            const auto n = integer(value, 0, MAX_PERIODS);
            if (!n)
                return bad("not a number of rows");
            o.context = static_cast<int>(*n);
        } else if (arg == "--limit") {
            const auto n = integer(value, 0, 1ll << 40);
            if (!n)
                return bad("not a number of records");
            o.limit = *n;
        } else if (arg == "--period") {
            char *end = nullptr;
            o.period = std::strtod(value.c_str(), &end);
            // Refuses text without a number, trailing characters such as in "1ns", infinities and
            // NaN, which strtod itself accepts, and anything not above 0.
            if (end == value.c_str() || *end != '\0' || !std::isfinite(o.period) || o.period <= 0)
                return bad("not a number of seconds above 0");
        } else {
            (arg == "--log" ? o.log : o.junit) = value;
        }
    }
    // One file means a configuration, two mean formed and registered, in that order.
    if (o.files.empty() || o.files.size() > 2) {
        usage(stderr);
        return EXIT_ERROR;
    }
    return 0;
}

std::string suiteName(const Options &o)
{
    return o.files.size() == 1 ? o.files[0] : o.files[0] + " " + o.files[1];
}

// An error: its line, and the JUnit report of it when one is asked for.
int error(const Options &o, const std::string &message)
{
    // Goes to standard output like the verdict line. If the report cannot be written either, that
    // adds a line but the status is EXIT_ERROR in both cases.
    std::printf("%s\n", message.c_str());
    if (!o.junit.empty() && !WriteJunitReport(o.junit, {suiteName(o), nullptr, message, 0}))
        std::printf("%s: %s\n", o.junit.c_str(), "Ошибка записи в файл!");
    return EXIT_ERROR;
}

} // namespace

// Loads the inputs, settles rows, pairs and delay, builds the log, prints the verdict and then
// writes the files asked for. Loading comes first because the later steps work on the channel
// image it fills.
int main(int argc, char **argv)
{
    Options o;
    if (const int status = parse(argc, argv, o); status != 0)
        return status < 0 ? EXIT_PASS : status;
    const auto began = std::chrono::steady_clock::now();
    const ComparisonInputs inputs = o.files.size() == 1
                                        ? LoadConfigurationInput(o.files[0])
                                        : LoadFileInputs(o.files[0], o.files[1], o.period);
    if (!inputs.ok)
        return error(o, inputs.message);
    FailLogOptions options;
    options.start = o.first;
    // Without --rows the input decides: a formed file of 100 periods gives 100, a configuration
    // gives MAX_PERIODS.
    options.count = o.rows.value_or(inputs.rows);
    // Must follow the loading, since the default pairs come from the channels enabled in the
    // image.
    options.pairs = o.pairs.value_or(PairChannels().pairs);
    if (options.pairs.empty())
        return error(o, suiteName(o) + ": " + "Не выбран ни один канал");
    options.fold = o.fold;
    options.context = o.context;
    options.limit = o.limit;
    options.delay = o.delay;
    std::string delayText = std::to_string(o.delay);
    // The search runs over the same rows and pairs as the comparison, and its best delay replaces
    // the one in the options before the log is built. A best delay of 3 with the default range
    // prints as "3 (found in -64..64)".
    if (o.autoDelay) {
        const DelaySearch search =
            FindDelay(options.start, options.count, options.pairs, o.maxDelay);
        options.delay = search.best.delay;
        delayText = std::to_string(options.delay) + " (found in -" + std::to_string(o.maxDelay) +
                    ".." + std::to_string(o.maxDelay) + ")";
        // Names the pairs whose own best delay differs from the common one; pairs with no bits in
        // their fit are left out.
        for (const PairDelayFit &p : search.pairs)
            if (p.fit.bits > 0 && p.fit.delay != search.best.delay)
                std::printf("pair %d:%d fits best at delay %d (%lld fails)\n", p.pair.forming + 1,
                            p.pair.registration + 1, p.fit.delay,
                            static_cast<long long>(p.fit.fails));
    }
    const FailLog log = BuildFailLog(options, FailLogHeaderNow(KRU_VERSION, "", ""));
    // Without this test a range that compares nothing would go on to a verdict; it ends with
    // status 2 instead.
    if (log.periodsCompared == 0)
        return error(o, suiteName(o) + ": no row to compare in the range and at the delay");
    // Covers loading, the delay search and building the log, but not writing the output files.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("%s: %s, %lld fails in %lld rows, delay %s\n", suiteName(o).c_str(),
                log.passed() ? VERDICT_PASS : VERDICT_FAIL, static_cast<long long>(log.fails),
                static_cast<long long>(log.periodsCompared), delayText.c_str());
    // Starts from the verdict, but a log or report that cannot be written turns it into
    // EXIT_ERROR, even after a pass. The verdict line has been printed by then.
    int status = log.passed() ? EXIT_PASS : EXIT_FAIL;
    if (!o.log.empty()) {
        const FailLogWriteStatus written = WriteFailLogFile(log, FailLogFormatOf(o.log), o.log);
        if (written != FailLogWriteStatus::Written) {
            std::printf("%s: %s\n", o.log.c_str(),
                        written == FailLogWriteStatus::OpenFailed ? "Ошибка при открытии файла!"
                                                                  : "Ошибка записи в файл!");
            status = EXIT_ERROR;
        }
    }
    // Tried even when the fail log could not be written. The run holds only a pointer to the log,
    // which lives until main returns.
    if (!o.junit.empty() && !WriteJunitReport(o.junit, {suiteName(o), &log, "", seconds})) {
        std::printf("%s: %s\n", o.junit.c_str(), "Ошибка записи в файл!");
        status = EXIT_ERROR;
    }
    std::fflush(stdout);
    return status;
}

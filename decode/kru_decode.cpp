// kru_decode: protocol decoding of the channel data with libsigrokdecode's decoders (UART,
// SPI, I2C, parallel and the rest), for the panel, the Python package and scripts. A program
// of its own: the library embeds a Python interpreter, and a decoder that fails or hangs
// takes only this process with it. Licensed GPL-3.0-or-later, as the library it links.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "decode/annotation_output.h"
#include "decode/annotation_queue.h"
#include "decode/catalogue_output.h"
#include "decode/decode_session.h"
#include "decode/decoder_request.h"
#include "decode/request_check.h"
#include "decode/word_input.h"
#include "platform/file_messages.h"

namespace {

// Words a send hands to the library: 256 KiB.
constexpr std::size_t CHUNK_WORDS = 32768;

// The names of formats, kinds and directions stand here and again in the tests and messages of
// readArguments, so a new one has to go into both. The stream is a parameter because --help prints
// to standard output, while an unknown option sends the same text to standard error.
void usage(std::FILE *to)
{
    std::fputs(
        "Usage: kru_decode -P DECODER[:KEY=VALUE...][,DECODER...] [options] [INPUT]\n"
        "  or:  kru_decode --list [-O json]\n"
        "Decodes the KRU module's channel data with the protocol decoders of libsigrokdecode\n"
        "(UART, SPI, I2C, parallel buses and many more) and writes their annotations.\n"
        "\n"
        "Decoders:\n"
        "  -P, --decoder STACK the decoders, as sigrok-cli takes them: a decoder's id, its\n"
        "                      channels (CHANNEL=N, N a channel 1..64 or a name of the\n"
        "                      input's channels) and options (OPTION=VALUE), separated by\n"
        "                      colons; a comma stacks the next decoder on the one before\n"
        "                      it; another -P decodes another stack of the same data\n"
        "  --list              the decoders with their channels, options (defaults and\n"
        "                      choices) and annotation rows\n"
        "\n"
        "Input (INPUT; standard input when it is - or missing):\n"
        "  -I, --input-format KIND\n"
        "                      the kind of INPUT when its extension does not tell it:\n"
        "                      text (.txt) a data text file: column k is channel k, its\n"
        "                      header names the channels; vcd (.vcd) a VCD file: a wire\n"
        "                      named as the panel exports channel k (Line_k) is channel\n"
        "                      k, the other wires in file order the channels left, each\n"
        "                      named by its name; only channels with a wire are given;\n"
        "                      sampled every --period from time 0; kru (.kru) a\n"
        "                      configuration file: the data words of the direction\n"
        "                      --direction; raw (anything else, and standard input)\n"
        "                      64-bit little-endian words, one a period, bit n-1 being\n"
        "                      channel n\n"
        "  --direction registration|forming\n"
        "                      the direction of a configuration file (registration)\n"
        "  --period SECONDS    the generator period: the decoders get 1/SECONDS as their\n"
        "                      sample rate (rounded to whole hertz); without it a\n"
        "                      configuration file's own period, else 1 Hz with the times\n"
        "                      counted in periods\n"
        "\n"
        "Output (standard output):\n"
        "  -O, --output-format text|csv|json\n"
        "                      one annotation a line; text (the default): START-END TIME\n"
        "                      DECODER ROW: TEXT; csv: start,end,time,decoder,row,class,text\n"
        "                      after a header line; json: an object with start, end, time,\n"
        "                      decoder, row, class and texts (longest first). START and END\n"
        "                      are period numbers, the time is in seconds (not given when\n"
        "                      the period is not known)\n"
        "  -h, --help          this text\n"
        "  --version           the program's version\n"
        "\n"
        "The exit status is 0 when the whole input was decoded, 1 when the input could not\n"
        "be read or a decoder failed (the library's message on standard error), 2 for a bad\n"
        "command line (an unknown decoder, channel or option, a bad value: the message\n"
        "names what is allowed).\n",
        to);
}

int commandLineError(const std::string &message)
{
    std::fprintf(stderr, "kru_decode: %s\n", message.c_str());
    return 2;
}

// What readArguments gathers for decode. The stacks stay unparsed texts, one for each -P, since
// resolving them needs the loaded library and the input's channels. kindGiven records that -I was
// given, so that the extension of the path decides only without it.
struct Arguments {
    std::vector<std::string> stacks;
    bool list = false;
    OutputFormat format = OutputFormat::Text;
    InputRequest input;
    bool kindGiven = false;
};

// The whole text has to be a number: "1e-6" passes, while "", "5us", "0", "-1", "inf" and "nan"
// are refused, and so is a number too large for a double, which strtod turns into infinity. period
// is overwritten even when the answer is false.
bool periodOf(const std::string &value, double &period)
{
    char *end = nullptr;
    period = std::strtod(value.c_str(), &end);
    return end != value.c_str() && *end == '\0' && std::isfinite(period) && period > 0;
}

// Reads the command line into arguments; -1 to go on, else the exit status.
int readArguments(int argc, char **argv, Arguments &a)
{
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Arguments are handled from left to right and the first that ends the run decides:
        // --bogus --help prints the usage on standard error with status 2, --help --bogus gives 0.
        if (arg == "-h" || arg == "--help") {
            usage(stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("kru_decode %s\n", KRU_VERSION);
            return 0;
        }
        if (arg == "--list") {
            a.list = true;
            continue;
        }
        const bool takesValue =
            arg == "-P" || arg == "--decoder" || arg == "-O" || arg == "--output-format" ||
            arg == "-I" || arg == "--input-format" || arg == "--direction" || arg == "--period";
        if (takesValue) {
            if (i + 1 >= argc)
                return commandLineError(arg + " needs a value (kru_decode --help)");
            // The next argument is taken as the value whatever it looks like, so -I -h complains
            // of the input format "-h" and prints no help.
            const std::string value = argv[++i];
            if (arg == "-P" || arg == "--decoder") {
                a.stacks.push_back(value);
            } else if (arg == "-O" || arg == "--output-format") {
                if (!outputFormatOfName(value, a.format))
                    return commandLineError("unknown output format \"" + value +
                                            "\" (text, csv or json)");
            } else if (arg == "-I" || arg == "--input-format") {
                static const std::pair<const char *, InputKind> kinds[] = {
                    {"text", InputKind::DataText},
                    {"vcd", InputKind::Vcd},
                    {"kru", InputKind::Configuration},
                    {"raw", InputKind::Raw}};
                // Cleared for each -I, or a good first one would hide a bad second: after -I vcd,
                // -I foo would still find it true and pass.
                a.kindGiven = false;
                for (const auto &[name, kind] : kinds)
                    if (value == name) {
                        a.input.kind = kind;
                        a.kindGiven = true;
                    }
                if (!a.kindGiven)
                    return commandLineError("unknown input format \"" + value +
                                            "\" (text, vcd, kru or raw)");
            } else if (arg == "--direction") {
                if (value != "registration" && value != "forming")
                    return commandLineError("unknown direction \"" + value +
                                            "\" (registration or forming)");
                // The number goes on as the index into dirData that openConfiguration uses; the
                // other input kinds do not look at it.
                a.input.direction = value == "registration" ? 0 : 1;
            } else if (!periodOf(value, a.input.period)) {
                return commandLineError("the period is a number of seconds above 0: " + value);
            }
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "kru_decode: unknown option %s\n", arg.c_str());
            usage(stderr);
            return 2;
        }
        inputs.push_back(arg);
    }
    if (inputs.size() > 1)
        return commandLineError("one input at a time (kru_decode --help)");
    if (!a.list && a.stacks.empty())
        return commandLineError("no decoder: give one with -P (kru_decode --list lists them)");
    if (!inputs.empty())
        a.input.path = inputs[0];
    // Must follow the loop, since -I may come after the path on the command line. A path of "-"
    // has no extension and so counts as raw.
    if (!a.kindGiven)
        a.input.kind = inputKindOfName(a.input.path);
    return -1;
}

// Turns each -P text into a chain of checked decoders and appends it to stacks. It stops at the
// first error, leaving the chains finished before it in stacks, so on false the caller must not
// use them.
bool resolveStacks(DecoderLibrary &library, const Arguments &a, const InputChannels &input,
                   std::vector<std::vector<ResolvedDecoder>> &stacks, std::string &error)
{
    for (const std::string &text : a.stacks) {
        DecoderStack stack;
        if (!parseDecoderStack(text, stack, error))
            return false;
        std::vector<ResolvedDecoder> resolved;
        // Starts as null for each stack, which tells resolveRequest that the first decoder reads
        // channels. For i2c:scl=1:sda=2,eeprom24xx the second round gets the record of i2c here
        // and checks that eeprom24xx can take its output.
        const DecoderInfo *below = nullptr;
        for (const DecoderRequest &request : stack) {
            ResolvedDecoder d;
            const DecoderLookup lookup = [&library](const std::string &id, std::string &why) {
                return library.decoder(id, why);
            };
            if (!resolveRequest(lookup, request, input, below, d, error))
                return false;
            below = d.info;
            resolved.push_back(std::move(d));
        }
        stacks.push_back(std::move(resolved));
    }
    return true;
}

// Runs a decode from request to exit status: the input hands over words by the chunk, the session
// decodes them, and its annotations go through the queue to the writer, which prints them. Returns
// 0 when everything was decoded and written, 2 for a request that does not fit the decoders or the
// input, 1 for a failure of input, library or output.
int decode(DecoderLibrary &library, const Arguments &a)
{
    // The command line is checked against the decoders before the input is read.
    std::vector<std::vector<ResolvedDecoder>> stacks;
    std::string error;
    InputChannels any;
    if (a.input.kind == InputKind::Raw || a.input.kind == InputKind::Configuration) {
        if (!resolveStacks(library, a, any, stacks, error))
            return commandLineError(error);
    }
    const std::unique_ptr<WordInput> input = openInput(a.input, error);
    if (!input) {
        std::fprintf(stderr, "kru_decode: %s\n", error.c_str());
        return 1;
    }
    // resolveStacks appends, so chains of the earlier pass have to go or each stack would be
    // decoded twice. This pass checks against the channels and names the opened input really has.
    stacks.clear();
    if (!resolveStacks(library, a, input->channels, stacks, error))
        return commandLineError(error);

    // The lines are formatted and written on a thread of their own: the decoders' threads,
    // which hold the interpreter lock while they put an annotation, only copy it.
    AnnotationWriter writer(stdout, a.format, input->period);
    // The queue's callback refers to writer and the session's to output, so the three must be
    // declared in this order: locals are destroyed in reverse, and the session goes before what
    // its callback still uses.
    AnnotationQueue output(
        [&writer](const Annotation &annotation) { return writer.write(annotation); });
    DecodeSession session([&output](const Annotation &annotation) { output.push(annotation); });
    // What was decoded before a failure is written before the failure is told.
    const auto failed = [&output](const std::string &message) {
        output.finish();
        std::fflush(stdout);
        std::fprintf(stderr, "kru_decode: %s\n", message.c_str());
        return 1;
    };
    if (!session.start(stacks, input->period, error))
        return failed(error);
    // Comes after start, so a session that fails to start leaves no header behind, and before the
    // first send, so the header precedes the annotations that the words give.
    writer.header();
    std::vector<std::uint64_t> words(CHUNK_WORDS);
    std::uint64_t first = 0;
    while (true) {
        std::size_t count = 0;
        if (!input->read(words.data(), words.size(), count, error))
            return failed(error);
        if (count == 0)
            break;
        // first is the period number of words[0], counted over the whole input. The message names
        // the chunk, not the exact period: with first 32768 and a full chunk it says period
        // 32768..65535.
        if (!session.send(first, words.data(), count, error))
            return failed("period " + std::to_string(first) + ".." +
                          std::to_string(first + count - 1) + ": " + error);
        output.flush();
        if (output.failed())
            break; // nothing more can be written: no use decoding on
        first += count;
    }
    // Also reached after a failed write, so the session is ended on that way too. Its result is
    // kept back, as an output that cannot be written is reported first and a decoder's failure
    // only when the output is fine.
    const bool decoded = session.finish(error);
    output.finish();
    // Annotations may still sit in the stdout buffer, so a full disk can show up only at this
    // fflush; without it the program could return 0 for output that was lost.
    if (output.failed() || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "kru_decode: standard output: %s\n", ERROR_WRITE);
        return 1;
    }
    return decoded ? 0 : failed(error);
}

} // namespace

// LeakSanitizer (the sanitizer build) calls this for its suppressions: what the library and
// its embedded interpreter hold when the process ends (the interpreter is not ended: see
// DecoderLibrary), kept where the sanitizer sees no pointer to it. The library allocates
// through GLib, whose frames end the sanitizer's fast stack walk, so a block the library
// took from within a decoder's Python code shows only g_malloc; this program's own GLib
// use (the option and channel tables, the values) is freed before the end.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libpython3\nleak:libsigrokdecode\nleak:libglib-2.0\n";
}

int main(int argc, char **argv)
{
    Arguments arguments;
    const int status = readArguments(argc, argv, arguments);
    if (status >= 0)
        return status;
    // Static because stdout goes on using the buffer after main has returned, when the C runtime
    // flushes it at exit; setvbuf also has to come before the first output on the stream.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    DecoderLibrary library;
    if (!library.ok()) {
        std::fprintf(stderr, "kru_decode: libsigrokdecode: %s\n", library.error().c_str());
        return 1;
    }
    if (arguments.list) {
        const std::vector<DecoderInfo> &decoders = library.all();
        if (decoders.empty()) {
            std::fprintf(stderr, "kru_decode: %s\n", library.error().c_str());
            return 1;
        }
        writeCatalogue(stdout, decoders, arguments.format);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    return decode(library, arguments);
}

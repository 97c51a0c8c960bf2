/*
 * Turns the text that describes a simulated bus into a BusDescription, or into an error that names
 * the source and line. The text is read one line at a time: a comment is cut off, the rest is
 * split into words, and the first word picks the parser of that statement. An instrument line adds
 * an entry to the bus; fault, cabling and flash lines look up an entry added earlier, so an
 * instrument must be described before they name it. Reading stops at the first problem and the
 * partly built bus is not handed out. A built-in bus of two instruments and the list of call names
 * that faults are checked against are kept here too.
 */
#include "platform/sim/bus_description.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <regex>
#include <sstream>

#include "platform/driver_calls.h"

namespace sim {
namespace {

// The calls a fault may name: every driver and VISA call.
#define KRU_CALL_NAME(function, binding) #function,
// The names are made by the preprocessor from KRU_ALL_CALLS, so a call added to that list can be
// named in a fault without an edit here.
constexpr const char *kFunctionNames[] = {KRU_ALL_CALLS(KRU_CALL_NAME)};
#undef KRU_CALL_NAME

// Reads a whole word as a decimal or 0x number with an optional sign; nullopt for anything else,
// so callers only have to check the range. Examples: "-12" gives -12, "0x1F" gives 31, "12ns"
// gives nullopt.
std::optional<int64_t> parseNumber(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // More than two characters are required, so a bare "0x" stays decimal and fails below at the
    // x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // At most 12 digits are taken, leading zeros included. Even 12 hex digits fill only 48 bits,
    // so neither the conversion nor the negation below can overflow int64_t.
    if (text.empty() || text.size() > 12)
        return std::nullopt;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // from_chars succeeds on a valid start and stops at the first foreign character, so the end
    // must be compared as well to refuse trailing text.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return negative ? -value : value;
}

// Used to compare resource names without regard to case; the stored names keep the spelling of the
// text.
std::string lower(std::string_view text)
{
    std::string result(text);
    // The character goes in as unsigned char because tolower is undefined for the negative values
    // a plain char may hold.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// Splits at any run of white space, which also drops the carriage return of a CRLF line. There is
// no quoting, so a value such as a folder name cannot contain a space.
std::vector<std::string> splitWords(const std::string &line)
{
    std::vector<std::string> words;
    std::istringstream stream(line);
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

// Holds the state of one pass over one text. The statement parsers return false after storing the
// reason through fail(), and run() adds the position to it. An object is good for one run(), which
// moves the bus out and leaves the line count where it ended.
class Parser {
public:
    Parser(std::string_view text, const std::string &sourceName) : text_(text), source_(sourceName)
    {
    }

    ParseResult run()
    {
        ParseResult result;
        std::size_t position = 0;
        // The test is <= so that an empty text, or the piece after a final newline, counts as one
        // more empty line, which parseLine accepts. An empty text therefore succeeds with no
        // instruments. For the last line end is the text's size, so position becomes size + 1 and
        // the loop ends.
        while (position <= text_.size()) {
            std::size_t end = text_.find('\n', position);
            if (end == std::string_view::npos)
                end = text_.size();
            ++lineNumber_;
            std::string line(text_.substr(position, end - position));
            // The cut is made before the words are split, so a # starts a comment even in the
            // middle of a value.
            if (const std::size_t hash = line.find('#'); hash != std::string::npos)
                line.erase(hash);
            if (!parseLine(splitWords(line))) {
                result.error =
                    printableText(source_ + ":" + std::to_string(lineNumber_) + ": " + problem_);
                return result;
            }
            position = end + 1;
        }
        result.ok = true;
        result.bus = std::move(bus_);
        return result;
    }

private:
    // Returns false so that a parser can store its reason and leave in one statement. Each path
    // that returns false must have come through here, or the error would have a position but no
    // reason.
    bool fail(std::string problem)
    {
        problem_ = std::move(problem);
        return false;
    }

    // Keywords are matched with their case. A line without words, blank or only a comment, is
    // accepted.
    bool parseLine(const std::vector<std::string> &words)
    {
        if (words.empty())
            return true;
        if (words[0] == "instrument")
            return parseInstrument(words);
        if (words[0] == "fault")
            return parseFault(words);
        if (words[0] == "cabling")
            return parseCabling(words);
        if (words[0] == "flash")
            return parseFlash(words);
        return fail("unknown statement \"" + words[0] +
                    "\" (expected instrument, fault, cabling or flash)");
    }

    // Reads value into a field of type T. The range is checked on the 64-bit number before the
    // cast, so low and high must fit T: cast first, 70000 would become 4464 in a uint16_t and
    // pass. On failure the field is untouched.
    template <class T>
    bool number(const std::string &key, const std::string &value, int64_t low, int64_t high,
                T &into)
    {
        const auto parsed = parseNumber(value);
        if (!parsed || *parsed < low || *parsed > high)
            return fail(key + "=" + value + " is not a number in " + std::to_string(low) + ".." +
                        std::to_string(high));
        into = static_cast<T>(*parsed);
        return true;
    }

    // The pointer goes into bus_.instruments and is good only until the next instrument is added,
    // as that may move the vector's contents. Callers use it within one statement.
    InstrumentDescription *findInstrument(const std::string &resource)
    {
        for (InstrumentDescription &instrument : bus_.instruments)
            if (lower(instrument.resource) == lower(resource))
                return &instrument;
        return nullptr;
    }

    // The instrument a statement names, once per statement kind; nullptr (the problem kept)
    // when it is not described above or that statement already named it.
    InstrumentDescription *claimInstrument(const std::string &statement,
                                           const std::string &resource,
                                           std::vector<std::string> &claimed)
    {
        InstrumentDescription *instrument = findInstrument(resource);
        if (!instrument) {
            fail(statement + " names " + resource + ", which is not described above");
            return nullptr;
        }
        // The stored spelling is compared, not the one on this line, so a second statement that
        // differs only in case is still caught.
        if (std::find(claimed.begin(), claimed.end(), instrument->resource) != claimed.end()) {
            fail(statement + " of " + instrument->resource + " is described twice");
            return nullptr;
        }
        claimed.push_back(instrument->resource);
        return instrument;
    }

    // Hands each key=value word after the resource name to apply, which returns false on a
    // problem; a word not of that form or a key given twice is refused.
    template <class Apply> bool settings(const std::vector<std::string> &words, Apply apply)
    {
        // Keys already seen, compared with their case.
        std::vector<std::string> seen;
        // Words 0 and 1 are the statement and the resource, so a caller that builds its own list
        // must put two words in front.
        for (std::size_t i = 2; i < words.size(); ++i) {
            // The split is at the first =, so a value may hold further ones. An empty value gets
            // through here and is left to apply to judge.
            const std::size_t equals = words[i].find('=');
            if (equals == std::string::npos || equals == 0)
                return fail("\"" + words[i] + "\" is not of the form key=value");
            const std::string key = words[i].substr(0, equals);
            const std::string value = words[i].substr(equals + 1);
            if (std::find(seen.begin(), seen.end(), key) != seen.end())
                return fail("key " + key + " given twice");
            seen.push_back(key);
            if (!apply(key, value))
                return false;
        }
        return true;
    }

    // key=universal or key=video.
    bool personalityValue(const std::string &key, const std::string &value, Personality &into)
    {
        if (value == "universal")
            into = Personality::Universal;
        else if (value == "video")
            into = Personality::Video;
        else
            return fail(key + "=" + value + " is not universal or video");
        return true;
    }

    // Builds the instrument in a local and adds it only once every check has passed, so the
    // duplicate searches do not meet the new entry itself.
    bool parseInstrument(const std::vector<std::string> &words)
    {
        if (words.size() < 2)
            return fail("instrument without a resource name");
        InstrumentDescription instrument;
        instrument.resource = words[1];
        // Compiled once, on first use. The groups take digits only, so a sign or a 0x in the name
        // is refused here although parseNumber would read it.
        static const std::regex name(R"(VXI([0-9]+)::([0-9]+)::INSTR)", std::regex::icase);
        // The match refers to the characters of instrument.resource, which must not change until
        // both numbers are read.
        std::smatch match;
        if (!std::regex_match(instrument.resource, match, name))
            return fail("resource name \"" + instrument.resource +
                        "\" is not of the form VXI<n>::<la>::INSTR");
        if (findInstrument(instrument.resource))
            return fail("instrument " + instrument.resource + " is described twice");
        const auto interfaceNumber = parseNumber(match[1].str());
        const auto nameLA = parseNumber(match[2].str());
        if (!interfaceNumber || *interfaceNumber > 0xFFFF || !nameLA || *nameLA > 255)
            return fail("resource name \"" + instrument.resource +
                        "\" has an interface number above 65535 or a logical address above 255");
        instrument.interfaceNumber = static_cast<uint16_t>(*interfaceNumber);
        instrument.logicalAddress = static_cast<uint16_t>(*nameLA);

        // A flag is needed because -1 is itself a valid slot, so the value cannot tell whether the
        // key was given.
        bool hasSlot = false;
        const bool settingsRead = settings(words, [&](const std::string &key,
                                                      const std::string &value) {
            if (key == "slot") {
                if (!number(key, value, -1, 255, instrument.slot))
                    return false;
                hasSlot = true;
            } else if (key == "la") {
                // The address already comes from the resource name; la= may only confirm it, so
                // VXI0::24::INSTR accepts la=24 and refuses la=25.
                uint16_t la = 0;
                if (!number(key, value, 0, 255, la))
                    return false;
                if (la != instrument.logicalAddress)
                    return fail("la=" + value + " differs from the logical address " +
                                std::to_string(instrument.logicalAddress) +
                                " of the resource name");
            } else if (key == "mainframe") {
                if (!number(key, value, 0, 255, instrument.mainframeLA))
                    return false;
            } else if (key == "model") {
                if (!number(key, value, 0, 0xFFFF, instrument.modelCode))
                    return false;
            } else if (key == "manufacturer") {
                if (!number(key, value, 0, 0xFFF, instrument.manufacturer))
                    return false;
            } else if (key == "personality") {
                if (!personalityValue(key, value, instrument.personality))
                    return false;
            } else if (key == "cabling") {
                if (value == "loopback")
                    instrument.cabling = Cabling::Loopback;
                else if (value == "none")
                    instrument.cabling = Cabling::None;
                else
                    return fail("cabling=" + value + " is not loopback or none");
            } else if (key == "extclock") {
                const auto ns = parseNumber(value);
                if (!ns || *ns < 1 || *ns > 1000000000)
                    return fail("extclock=" + value + " is not a period in 1..1000000000 ns");
                // Nanoseconds to picoseconds: extclock=100 is stored as 100000, and the largest
                // period as 10^12, which needs a 64-bit product.
                instrument.environment.externalClockPs = *ns * 1000;
            } else if (key == "undriven") {
                if (value != "low" && value != "high")
                    return fail("undriven=" + value + " is not low or high");
                instrument.environment.undrivenHigh = value == "high";
            } else if (key == "pattern") {
                if (value == "low")
                    instrument.environment.pattern = InputPattern::Low;
                else if (value == "high")
                    instrument.environment.pattern = InputPattern::High;
                else if (value == "counter")
                    instrument.environment.pattern = InputPattern::Counter;
                else if (value == "walking")
                    instrument.environment.pattern = InputPattern::Walking;
                else
                    return fail("pattern=" + value + " is not low, high, counter or walking");
            } else if (key == "faults") {
                uint16_t word = 0;
                if (!number(key, value, 0, 0xFFFF, word))
                    return false;
                instrument.environment.faultWord = word;
            } else if (key == "framesource") {
                if (value.empty())
                    return fail("framesource= names no folder");
                // The word picture is a keyword here; a folder of that name needs another
                // spelling, such as ./picture, to be stored as given.
                instrument.environment.frameSource = value == "picture" ? "" : value;
            } else if (key == "framememory") {
                const auto bytes = parseNumber(value);
                // The upper limit itself is allowed and is one more than 32 bits can hold, hence
                // the 64-bit shift and cast.
                if (!bytes || *bytes < 1 || *bytes > (1ll << 32))
                    return fail("framememory=" + value + " is not a size in 1..4294967296 bytes");
                instrument.environment.frameMemory = static_cast<uint64_t>(*bytes);
            } else if (key == "framedelay") {
                uint32_t milliseconds = 0;
                if (!number(key, value, 0, 86400000, milliseconds))
                    return false;
                // Milliseconds to picoseconds. Without the widening the product would be 32-bit
                // and wrap from 5 ms on; the longest delay, 86400000 ms, gives 8.64 * 10^16, well
                // within int64_t.
                instrument.environment.frameDelayPs = int64_t{milliseconds} * 1000000000;
            } else {
                return fail("unknown key " + key +
                            " (expected slot, la, mainframe, model, manufacturer, personality, "
                            "cabling, extclock, undriven, pattern, faults, framesource, "
                            "framememory, framedelay)");
            }
            return true;
        });
        if (!settingsRead)
            return false;
        // Tested after all settings are read, since keys may come in any order.
        if (!hasSlot)
            return fail("instrument " + instrument.resource + " has no slot=");
        // cabling=none clears each cable; otherwise the defaults of Cables stand. A later cabling
        // line replaces either result.
        if (instrument.cabling == Cabling::None)
            instrument.cables = Cables{false, false, false, false};
        // Done after the settings so that personality= counts wherever it stands on the line. A
        // later flash line can give the flash another image.
        instrument.flash.image = instrument.personality;
        // An address must be unique within one mainframe. This also catches names that differ as
        // text but not in number, such as VXI0::24::INSTR and VXI0::024::INSTR with the same
        // mainframe.
        for (const InstrumentDescription &other : bus_.instruments)
            if (other.mainframeLA == instrument.mainframeLA &&
                other.logicalAddress == instrument.logicalAddress)
                return fail("logical address " + std::to_string(instrument.logicalAddress) +
                            " is already used by " + other.resource);
        bus_.instruments.push_back(std::move(instrument));
        return true;
    }

    // Unlike cabling and flash, an instrument may have several fault lines; the rules are kept in
    // the order of the text.
    bool parseFault(const std::vector<std::string> &words)
    {
        if (words.size() < 4 || words.size() > 5)
            return fail("fault needs: fault <resource> <function|*> <status> [call=<n>]");
        const InstrumentDescription *instrument = findInstrument(words[1]);
        if (!instrument)
            return fail("fault names " + words[1] + ", which is not described above");
        FaultRule rule;
        // The spelling of the instrument line is stored, not the one used here, which may differ
        // in case.
        rule.resource = instrument->resource;
        rule.function = words[2];
        if (rule.function != "*" && !isFunctionName(rule.function))
            return fail("fault names an unknown function " + rule.function);
        const auto status = parseNumber(words[3]);
        // A status may be written as the 32-bit pattern in hex or as a signed decimal, and each
        // form has its own range: 0xFFFFFFFF is accepted and means -1, while 4294967295 is
        // refused.
        const bool hex = words[3].size() > 2 && (words[3][1] == 'x' || words[3][1] == 'X');
        if (!status || (hex && (*status < 0 || *status > 0xFFFFFFFFll)) ||
            (!hex && (*status < INT32_MIN || *status > INT32_MAX)) || *status == 0)
            return fail("fault status " + words[3] + " is not a non-zero 32-bit status");
        // Going through uint32_t keeps the low 32 bits, so 0xFFFFFFFF and -1 both end as -1.
        rule.status = static_cast<int32_t>(static_cast<uint32_t>(*status));
        if (words.size() == 5) {
            const std::string &call = words[4];
            // rfind with position 0 matches only at the start of the word, so it is a prefix test.
            // Without this word onCall keeps its default.
            const auto n = call.rfind("call=", 0) == 0 ? parseNumber(call.substr(5))
                                                       : std::optional<int64_t>();
            if (!n || *n < 1 || *n > 1000000000)
                return fail("\"" + call + "\" is not call=<n> with n >= 1");
            rule.onCall = static_cast<int>(*n);
        }
        bus_.faults.push_back(std::move(rule));
        return true;
    }

    // Takes cable names and key=value words in any order. The names become flags, the settings are
    // gathered for parseLoopbackLine, and the instrument is changed only when the whole line is
    // valid.
    bool parseCabling(const std::vector<std::string> &words)
    {
        if (words.size() < 3)
            return fail("cabling needs: cabling <resource> none | <cable> ...");
        InstrumentDescription *instrument = claimInstrument("cabling", words[1], cabled_);
        if (!instrument)
            return false;
        // Starts with no cables, so the line states the full set: a cable it does not name is
        // absent, whatever the instrument line said.
        Cables cables{false, false, false, false};
        // none counts only when it stands alone; next to other words it is refused below as an
        // unknown cable.
        const bool none = words.size() == 3 && words[2] == "none";
        // Pairs each word with the flag it sets, so one lookup serves both the check for
        // duplicates and the assignment. A new cable needs an entry here and a place in the
        // messages.
        const std::pair<const char *, bool Cables::*> kinds[] = {
            {"sync", &Cables::sync},
            {"loopback", &Cables::loopback},
            {"receiver-1-32", &Cables::receiverLow},
            {"receiver-33-64", &Cables::receiverHigh},
        };
        // The first two words are copied because settings() starts reading at the third.
        std::vector<std::string> loopbackWords(words.begin(), words.begin() + 2);
        for (std::size_t i = 2; i < words.size() && !none; ++i) {
            if (words[i].find('=') != std::string::npos) {
                loopbackWords.push_back(words[i]);
                continue;
            }
            const auto kind = std::find_if(std::begin(kinds), std::end(kinds),
                                           [&](const auto &k) { return words[i] == k.first; });
            if (kind == std::end(kinds))
                return fail("unknown cable " + words[i] +
                            " (expected sync, loopback, receiver-1-32, receiver-33-64 or none)");
            if (cables.*(kind->second))
                return fail("cable " + words[i] + " given twice");
            cables.*(kind->second) = true;
        }
        LoopbackLine line;
        if (loopbackWords.size() > 2) {
            // Checked after the loop so that the order does not matter: "delay=2 loopback" is as
            // good as "loopback delay=2".
            if (!cables.loopback)
                return fail("the loopback's delay and errors need the loopback cable");
            if (!parseLoopbackLine(loopbackWords, line))
                return false;
        }
        instrument->cables = cables;
        // Cabling follows the loopback cable alone: with just sync it is None although the sync
        // flag is set.
        instrument->cabling = cables.loopback ? Cabling::Loopback : Cabling::None;
        // Assigned even when no settings were given, so line then brings its default values.
        instrument->environment.loopback = std::move(line);
        return true;
    }

    // delay=<periods> errors=<row>:<channel>,... errorrate=<p> errorseed=<n> of a cabling
    // line; rows and channels 1-based, as the data panel numbers them.
    bool parseLoopbackLine(const std::vector<std::string> &words, LoopbackLine &line)
    {
        return settings(words, [&](const std::string &key, const std::string &value) {
            if (key == "delay")
                return number(key, value, 0, MAX_LOOPBACK_DELAY, line.delayPeriods);
            if (key == "errorseed") {
                // parseNumber limits the seed to 12 digits, so the cast to uint64_t loses nothing.
                const auto seed = parseNumber(value);
                if (!seed || *seed < 0)
                    return fail("errorseed=" + value + " is not a number of 0 or more");
                line.errorSeed = static_cast<uint64_t>(*seed);
                return true;
            }
            if (key == "errorrate") {
                char *end = nullptr;
                const double rate = std::strtod(value.c_str(), &end);
                // The end pointer shows whether the whole word was a number; an empty value would
                // pass that test and is refused on its own. The range is written as a negated
                // "inside" test so that "nan", which strtod accepts, fails too.
                if (value.empty() || *end != '\0' || !(rate >= 0 && rate <= 1))
                    return fail("errorrate=" + value + " is not a probability in 0..1");
                line.errorRate = rate;
                return true;
            }
            if (key == "errors")
                return bitErrors(value, line.errors);
            return fail("unknown key " + key + " (expected delay, errors, errorrate, errorseed)");
        });
    }

    // Reads a comma-separated list of row:channel items into a list that starts empty.
    bool bitErrors(const std::string &value, std::vector<BitError> &into)
    {
        std::size_t at = 0;
        // With <= an empty list or a trailing comma yields an empty item, which is refused below
        // rather than skipped. After the last item comma equals the size, so at passes it and the
        // loop ends.
        while (at <= value.size()) {
            const std::size_t comma = std::min(value.find(',', at), value.size());
            const std::string item = value.substr(at, comma - at);
            const std::size_t colon = item.find(':');
            const auto row = parseNumber(item.substr(0, colon));
            const auto channel =
                colon == std::string::npos ? std::nullopt : parseNumber(item.substr(colon + 1));
            if (!row || !channel || *row < 1 || *row > KRUDRV_RAM_PERIODS || *channel < 1 ||
                *channel > 64)
                return fail("errors=: \"" + item + "\" is not <row>:<channel> with row 1.." +
                            std::to_string(KRUDRV_RAM_PERIODS) + " and channel 1..64");
            // Stored from 0: 5:3 becomes row 4, channel 2.
            const BitError error{static_cast<uint32_t>(*row - 1),
                                 static_cast<uint32_t>(*channel - 1)};
            if (std::find(into.begin(), into.end(), error) != into.end())
                return fail("errors=: " + item + " given twice");
            into.push_back(error);
            at = comma + 1;
        }
        // Leaves the errors in the order BitError defines, however the line listed them.
        std::sort(into.begin(), into.end());
        return true;
    }

    // Needs at least one setting and takes at most two, one for each key.
    bool parseFlash(const std::vector<std::string> &words)
    {
        if (words.size() < 3 || words.size() > 4)
            return fail("flash needs: flash <resource> [image=universal|video] "
                        "[mismatch=<address>]");
        InstrumentDescription *instrument = claimInstrument("flash", words[1], flashed_);
        if (!instrument)
            return false;
        // Works on a copy, so a key that is not given keeps its value; image is then still the
        // personality set by the instrument line.
        FlashImage flash = instrument->flash;
        const bool settingsRead =
            settings(words, [&](const std::string &key, const std::string &value) {
                if (key == "image") {
                    if (!personalityValue(key, value, flash.image))
                        return false;
                } else if (key == "mismatch") {
                    const auto address = parseNumber(value);
                    if (!address || *address < 0 || *address >= FLASH_SIZE)
                        return fail("mismatch=" + value + " is not an address in 0..0x3FFFFF");
                    flash.mismatchAddress = *address;
                } else {
                    return fail("unknown key " + key + " (expected image, mismatch)");
                }
                return true;
            });
        if (!settingsRead)
            return false;
        instrument->flash = flash;
        return true;
    }

    // A view, not a copy: the caller's text must outlive the parser.
    std::string_view text_;
    std::string source_;
    // Raised before a line is parsed, so the first line is reported as 1.
    int lineNumber_ = 0;
    std::string problem_;
    BusDescription bus_;
    std::vector<std::string> cabled_;  // instruments with a cabling line
    std::vector<std::string> flashed_; // instruments with a flash line
};

} // namespace

// Each call gets its own Parser, so no state passes from one text to the next.
ParseResult parseBusDescription(std::string_view text, const std::string &sourceName)
{
    return Parser(text, sourceName).run();
}

// Filled in directly, without the parser's checks, so a change here must itself keep
// logicalAddress in step with the resource name and the addresses distinct. Fields not set keep
// their defaults.
BusDescription defaultBus()
{
    BusDescription bus;
    InstrumentDescription controller;
    controller.resource = "VXI0::0::INSTR";
    controller.slot = 0;
    controller.logicalAddress = 0;
    controller.modelCode = 0x0FF0;
    bus.instruments.push_back(controller);
    InstrumentDescription module;
    module.resource = "VXI0::24::INSTR";
    module.slot = 3;
    module.logicalAddress = 24;
    bus.instruments.push_back(module);
    return bus;
}

// The span refers to a constant array that lives as long as the program, so callers may keep it.
std::span<const char *const> functionNames()
{
    return kFunctionNames;
}

// The comparison is exact, case included. The wildcard * is not a name; parseFault accepts it
// before asking here.
bool isFunctionName(std::string_view name)
{
    for (const char *known : kFunctionNames)
        if (name == known)
            return true;
    return false;
}

} // namespace sim

/*
 * Turns a parsed decoder request into a record the session can use, or into a message that says
 * what would have been allowed. resolveRequest looks up the decoder, checks what it reads, then
 * sorts each key into channel or option with the small lookups above it, and last checks that
 * nothing required is missing. It stops at the first fault. The decoder below tells a stacked
 * decoder, which takes the output of another, from one that reads the input's channels. No state
 * is kept between calls.
 */
#include "decode/request_check.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

std::string joinedOrNone(const std::vector<std::string> &items)
{
    std::string out;
    for (const std::string &item : items)
        out += (out.empty() ? "" : ", ") + item;
    return out.empty() ? "none" : out;
}

std::vector<std::string> channelIds(const DecoderInfo &d)
{
    std::vector<std::string> ids;
    for (const auto &c : d.channels)
        ids.push_back(c.id);
    for (const auto &c : d.optionalChannels)
        ids.push_back(c.id);
    return ids;
}

// The numbers of the input's channels: 1..count, or the named ones where only they count.
std::string channelNumbers(const InputChannels &input)
{
    if (!input.onlyNamed)
        return "1.." + std::to_string(input.count);
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < input.names.size() && static_cast<int>(i) < input.count; ++i)
        if (!input.names[i].empty())
            numbers.push_back(std::to_string(i + 1));
    return joinedOrNone(numbers);
}

const DecoderChannel *findChannel(const DecoderInfo &d, const std::string &id)
{
    for (const auto *list : {&d.channels, &d.optionalChannels})
        for (const auto &c : *list)
            if (c.id == id)
                return &c;
    return nullptr;
}

const DecoderOption *findOption(const DecoderInfo &d, const std::string &id)
{
    for (const auto &o : d.options)
        if (o.id == id)
            return &o;
    return nullptr;
}

// The bit of the input channel that value names (a number 1..count or a name); -1 if none.
int inputChannel(const InputChannels &input, const std::string &value)
{
    char *end = nullptr;
    errno = 0;
    // The value is tried as a number first: "5" is bit 4 even if some channel is named "5". A
    // whole number outside 1..count is refused at once, while text such as "5a", or a number too
    // large for long, goes on to the search by name.
    const long n = std::strtol(value.c_str(), &end, 10);
    if (!value.empty() && *end == '\0' && errno == 0) {
        if (n < 1 || n > input.count)
            return -1;
        const std::size_t i = static_cast<std::size_t>(n - 1);
        return !input.onlyNamed || (i < input.names.size() && !input.names[i].empty())
                   ? static_cast<int>(i)
                   : -1;
    }
    for (std::size_t i = 0; i < input.names.size() && static_cast<int>(i) < input.count; ++i)
        if (!input.names[i].empty() && input.names[i] == value)
            return static_cast<int>(i);
    return -1;
}

// Text passes untouched; for the other kinds the whole value must be one number. "0x10" is refused
// for an Integer, as strtoll in base 10 stops at the x, and so is a value out of range, by errno,
// and infinity or nan for a Number.
bool valueOfKind(const DecoderOption &o, const std::string &value)
{
    if (o.kind == OptionKind::Text)
        return true;
    char *end = nullptr;
    errno = 0;
    if (o.kind == OptionKind::Integer)
        std::strtoll(value.c_str(), &end, 10);
    else if (!std::isfinite(std::strtod(value.c_str(), &end)))
        return false;
    return !value.empty() && *end == '\0' && errno == 0;
}

// Numbers are compared by value, so for a Number "1.50" meets the choice "1.5", and for an Integer
// "08" meets "8". Both texts are read without a check, so valueOfKind must have accepted value
// first.
bool sameChoice(const DecoderOption &o, const std::string &choice, const std::string &value)
{
    if (o.kind == OptionKind::Text)
        return choice == value;
    return std::strtod(choice.c_str(), nullptr) == std::strtod(value.c_str(), nullptr);
}

// Needs no wording for Text, because valueOfKind never refuses that kind and the message is not
// reached.
std::string kindText(OptionKind kind)
{
    return kind == OptionKind::Integer ? "a whole number" : "a number";
}

// One shared type is enough, whatever else either decoder lists.
bool takesFrom(const DecoderInfo &upper, const DecoderInfo &lower)
{
    for (const std::string &in : upper.inputs)
        if (std::find(lower.outputs.begin(), lower.outputs.end(), in) != lower.outputs.end())
            return true;
    return false;
}

} // namespace

bool resolveRequest(const DecoderLookup &decoders, const DecoderRequest &request,
                    const InputChannels &input, const DecoderInfo *below, ResolvedDecoder &resolved,
                    std::string &error)
{
    resolved = {};
    std::string why;
    // why is kept apart from error because its being empty carries meaning: the id is unknown;
    // otherwise the decoder exists but could not be loaded.
    resolved.info = decoders(request.id, why);
    if (!resolved.info) {
        error = why.empty()
                    ? "unknown decoder \"" + request.id + "\" (kru_decode --list lists them)"
                    : "the decoder \"" + request.id + "\" does not load: " + why;
        return false;
    }
    const DecoderInfo &d = *resolved.info;
    if (below && !takesFrom(d, *below)) {
        error = d.id + " cannot be stacked on " + below->id + ": it takes " +
                joinedOrNone(d.inputs) + ", " + below->id + " gives " +
                joinedOrNone(below->outputs);
        return false;
    }
    if (!below && std::find(d.inputs.begin(), d.inputs.end(), "logic") == d.inputs.end()) {
        error = d.id + " does not decode channels: it takes " + joinedOrNone(d.inputs) +
                " (stack it on a decoder that gives it, e.g. -P i2c:scl=1:sda=2," + d.id + ")";
        return false;
    }
    for (const auto &[key, value] : request.settings) {
        // Channels are tried before options, so an id that a decoder used for both would be taken
        // as a channel.
        if (findChannel(d, key)) {
            if (below) {
                error = d.id + " is stacked and takes no channels: " + key;
                return false;
            }
            const int bit = inputChannel(input, value);
            if (bit < 0) {
                error = d.id + ": channel " + key + "=" + value +
                        " is not a channel of the input (" + channelNumbers(input) +
                        (input.names.empty() ? "" : " or a name of the input's channels") + ")";
                return false;
            }
            resolved.channels.emplace_back(key, bit);
        } else if (const DecoderOption *o = findOption(d, key)) {
            if (!valueOfKind(*o, value)) {
                error = d.id + ": bad value \"" + value + "\" for option " + key + " (" +
                        kindText(o->kind) + ", default " + o->defaultValue + ")";
                return false;
            }
            if (!o->choices.empty() &&
                std::none_of(o->choices.begin(), o->choices.end(),
                             [&](const std::string &c) { return sameChoice(*o, c, value); })) {
                error = d.id + ": bad value \"" + value + "\" for option " + key + " (one of " +
                        joinedOrNone(o->choices) + ")";
                return false;
            }
            // The value stays text with its kind beside it; here it is known to convert.
            resolved.options.push_back({key, o->kind, value});
        } else {
            std::vector<std::string> options;
            for (const auto &option : d.options)
                options.push_back(option.id);
            error = d.id + ": unknown channel or option \"" + key +
                    "\" (channels: " + joinedOrNone(channelIds(d)) +
                    "; options: " + joinedOrNone(options) + ")";
            return false;
        }
    }
    // Can only be told after all settings are read. A stacked decoder is exempt, as the loop
    // refuses channels for it, and missing optional channels are no error.
    if (!below)
        for (const DecoderChannel &c : d.channels)
            if (std::none_of(resolved.channels.begin(), resolved.channels.end(),
                             [&](const auto &given) { return given.first == c.id; })) {
                error = d.id + ": the channel " + c.id + " (" + c.desc +
                        ") is required: give it as " + c.id + "=N";
                return false;
            }
    return true;
}

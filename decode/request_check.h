// A decoder request checked against the decoder's own description: every key is one of its
// channels or options, every channel names a channel of the input, every value is of its
// option's kind and among its choices, every required channel is given. The messages name
// what is allowed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "decode/decoder_catalogue.h"
#include "decode/decoder_request.h"

// The channels of the input: a channel is given by its number 1..count or by a name the
// input gives it (a column of a data text file, a wire of a VCD file). Where only the named
// channels carry data (a VCD file's wires), a number without a name is no channel of it.
struct InputChannels {
    int count = 64;
    std::vector<std::string> names; // names[i] is channel i + 1 ("" when it has none)
    bool onlyNamed = false;
};

struct ResolvedOption {
    std::string id;
    OptionKind kind = OptionKind::Text;
    std::string value;
};

struct ResolvedDecoder {
    const DecoderInfo *info = nullptr;
    std::vector<std::pair<std::string, int>> channels; // decoder channel id, bit 0..63
    std::vector<ResolvedOption> options;
};

// The decoder of an id; null when there is none (error then says why, when it is more than
// that no decoder has the id).
using DecoderLookup = std::function<const DecoderInfo *(const std::string &id, std::string &error)>;

// Checks request against its decoder; false with the message in error. below: the decoder
// it is stacked on, whose output it must take; null for the first of a stack, which reads
// the input's channels.
bool resolveRequest(const DecoderLookup &decoders, const DecoderRequest &request,
                    const InputChannels &input, const DecoderInfo *below, ResolvedDecoder &resolved,
                    std::string &error);

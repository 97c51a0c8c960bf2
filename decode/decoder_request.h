// The decoder stacks of a decode as the command line names them, in the manner of sigrok-cli:
//
//   -P uart:rx=5:baudrate=115200            one decoder, a channel and an option
//   -P i2c:scl=1:sda=2,eeprom24xx           a decoder stacked on the one before it
//
// Each "key=value" is a channel or an option of its decoder; which of the two is decided
// against the decoder's own description when the session is built.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct DecoderRequest {
    std::string id;
    std::vector<std::pair<std::string, std::string>> settings; // in the order given
};

// A stack: the decoder on the channels first, each next one stacked on the one before.
using DecoderStack = std::vector<DecoderRequest>;

// Parses the text of one -P into stack; false with the reason in error.
bool parseDecoderStack(const std::string &text, DecoderStack &stack, std::string &error);

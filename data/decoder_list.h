// The protocol decoders kru_decode offers, as its "--list -O json" describes them: what the
// chooser shows and what a request is built from. Qt-free; the list is read once a run.
#pragma once

#include <string>
#include <vector>

struct DecoderChannelEntry {
    std::string id, name, desc;
    bool required = false;
};

struct DecoderOptionEntry {
    std::string id, desc, defaultValue;
    std::vector<std::string> choices;
};

struct DecoderRowEntry {
    std::string id, desc;
    std::vector<int> classes;
};

struct DecoderEntry {
    std::string id, name, longname, desc;
    std::vector<std::string> inputs, outputs;
    std::vector<DecoderChannelEntry> channels; // required first
    std::vector<DecoderOptionEntry> options;
    std::vector<std::string> classes; // annotation class ids
    std::vector<DecoderRowEntry> rows;
    bool takesChannels() const;
    // Whether this decoder can be stacked on lower (it takes what lower gives).
    bool takesFrom(const DecoderEntry &lower) const;
};

// Parses one line of the list; false when it is not a decoder's description.
bool ParseDecoderEntry(const std::string &line, DecoderEntry &entry);

// The decoders, read from kru_decode the first time and kept; empty with the reason in error
// when the program cannot be run or gives no list.
const std::vector<DecoderEntry> &DecoderList(std::string &error);

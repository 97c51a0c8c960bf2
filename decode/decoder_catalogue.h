// What libsigrokdecode says of its decoders, in plain records: the list that --list prints
// and that the channels and options of a request are checked against.
#pragma once

#include <string>
#include <vector>

struct DecoderChannel {
    std::string id, name, desc;
};

enum class OptionKind { Integer, Number, Text };

struct DecoderOption {
    std::string id, desc;
    OptionKind kind = OptionKind::Text;
    std::string defaultValue;         // as text
    std::vector<std::string> choices; // empty: any value of its kind
};

struct AnnotationClass {
    std::string id, desc;
};

struct AnnotationRow {
    std::string id, desc;
    std::vector<int> classes; // indexes into DecoderInfo::annotations
};

struct DecoderInfo {
    std::string id, name, longname, desc, license;
    std::vector<std::string> inputs, outputs;
    std::vector<DecoderChannel> channels, optionalChannels;
    std::vector<DecoderOption> options;
    std::vector<AnnotationClass> annotations;
    std::vector<AnnotationRow> rows;
    // The rows an annotation is shown in: the decoder's rows, then a row of its own for each
    // class that no row names; rowOfClass[c] is the index of class c's row among them.
    std::vector<AnnotationRow> displayRows;
    std::vector<int> rowOfClass;
};

// Every decoder the library has loaded, sorted by id. Call after the library is started.
std::vector<DecoderInfo> loadedDecoders();
// The loaded decoder of the given id as a record; false when none of that id is loaded.
bool loadedDecoder(const std::string &id, DecoderInfo &info);

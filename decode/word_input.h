// The inputs of a decode, each as a stream of 64-bit words (one a period, bit n = channel
// n + 1) with the generator period and the names its channels go by:
//
//   data text file       column k is channel k; its header names them; "H"/"1" high, else low
//   VCD file             a wire named as the panel exports channel k ("Line_k") is channel
//                        k, the others in file order the channels left, each named by its
//                        reference name; only the channels with a wire can be given;
//                        sampled every period from time 0 ("x", "z" read low)
//   configuration file   the direction's data words as a transfer hands them to the module,
//                        its channels' names and generator period
//   raw words            64-bit little-endian words on standard input
//
// A forming channel that is not driven reads low, as registration sees it on the loopback.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "decode/request_check.h"

enum class InputKind { DataText, Vcd, Configuration, Raw };

class WordInput {
public:
    virtual ~WordInput() = default;
    // Up to capacity next words; 0 at the end. False after a read error (message in error).
    virtual bool read(std::uint64_t *words, std::size_t capacity, std::size_t &count,
                      std::string &error) = 0;
    // The number of periods, when known ahead (-1 for a stream).
    virtual long long periods() const = 0;

    InputChannels channels;
    double period = 0; // seconds; 0 unknown
};

struct InputRequest {
    InputKind kind = InputKind::Raw;
    std::string path;  // native; "" or "-" standard input (raw words only)
    int direction = 0; // of a configuration file
    double period = 0; // --period; 0 the input's own, if any
};

// The kind a file name tells by its extension (".txt", ".vcd", ".kru"); Raw otherwise.
InputKind inputKindOfName(const std::string &path);

// Opens the input, reading a file whole into the channel data image; null with the message
// (the system's own text of a file failure) in error.
std::unique_ptr<WordInput> openInput(const InputRequest &request, std::string &error);

// libsigrokdecode for one run of the program: the library started with every decoder loaded,
// one session of the checked decoder stacks, the 64-bit words sent to it in chunks with
// their absolute period numbers, the annotations handed to a sink as the decoders put them.
//
// The library embeds a Python interpreter (one per process, started once) and runs every
// stack on a thread of its own; a send returns once every stack has taken the chunk, and the
// sink is called from those threads one annotation at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "decode/decoder_catalogue.h"
#include "decode/request_check.h"

struct srd_session;

// Starts the library. One per process. Decoders are loaded as they are asked for: loading
// all of them (their Python modules) takes about a second, most runs need one or two.
class DecoderLibrary {
public:
    DecoderLibrary();
    ~DecoderLibrary();
    DecoderLibrary(const DecoderLibrary &) = delete;
    DecoderLibrary &operator=(const DecoderLibrary &) = delete;

    bool ok() const { return error_.empty(); }
    const std::string &error() const { return error_; }
    // Every decoder, sorted by id; empty with the reason in error() when none loads.
    const std::vector<DecoderInfo> &all();
    // The decoder of that id, loaded now if it is not yet; null when there is none (why:
    // the library's reason, when the decoder is there but does not load).
    const DecoderInfo *decoder(const std::string &id, std::string &why);

private:
    std::string error_;
    std::vector<DecoderInfo> all_;
    std::deque<DecoderInfo> loaded_; // stays where it is as more are loaded
};

struct Annotation {
    std::uint64_t start = 0, end = 0; // periods
    const DecoderInfo *decoder = nullptr;
    int annotationClass = 0;
    const char *const *texts = nullptr; // longest first, null-terminated
};

class DecodeSession {
public:
    using Sink = std::function<void(const Annotation &)>;
    explicit DecodeSession(Sink sink);
    ~DecodeSession();
    DecodeSession(const DecodeSession &) = delete;
    DecodeSession &operator=(const DecodeSession &) = delete;

    // Makes the instances of the stacks and starts the session at the sample rate of the
    // generator period (seconds; 0: unknown, 1 Hz). False with the library's reason.
    bool start(const std::vector<std::vector<ResolvedDecoder>> &stacks, double period,
               std::string &error);
    // Sends count words (bit n = channel n + 1) of periods first..first+count-1.
    bool send(std::uint64_t first, const std::uint64_t *words, std::size_t count,
              std::string &error);

    // Ends the decoders' work on what was sent; false when one of them failed on the way.
    bool finish(std::string &error);

    // The sample rate a period gives the decoders (whole hertz, at least 1).
    static std::uint64_t sampleRate(double period);

private:
    struct Instance {
        const void *handle;
        const DecoderInfo *info;
    };
    static void annotationCallback(struct srd_proto_data *pdata, void *self);
    std::string failure(int code) const;

    Sink sink_;
    srd_session *session_ = nullptr;
    std::vector<Instance> instances_;
};

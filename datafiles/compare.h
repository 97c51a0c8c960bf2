// Comparison of forming data with registration data, as a loopback test checks them: each
// enabled forming channel with the enabled registration channel of the same rank, each
// registration period with the forming period it reproduces (registration holds every cycle
// of every packet, forming each packet once).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct ChannelPair {
    int forming;      // 0-based channel
    int registration; // 0-based channel
};

struct ChannelPairing {
    std::vector<ChannelPair> pairs;
    int formingChannels = 0;
    int registrationChannels = 0;
    // More forming than registration channels: only the first pairs.size() are compared.
    bool formingLeftOver() const { return formingChannels > registrationChannels; }
};

// The k-th enabled forming channel with the k-th enabled registration channel.
ChannelPairing PairChannels();

struct Mismatch {
    int registrationRow; // 0-based registration period entry
    int formingEntry;    // 0-based forming period entry
    ChannelPair pair;
    int formingBit;
    int registrationBit;
};

enum class CompareAnswer { Continue, Stop };

struct CompareResult {
    bool mismatch = false; // at least one difference
    bool stopped = false;  // the answer to a difference was Stop
    int rowsCompared = 0;
};

// Compares registration rows start .. start + count - 1 (1-based) with their forming
// periods, walking the registration packet table. Each difference goes to onMismatch, in row
// order and pair order; progressEvery rows walked, onProgress runs.
CompareResult CompareData(int start, int count, const std::vector<ChannelPair> &pairs,
                          const std::function<CompareAnswer(const Mismatch &)> &onMismatch,
                          int progressEvery, const std::function<void()> &onProgress);

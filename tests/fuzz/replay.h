// Replays a fuzz entry over its seed corpus and deterministic mutations of it, so that every
// build exercises the entry even without a fuzzing compiler. Each replay test is its own
// program, linked with the one fuzz entry it replays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace replay {

// The contents of every file of the folder.
inline std::vector<std::string> seeds(const std::string &folder)
{
    std::vector<std::string> out;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        out.push_back(text.str());
    }
    return out;
}

inline int run(const std::string &input)
{
    return LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.data()), input.size());
}

inline int run(const std::vector<unsigned char> &input)
{
    return LLVMFuzzerTestOneInput(input.data(), input.size());
}

// Up to edits random edits of input from byte keep on (a byte replaced by one of the
// alphabet, up to eight bytes erased, one of the alphabet inserted); the first keep bytes
// stay as they are.
inline void mutate(std::string &input, std::size_t keep, int edits, const std::string &alphabet,
                   std::mt19937 &random)
{
    for (int e = 0; e < edits && input.size() > keep; ++e) {
        const size_t at = keep + random() % (input.size() - keep);
        switch (random() % 3) {
        case 0:
            input[at] = alphabet[random() % alphabet.size()];
            break;
        case 1:
            input.erase(at, 1 + random() % 8);
            break;
        default:
            input.insert(at, 1, alphabet[random() % alphabet.size()]);
            break;
        }
    }
}

// Every seed as it stands, then rounds mutations of it with one to four edits anywhere.
inline void seedsAndMutations(const std::vector<std::string> &corpus, const std::string &alphabet,
                              int rounds, std::mt19937 &random)
{
    for (const std::string &seed : corpus) {
        run(seed);
        for (int i = 0; i < rounds; ++i) {
            std::string input = seed;
            mutate(input, 0, 1 + static_cast<int>(random() % 4), alphabet, random);
            run(input);
        }
    }
}

// For every seed, rounds inputs of a random first byte (the entry's choice of how it reads)
// followed by the seed with none to four edits.
inline void mutationsBehindAChoice(const std::vector<std::string> &corpus,
                                   const std::string &alphabet, int rounds, std::mt19937 &random)
{
    for (const std::string &seed : corpus) {
        for (int i = 0; i < rounds; ++i) {
            std::string input(1, static_cast<char>(random() % 256));
            input += seed;
            mutate(input, 1, static_cast<int>(random() % 5), alphabet, random);
            run(input);
        }
    }
}

} // namespace replay

// Runs the timing-table fuzz entry over its seed corpus and deterministic mutations of it,
// so that every build exercises it even without a fuzzing compiler.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

TEST(TimingTableFuzz, SeedsAndTheirMutationsKeepTheParsersPromises)
{
    std::vector<std::string> corpus;
    for (const auto &entry : std::filesystem::directory_iterator(KRU_FUZZ_CORPUS "/table")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        corpus.push_back(text.str());
    }
    ASSERT_FALSE(corpus.empty());
    std::mt19937 random(20261218);
    const std::string alphabet = " \t\n\r;%]>.0123456789ABCDEFXx-GRID SIZEPATTERN";
    for (const std::string &seed : corpus) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(seed.data()), seed.size());
        for (int i = 0; i < 1500; ++i) {
            std::string input = seed;
            const int edits = 1 + static_cast<int>(random() % 4);
            for (int e = 0; e < edits && !input.empty(); ++e) {
                const size_t at = random() % input.size();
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
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.data()), input.size());
        }
    }
}

} // namespace

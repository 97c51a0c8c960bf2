// Runs the fuzz entries over their seed corpus and over deterministic mutations of it, so
// that every build exercises them even without a fuzzing compiler.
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

std::vector<std::string> seeds(const std::string &folder)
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

int run(const std::string &input)
{
    return LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.data()), input.size());
}

TEST(BusDescriptionFuzz, SeedsAndTheirMutationsKeepTheParsersPromises)
{
    const std::vector<std::string> corpus = seeds(KRU_FUZZ_CORPUS "/bus");
    ASSERT_FALSE(corpus.empty());
    std::mt19937 random(20261218);
    const std::string alphabet = " \t\n#=:0123456789xXabcdefABCDEF-*instrumentfaultslotlamodel"
                                 "mainframepersonalityuniversalvideocablingloopbacknoneVXI";
    for (const std::string &seed : corpus) {
        run(seed);
        for (int i = 0; i < 3000; ++i) {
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
            run(input);
        }
    }
}

} // namespace

// Runs the VCD reader's fuzz entry over its seed corpus and deterministic mutations.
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

TEST(VcdReaderFuzz, SeedsAndTheirMutationsKeepTheReadersPromises)
{
    std::vector<std::string> corpus;
    for (const auto &entry : std::filesystem::directory_iterator(KRU_FUZZ_CORPUS "/vcd")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        corpus.push_back(text.str());
    }
    ASSERT_FALSE(corpus.empty());
    std::mt19937 random(13640001);
    const std::string alphabet = "01xzbr#$!\"%[]:  \n\r\n\t9end$var$end#0#99999999999999999999\xFF";
    for (const std::string &seed : corpus) {
        for (int i = 0; i < 400; ++i) {
            std::string input(1, static_cast<char>(random() % 256));
            input += seed;
            const int edits = static_cast<int>(random() % 5);
            for (int e = 0; e < edits && input.size() > 1; ++e) {
                const size_t at = 1 + random() % (input.size() - 1);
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

// Runs the data text reader's fuzz entry over its seed corpus and deterministic mutations.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/fuzz/replay.h"

namespace {

TEST(DataTextFuzz, SeedsAndTheirMutationsKeepTheReadersPromises)
{
    const std::vector<std::string> corpus = replay::seeds(KRU_FUZZ_CORPUS "/data_text");
    ASSERT_FALSE(corpus.empty());
    std::mt19937 random(20261218);
    const std::string alphabet = "01ZHLhz,,,\n\r\n \t\x80\xD0\xB6\xFF";
    replay::mutationsBehindAChoice(corpus, alphabet, 400, random);
}

} // namespace

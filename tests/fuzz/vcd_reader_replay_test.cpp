// Runs the VCD reader's fuzz entry over its seed corpus and deterministic mutations.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/fuzz/replay.h"

namespace {

TEST(VcdReaderFuzz, SeedsAndTheirMutationsKeepTheReadersPromises)
{
    const std::vector<std::string> corpus = replay::seeds(KRU_FUZZ_CORPUS "/vcd");
    ASSERT_FALSE(corpus.empty());
    std::mt19937 random(13640001);
    const std::string alphabet = "01xzbr#$!\"%[]:  \n\r\n\t9end$var$end#0#99999999999999999999\xFF";
    replay::mutationsBehindAChoice(corpus, alphabet, 400, random);
}

} // namespace

// Runs the fuzz entries over their seed corpus and over deterministic mutations of it, so
// that every build exercises them even without a fuzzing compiler.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/fuzz/replay.h"

namespace {

TEST(BusDescriptionFuzz, SeedsAndTheirMutationsKeepTheParsersPromises)
{
    const std::vector<std::string> corpus = replay::seeds(KRU_FUZZ_CORPUS "/bus");
    ASSERT_FALSE(corpus.empty());
    std::mt19937 random(20261218);
    const std::string alphabet = " \t\n#=:0123456789xXabcdefABCDEF-*instrumentfaultslotlamodel"
                                 "mainframepersonalityuniversalvideocablingloopbacknoneVXI";
    replay::seedsAndMutations(corpus, alphabet, 3000, random);
}

} // namespace

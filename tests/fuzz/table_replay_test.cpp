// Runs the timing-table fuzz entry over its seed corpus and deterministic mutations of it,
// so that every build exercises it even without a fuzzing compiler.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/fuzz/replay.h"

namespace {

TEST(TimingTableFuzz, SeedsAndTheirMutationsKeepTheParsersPromises)
{
    const std::vector<std::string> corpus = replay::seeds(KRU_FUZZ_CORPUS "/table");
    ASSERT_FALSE(corpus.empty());
    std::mt19937 random(20261218);
    const std::string alphabet = " \t\n\r;%]>.0123456789ABCDEFXx-GRID SIZEPATTERN";
    replay::seedsAndMutations(corpus, alphabet, 1500, random);
}

} // namespace

// Runs the configuration-file fuzz entry over a good configuration and deterministic
// mutations of it, so that every build exercises it even without a fuzzing compiler.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "data/channel_strips.h"
#include "datafiles/channel_data.h"
#include "datafiles/configuration_file.h"
#include "tests/fuzz/replay.h"

namespace {

// A configuration a program run would save: descending display order, named channels, one
// packet per direction, codes of zero with every mask bit set.
std::vector<unsigned char> goodParts()
{
    constexpr std::size_t head = offsetof(DirectionData, data);
    std::vector<unsigned char> parts(CONFIGURATION_PARTS_SIZE, 0);
    for (int d = 0; d < 2; ++d) {
        DirectionData &dir = dirData[d];
        dir.packetCount = 1;
        dir.period = 3e-8;
        dir.packetPeriods[0] = 1024;
        dir.packetCycles[0] = 1;
        for (int c = 0; c < CHANNELS; ++c)
            std::snprintf(dir.channelName[c], CHANNEL_NAME_SIZE, "Line %d", c + 1);
        SetSlotOrder(d, SlotOrder::Descending);
        std::memcpy(parts.data() + head * d, &dir, head);
    }
    UniversalSettings settings{};
    settings.outputLevel[0] = 5.0;
    std::memcpy(parts.data() + 2 * head, &settings, sizeof settings);
    SyncCodesBlock codes{};
    for (auto &slot : codes.syncMask)
        for (auto &bit : slot)
            bit = 1;
    std::memcpy(parts.data() + 2 * head + sizeof settings, &codes, sizeof codes);
    return parts;
}

TEST(ConfigurationFileFuzz, MutatedPartsAreRefusedOrKeepTheImagesPromises)
{
    const std::vector<unsigned char> good = goodParts();
    ASSERT_TRUE(ConfigurationPartsValid(good.data()));
    replay::run(good);
    std::mt19937 random(20261218);
    int taken = 0;
    for (int i = 0; i < 3000; ++i) {
        std::vector<unsigned char> input = good;
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = random() % input.size();
            // Mostly small values, as stored counts and indices are.
            input[at] = static_cast<unsigned char>(random() % 4 == 0 ? random() : random() % 66);
        }
        if (random() % 50 == 0)
            input.resize(random() % input.size());
        taken += ConfigurationPartsValid(input.data()) ? 1 : 0;
        replay::run(input);
    }
    // Most single-byte changes land in names, tables past the count, or reserved bytes.
    EXPECT_GT(taken, 0);
    EXPECT_LT(taken, 3000);
}

} // namespace

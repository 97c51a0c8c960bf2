/*
 * Checks the module's registration and forming RAM through the driver calls. A period takes two
 * 32-bit words in each RAM, so a transfer of count periods moves 2 * count words and period p
 * begins at word 2p. Some checks write and read back through the driver; others look at the RAM
 * through the sim:: accessors, which catches an addressing error that a write and a read would
 * share.
 */
#include <vector>

#include <gtest/gtest.h>

#include "sim_fixture.h"

namespace {

using Ram = SimSession;

// Linear congruential sequence that wraps modulo 2^32, so the same seed gives the same words; seed
// 1 begins with 1664525 + 1013904223 = 1015568748.
std::vector<uint32_t> pattern(std::size_t words, uint32_t seed)
{
    std::vector<uint32_t> result(words);
    uint32_t x = seed;
    for (uint32_t &w : result) {
        x = x * 1664525u + 1013904223u;
        w = x;
    }
    return result;
}

TEST_F(Ram, RoundTripsForEveryCountUpToCapacity)
{
    for (const uint32_t count : {1u, 3u, 20u, 1000u, 65536u, KRUDRV_RAM_PERIODS}) {
        SCOPED_TRACE(count);
        const auto reg = pattern(2 * count, count);
        const auto data = pattern(2 * count, count + 1);
        const auto mask = pattern(2 * count, count + 2);
        // Registration, data and mask get different seeds and are all written before any is read,
        // so a write that spills into another area shows in the comparisons.
        ASSERT_EQ(krudrv_write_allData(handle, 1, count, 0, reg.data()), 0);
        ASSERT_EQ(krudrv_write_dataKF(handle, count, 0, data.data(), mask.data()), 0);
        std::vector<uint32_t> gotReg(2 * count), gotData(2 * count), gotMask(2 * count);
        ASSERT_EQ(krudrv_read_allData(handle, 1, count, 0, gotReg.data()), 0);
        ASSERT_EQ(krudrv_read_dataKF(handle, count, 0, gotData.data(), gotMask.data()), 0);
        EXPECT_EQ(gotReg, reg);
        EXPECT_EQ(gotData, data);
        EXPECT_EQ(gotMask, mask);
    }
    // The last period of each RAM is the last word pair of the test side's view.
    EXPECT_EQ(sim::registrationRam(kModule).size(), KRUDRV_RAM_WORDS);
}

TEST_F(Ram, StartPositionAndDirectionsAddressTheRightWords)
{
    const uint32_t words[4] = {1, 2, 3, 4};
    // Two periods from the last but one fill the last four words, 1 at KRUDRV_RAM_WORDS - 4 up to
    // 4 at the very end.
    ASSERT_EQ(krudrv_write_allData(handle, 1, 2, KRUDRV_RAM_PERIODS - 2, words), 0);
    const auto ram = sim::registrationRam(kModule);
    EXPECT_EQ(ram[KRUDRV_RAM_WORDS - 4], 1u);
    EXPECT_EQ(ram[KRUDRV_RAM_WORDS - 1], 4u);
    // Direction 2 of write_allData is the forming data; the mask stays.
    ASSERT_EQ(krudrv_write_allData(handle, 2, 1, 5, words), 0);
    // Period 5 begins at word 10.
    EXPECT_EQ(sim::formingData(kModule)[10], 1u);
    EXPECT_EQ(sim::formingMask(kModule)[10], 0u);
    // The raw image: per period two data words then two mask words.
    const uint32_t image[8] = {10, 11, 12, 13, 20, 21, 22, 23};
    ASSERT_EQ(krudrv_write_DataOZU(handle, 2, 2, 0, image), 0);
    uint32_t data[4] = {}, mask[4] = {};
    // The image splits into data 10, 11, 20, 21 and mask 12, 13, 22, 23.
    ASSERT_EQ(krudrv_read_dataKF(handle, 2, 0, data, mask), 0);
    EXPECT_EQ(data[0], 10u);
    EXPECT_EQ(data[3], 21u);
    EXPECT_EQ(mask[0], 12u);
    EXPECT_EQ(mask[3], 23u);
    EXPECT_EQ(krudrv_write_DataOZU(handle, 1, 2, 0, image), KRUDRV_ERROR_DIRECTION);
}

TEST_F(Ram, RefusesTransfersBeyondCapacity)
{
    std::vector<uint32_t> buffer(8, 0xDEADBEEF);
    struct Bounds {
        uint32_t count, start;
    };
    // A count one too large, a start just past the end, a range crossing the end by one period,
    // and the largest values of both. The buffer has only eight words, so the range has to be
    // refused before anything is copied.
    for (const Bounds b : {Bounds{KRUDRV_RAM_PERIODS + 1, 0}, Bounds{1, KRUDRV_RAM_PERIODS},
                           Bounds{2, KRUDRV_RAM_PERIODS - 1}, Bounds{0xFFFFFFFF, 0xFFFFFFFF}}) {
        SCOPED_TRACE(testing::Message() << b.count << " from " << b.start);
        EXPECT_EQ(krudrv_read_allData(handle, 1, b.count, b.start, buffer.data()),
                  KRUDRV_ERROR_RAM_RANGE);
        EXPECT_EQ(krudrv_write_allData(handle, 1, b.count, b.start, buffer.data()),
                  KRUDRV_ERROR_RAM_RANGE);
        EXPECT_EQ(krudrv_read_dataKF(handle, b.count, b.start, buffer.data(), buffer.data()),
                  KRUDRV_ERROR_RAM_RANGE);
        EXPECT_EQ(krudrv_write_dataKF(handle, b.count, b.start, buffer.data(), buffer.data()),
                  KRUDRV_ERROR_RAM_RANGE);
        EXPECT_EQ(krudrv_write_DataOZU(handle, 2, b.count, b.start, buffer.data()),
                  KRUDRV_ERROR_RAM_RANGE);
    }
    EXPECT_EQ(buffer[0], 0xDEADBEEF); // a refused read writes nothing
    // The range is valid from here on, so the refusal must come from the direction, then from the
    // pointer.
    EXPECT_EQ(krudrv_read_allData(handle, 3, 1, 0, buffer.data()), KRUDRV_ERROR_DIRECTION);
    EXPECT_EQ(krudrv_read_allData(handle, 1, 1, 0, nullptr), KRUDRV_ERROR_NULL_POINTER);
}

TEST_F(Ram, ContentsSurviveAModuleReset)
{
    const uint32_t words[2] = {0xCAFE, 0xF00D};
    ASSERT_EQ(krudrv_write_allData(handle, 1, 1, 0, words), 0);
    ASSERT_EQ(krudrv_reset(handle), 0);
    uint32_t got[2] = {};
    ASSERT_EQ(krudrv_read_allData(handle, 1, 1, 0, got), 0);
    EXPECT_EQ(got[0], 0xCAFEu);
}

} // namespace

// A folder of its own for each VCD test, and the forming image as the tests set it up.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/channel_data.h"
#include "tests/datafiles/data_test_support.h"

namespace data_test {

class VcdFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() /
              ("kru_vcd_" + std::to_string(::getpid()) + "_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string path(const std::string &name) const { return (dir / name).string(); }
    void write(const std::string &name, const std::string &text) const
    {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    std::string read(const std::string &name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir;
};

inline std::uint64_t word64(const std::uint32_t *words, int e)
{
    return std::uint64_t{words[2 * e]} | std::uint64_t{words[2 * e + 1]} << 32;
}

inline void setWord64(std::uint32_t *words, int e, std::uint64_t value)
{
    words[2 * e] = static_cast<std::uint32_t>(value);
    words[2 * e + 1] = static_cast<std::uint32_t>(value >> 32);
}

// Random data (and mask) in periods 0..periods-1 of direction d; runs of equal periods
// now and then, so that some periods carry no change.
inline void randomImage(int d, int periods, std::uint32_t seed)
{
    std::mt19937_64 random(seed);
    std::uint64_t data = 0, mask = ~std::uint64_t{0};
    for (int e = 0; e < periods; ++e) {
        if (random() % 4 != 0) {
            data = random();
            mask = random() | random(); // mostly driven
        }
        setWord64(dirData[d].data, e, data);
        if (d == DIR_FORMING)
            setWord64(formMask, e, mask);
    }
}

} // namespace data_test

// The write-behind buffers: what is handed over reaches the file whole and in order, and a
// failed write is reported by the next hand-over and by the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "datafiles/write_behind.h"

namespace {

std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(WriteBehind, WritesEveryHandedOverBufferInOrder)
{
    const std::string path = ::testing::TempDir() + "write_behind.bin";
    std::FILE *file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::string expected;
    {
        WriteBehind behind(file, 1000);
        for (int part = 0; part < 50; ++part) {
            // Parts of every length up to the whole buffer, an empty one among them.
            const std::size_t used = static_cast<std::size_t>(part * 37) % (behind.size() + 1);
            std::memset(behind.buffer(), 'a' + part % 26, used);
            expected.append(used, static_cast<char>('a' + part % 26));
            ASSERT_TRUE(behind.handOver(used));
        }
        EXPECT_TRUE(behind.finish());
    }
    ASSERT_EQ(std::fclose(file), 0);
    EXPECT_EQ(readAll(path), expected);
    std::remove(path.c_str());
}

TEST(WriteBehind, AFailedWriteIsReportedAndNothingMoreIsWritten)
{
    std::FILE *full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    {
        WriteBehind behind(full, 1 << 16);
        std::memset(behind.buffer(), 'x', behind.size());
        EXPECT_TRUE(behind.handOver(behind.size())); // the write starts
        EXPECT_FALSE(behind.finish());
        EXPECT_FALSE(behind.handOver(behind.size()));
        EXPECT_FALSE(behind.finish());
    }
    std::fclose(full);
}

} // namespace

// What the file benchmarks share: a folder of the run's own for their files, and the
// physical limit a file writer is measured against (writing the same number of bytes to a
// file in the same folder).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <unistd.h>

// A folder under the system's temporary folder, named by prefix and the process, made when
// constructed and removed with everything in it when destroyed.
class BenchFolder {
public:
    explicit BenchFolder(const std::string &prefix)
        : path_(std::filesystem::temp_directory_path() /
                (prefix + "_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path_);
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    BenchFolder(const BenchFolder &) = delete;
    BenchFolder &operator=(const BenchFolder &) = delete;

    const std::filesystem::path &path() const { return path_; }
    std::string file(const std::string &name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Each iteration writes size bytes to a new file at path in chunks of 1 MiB and closes it;
// the file is removed at the end.
inline void writeSameBytes(benchmark::State &state, const std::string &path, std::size_t size)
{
    constexpr std::size_t chunk = 1 << 20;
    auto buffer = std::make_unique<char[]>(chunk);
    std::memset(buffer.get(), '1', chunk);
    for (auto _ : state) {
        std::FILE *f = std::fopen(path.c_str(), "wb");
        bool written = f != nullptr;
        for (std::size_t done = 0; written && done < size; done += chunk) {
            const std::size_t part = std::min(chunk, size - done);
            written = std::fwrite(buffer.get(), 1, part, f) == part;
        }
        if (f && std::fclose(f) != 0)
            written = false;
        if (!written)
            state.SkipWithError("write failed");
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

// A hash of a block of memory, for tests that check that a large block (the image, a module
// RAM) is as it was without keeping a copy of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kru::testing {

// XXH3 (Debian's libxxhash), optimised in every build: the blocks are tens of megabytes,
// hashed several times a test.
std::uint64_t hashOf(const void *bytes, std::size_t size);

inline std::uint64_t hashOf(std::span<const std::uint32_t> words)
{
    return hashOf(words.data(), words.size_bytes());
}

} // namespace kru::testing

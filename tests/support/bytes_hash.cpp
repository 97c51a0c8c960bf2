/*
 * Computes the 64-bit XXH3 hash of a block of raw bytes.
 */
#include "tests/support/bytes_hash.h"

#include <xxhash.h>

namespace kru::testing {

std::uint64_t hashOf(const void *bytes, std::size_t size)
{
    return XXH3_64bits(bytes, size);
}

} // namespace kru::testing

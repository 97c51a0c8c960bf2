// Fuzz entry of the VCD reader: any bytes as a VCD file imported into the forming image.
// The first byte chooses the channels and the sampling period. The reader must stay inside
// the image, leave it as it was on every failure, give each failure its message and give
// every wire at most one channel of the given ones.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "datafiles/channel_data.h"
#include "datafiles/vcd_reader.h"

namespace {

constexpr int WATCHED = 64; // periods checked against their pattern after a failure

std::uint32_t pattern(int word)
{
    return static_cast<std::uint32_t>(word) * 2654435761u;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int choice = data[0];
    std::vector<int> channels;
    for (int n = 0; n < CHANNELS; ++n)
        if (choice % 4 == 0 || n % (choice % 4 + 1) == 0)
            channels.push_back((n * 7 + choice) % CHANNELS);
    std::sort(channels.begin(), channels.end());
    channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
    const double periods[] = {0, 1e-9, 3e-8, 1e-6};
    const double period = periods[(choice >> 2) & 3];
    for (int w = 0; w < 2 * WATCHED; ++w) {
        dirData[DIR_FORMING].data[w] = pattern(w);
        formMask[w] = ~pattern(w);
    }
    static const std::string path =
        "/tmp/kru_vcd_fuzz_" + std::to_string(static_cast<long>(getpid())) + ".vcd";
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);

    const VcdImportResult r = ImportVcd(path, channels, period);
    if (r.status == VcdReadStatus::Ok) {
        if (r.periods < 1 || r.periods > MAX_PERIODS || r.lostChanges < 0)
            std::abort();
    } else {
        if (vcdMessage(r).empty() || r.line < 0)
            std::abort();
        for (int w = 0; w < 2 * WATCHED; ++w)
            if (dirData[DIR_FORMING].data[w] != pattern(w) || formMask[w] != ~pattern(w))
                std::abort();
    }
    if (r.wireChannel.size() != r.wires.size() && r.status == VcdReadStatus::Ok)
        std::abort();
    std::vector<int> used;
    for (const int n : r.wireChannel) {
        if (n < 0)
            continue;
        if (!std::binary_search(channels.begin(), channels.end(), n))
            std::abort();
        used.push_back(n);
    }
    std::sort(used.begin(), used.end());
    if (std::adjacent_find(used.begin(), used.end()) != used.end())
        std::abort();
    std::remove(path.c_str());
    return 0;
}

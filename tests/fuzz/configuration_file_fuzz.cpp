// Fuzz entry for the checks a configuration-file load makes: any configuration parts are
// either refused, or taken as parts that keep every count, display slot, channel index and
// name inside the image, so that the views, the counting rule and the transfers stay inside
// the arrays.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "datafiles/channel_data.h"
#include "datafiles/configuration_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The input stands for the parts as a file holds them; a short one is padded with zeros.
    std::vector<unsigned char> parts(CONFIGURATION_PARTS_SIZE, 0);
    std::memcpy(parts.data(), data, std::min(size, parts.size()));
    if (!ConfigurationPartsValid(parts.data()))
        return 0;

    constexpr std::size_t head = offsetof(DirectionData, data);
    for (int d = 0; d < 2; ++d)
        std::memcpy(&dirData[d], parts.data() + head * d, head);
    std::memcpy(&universalSettings, parts.data() + 2 * head, sizeof(UniversalSettings));
    std::memcpy(&syncCodesBlock, parts.data() + 2 * head + sizeof(UniversalSettings),
                sizeof(SyncCodesBlock));
    for (int d = 0; d < 2; ++d) {
        const DirectionData &dir = dirData[d];
        if (dir.packetCount < 1 || dir.packetCount > MAX_PACKETS || !std::isfinite(dir.period))
            __builtin_trap();
        bool shown[CHANNELS] = {};
        for (int s = 0; s < CHANNELS; ++s) {
            const int c = dir.slotChannel[s];
            if (c < 0 || c >= CHANNELS || shown[c] || dir.slotWord[s] != c / 32 ||
                dir.slotBit[s] != 1u << (c % 32))
                __builtin_trap();
            shown[c] = true;
        }
        for (const auto &name : dir.channelName)
            if (std::strlen(name) >= CHANNEL_NAME_SIZE)
                __builtin_trap();
        CountDataLines(d);
        if (periodTotal[d] < 0 || periodTotal[d] > MAX_PERIODS || TransferPeriods(d) > MAX_PERIODS)
            __builtin_trap();
    }
    for (double level : universalSettings.outputLevel)
        if (!std::isfinite(level))
            __builtin_trap();
    for (int s = 0; s < SYNC_SLOTS; ++s)
        for (int k = 0; k < SYNC_BITS; ++k)
            if ((syncCode[s][k] | syncMask[s][k]) & ~1)
                __builtin_trap();
    return 0;
}

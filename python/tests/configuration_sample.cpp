// Writes a configuration file through the program's own writer, with a distinct value in
// fields across the byte map, for the package's tests to read and write back:
//   kru_configuration_sample PATH
#include <cstdio>
#include <cstring>

#include "datafiles/channel_data.h"
#include "datafiles/configuration_file.h"

// Fills the program's global settings for both directions with predictable values and saves them
// through the normal writer. Many values are computed from the direction or the index, so a field
// read from the wrong place shows a wrong number that can be traced. The exit code is 0 when the
// file was written, 1 when the writer reports anything else and 2 for wrong usage.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: kru_configuration_sample PATH\n", stderr);
        return 2;
    }
    for (int d = 0; d < 2; ++d) {
        DirectionData &dir = dirData[d];
        dir.packetCount = static_cast<std::int16_t>(3 + d);
        dir.exchangeMode = 2;
        dir.infiniteRun = static_cast<std::int16_t>(d);
        dir.clockSource = 1;
        dir.phaseEdge = 1;
        dir.periodRange = 2;
        // 1.25e-6 for the first direction, 2.5e-6 for the second.
        dir.period = 1.25e-6 * (d + 1);
        dir.triggerSource = 3;
        dir.stopByCode = 1;
        for (int n = 0; n < CHANNELS; ++n) {
            dir.channelOn[n] = static_cast<std::int16_t>(n % 3 == 0);
            std::snprintf(dir.channelName[n], CHANNEL_NAME_SIZE, "Канал_%d_%d", d, n + 1);
            // Shown 64..1, as the descending order does.
            dir.slotChannel[n] = static_cast<std::int16_t>(63 - n);
            // Splits the channel number into word and bit: slot 0 shows channel 63, word 1, bit
            // 31; slot 63 shows channel 0, word 0, bit 0.
            dir.slotWord[n] = static_cast<std::int16_t>((63 - n) / 32);
            dir.slotBit[n] = 1u << ((63 - n) % 32);
            dir.slotPanel[n] = static_cast<std::uint16_t>(100 + n);
            dir.chanPanel[n] = static_cast<std::uint16_t>(200 + n);
        }
        for (int p = 0; p < MAX_PACKETS; ++p) {
            dir.packetPeriods[p] = static_cast<std::uint32_t>(p + 1);
            dir.packetCycles[p] = static_cast<std::uint32_t>(2 * p + 1);
        }
        // Unsigned arithmetic wraps at 32 bits, and adding d makes the two directions differ in
        // every word.
        for (int w = 0; w < DATA_WORDS; ++w)
            dir.data[w] = static_cast<std::uint32_t>(w * 2654435761u + d);
        // Marks the last, an inner and the first element of three arrays, so a shifted offset
        // shows.
        dir.entryPacket[INDEX_ENTRIES - 1] = 7;
        dir.entryPeriod[12345] = 0xDEADBEEF;
        dir.entryCycle[0] = 42;
    }
    universalSettings.syncMode = 1;
    universalSettings.preTrigger = 1;
    universalSettings.channelEndState = 1;
    universalSettings.handlersOn = 1;
    universalSettings.input50Ohm[1] = 1;
    const double levels[4] = {5.0, 3.3, 2.5, 0.0};
    std::memcpy(universalSettings.outputLevel, levels, sizeof levels);
    for (int w = 0; w < DATA_WORDS; ++w)
        formMask[w] = ~static_cast<std::uint32_t>(w);
    syncCode[1][63] = 1;
    syncMask[2][0] = 1;
    syncMask[3][17] = 1;
    return WriteConfigurationFile(argv[1], nullptr) == ConfigurationFileStatus::Done ? 0 : 1;
}

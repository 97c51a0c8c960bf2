/*
 * Fills the shared channel data image (dirData, formMask) with the two sides of a comparison. A
 * configuration file is read whole by ReadConfigurationFile. For a pair of files, both pass in
 * turn through loadIntoForming, which fills the forming direction. The registered file's words and
 * enabled channels are copied out, the formed file is loaded over them, and the copy then goes
 * into the registration direction. The image is global, so this order of steps matters. Failures
 * come back as a message with ok left false.
 */
#include "tools/compare_inputs.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "datafiles/channel_data.h"
#include "datafiles/configuration_file.h"
#include "datafiles/data_text_file.h"
#include "datafiles/vcd_reader.h"
#include "platform/file_messages.h"
#include "tools/data_text_input.h"

namespace {

// Only the path's characters are lowered, so the tail has to be given in lower case: "RUN.VCD"
// matches ".vcd", but no path could match ".VCD".
bool endsWith(const std::string &path, const char *tail)
{
    const std::size_t n = std::strlen(tail);
    if (path.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) != tail[i])
            return false;
    return true;
}

// Writes every channel's flag, so flags of an earlier load do not survive: 3 columns leave
// channels 0..2 on and the others off, and 0 columns turn all off.
void enableFirst(int d, int columns)
{
    for (int n = 0; n < CHANNELS; ++n)
        dirData[d].channelOn[n] = static_cast<std::int16_t>(n < columns);
}

struct Loaded {
    bool ok = false;
    std::string message;
    int periods = 0;
};

// The file into the forming data and mask (registration's "H" and "L" as driven bits).
Loaded loadIntoForming(const std::string &path, double periodSeconds)
{
    // Starts with ok false; each refusal returns it that way with the path in front of the text.
    Loaded loaded;
    auto refused = [&](const std::string &text) {
        loaded.message = path + ": " + text;
        return loaded;
    };
    if (endsWith(path, ".vcd")) {
        // Offers channels 0, 1, 2 and so on in order as the places for the file's wires.
        std::vector<int> channels(CHANNELS);
        for (int n = 0; n < CHANNELS; ++n)
            channels[n] = n;
        const VcdImportResult result = ImportVcd(path, channels, periodSeconds);
        if (result.status != VcdReadStatus::Ok)
            return refused(vcdMessage(result));
        // Clamped while still long long, so that the cast to int cannot overflow on a very long
        // file.
        loaded.periods = static_cast<int>(std::min<long long>(result.periods, MAX_PERIODS));
        // Enabled channels are rebuilt from the wires that got one; a negative entry marks a wire
        // without a channel.
        enableFirst(DIR_FORMING, 0);
        for (int n : result.wireChannel)
            if (n >= 0)
                dirData[DIR_FORMING].channelOn[n] = 1;
    } else {
        std::fill(formMask, formMask + DATA_WORDS, 0u);
        DataTextRead read = readDataText(path, DIR_FORMING);
        if (read.outcome.status == LoadStatus::BadData) {
            // "H" and "L": a registration file, every bit of it driven.
            dataLines[DIR_REGISTRATION] = MAX_PERIODS;
            // The second try writes into the registration direction, overwriting what was there.
            // Its result replaces the first one only on success, so a file that fails both ways is
            // reported with the outcome of the first try.
            const DataTextRead registration = readDataText(path, DIR_REGISTRATION);
            if (registration.outcome.status == LoadStatus::Ok) {
                read = registration;
                std::memcpy(dirData[DIR_FORMING].data, dirData[DIR_REGISTRATION].data,
                            sizeof dirData[DIR_FORMING].data);
                std::memcpy(dirData[DIR_FORMING].channelOn, dirData[DIR_REGISTRATION].channelOn,
                            sizeof dirData[DIR_FORMING].channelOn);
                // A period takes two 32-bit words, so 3 lines set the first 6 mask words to all
                // ones.
                std::fill(formMask, formMask + 2 * std::int64_t{read.outcome.lines},
                          ~std::uint32_t{0});
            }
        }
        const LoadOutcome &outcome = read.outcome;
        if (outcome.status != LoadStatus::Ok)
            return refused(read.error != 0
                               ? loadText(outcome) + " (" + std::strerror(read.error) + ")"
                               : loadText(outcome));
        loaded.periods = outcome.lines;
    }
    if (loaded.periods == 0)
        return refused(NO_PERIODS);
    loaded.ok = true;
    return loaded;
}

// Describes the direction as a single packet run once, so its length is exactly the periods
// loaded.
void onePacket(int d, int periods)
{
    DirectionData &dir = dirData[d];
    dir.packetCount = 1;
    dir.packetPeriods[0] = static_cast<std::uint32_t>(periods);
    dir.packetCycles[0] = 1;
}

} // namespace

ComparisonInputs LoadConfigurationInput(const std::string &path)
{
    ComparisonInputs inputs;
    const ConfigurationFileStatus status = ReadConfigurationFile(path);
    if (status != ConfigurationFileStatus::Done) {
        inputs.message = path + ": " + configurationFileText(status);
        return inputs;
    }
    inputs.ok = true;
    inputs.rows = MAX_PERIODS; // the registration packet table ends the walk
    return inputs;
}

ComparisonInputs LoadFileInputs(const std::string &formed, const std::string &registered,
                                double periodSeconds)
{
    ComparisonInputs inputs;
    // The registered file first, through the forming image, kept aside while the formed file
    // takes the forming image (and perhaps the registration one on its way).
    const Loaded actual = loadIntoForming(registered, periodSeconds);
    if (!actual.ok) {
        inputs.message = actual.message;
        return inputs;
    }
    // Two words per period. The copy is needed because the next load overwrites the forming data.
    const std::vector<std::uint32_t> words(dirData[DIR_FORMING].data,
                                           dirData[DIR_FORMING].data + 2 * actual.periods);
    std::int16_t channelOn[CHANNELS];
    std::memcpy(channelOn, dirData[DIR_FORMING].channelOn, sizeof channelOn);
    // Clears the mask bits left by the registered file before the formed file is loaded.
    std::fill(std::begin(formMask), std::end(formMask), 0u);
    const Loaded expected = loadIntoForming(formed, periodSeconds);
    if (!expected.ok) {
        inputs.message = expected.message;
        return inputs;
    }
    // Has to follow the formed file's load, since an "H"/"L" formed file passes through the
    // registration direction and would overwrite these words.
    std::copy(words.begin(), words.end(), dirData[DIR_REGISTRATION].data);
    std::memcpy(dirData[DIR_REGISTRATION].channelOn, channelOn, sizeof channelOn);
    onePacket(DIR_FORMING, expected.periods);
    onePacket(DIR_REGISTRATION, actual.periods);
    inputs.ok = true;
    // The formed file sets the number of rows, even when the registered one has more or fewer
    // periods.
    inputs.rows = expected.periods;
    return inputs;
}

/*
 * Checks the settings part of a configuration before it is accepted, and writes the whole image to
 * a file. The check copies the raw bytes into a staged structure, then tests the registration
 * head, the forming head, the universal settings and the synchronisation codes in that order, and
 * the first bad value is reported as a record and field, the allowed values and the value found.
 * Nothing in the live image is touched by it. Writing takes the live blocks in file order and puts
 * the new file in place only after every step before it has succeeded.
 */
#include "datafiles/configuration_file.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "datafiles/channel_data.h"
#include "datafiles/configuration_rules.h"
#include "platform/file_messages.h"
#include "platform/replacing_file.h"

namespace {

// The configuration part of a direction record ends where its data words begin.
constexpr std::size_t DIRECTION_HEAD_SIZE = offsetof(DirectionData, data);
static_assert(DIRECTION_HEAD_SIZE == 13216);

// These limits hold for one packet and do not bound the table: a packet of 4194304 periods passes
// although the RAM holds 2097152, and CountDataLines limits the sum.
constexpr std::uint32_t MAX_PACKET_PERIODS = 4194304;
constexpr std::uint32_t MAX_PACKET_CYCLES = 65536;

// The configuration without data words, entry index and forming mask, packed in file order: 2 *
// 13216 + 48 + 1024 = 27504 bytes. The heads end at 26432, a multiple of 8, so no padding comes
// before the settings; a new member must keep it that way, because the bytes are copied in as one
// piece.
struct StagedConfiguration {
    unsigned char head[2][DIRECTION_HEAD_SIZE];
    UniversalSettings settings;
    SyncCodesBlock codes;
};
static_assert(sizeof(StagedConfiguration) == CONFIGURATION_PARTS_SIZE);

// Copies the bytes out because the head is a plain byte array, which must not be read through a
// pointer to another type.
template <typename T> T fieldAt(const unsigned char *head, std::size_t offset)
{
    T value;
    std::memcpy(&value, head + offset, sizeof value);
    return value;
}

// Element 3 of packetPeriods, for example, lies at 4256 + 4 * 3 = 4268.
template <typename T> T elementAt(const unsigned char *head, std::size_t offset, int index)
{
    return fieldAt<T>(head, offset + sizeof(T) * static_cast<std::size_t>(index));
}

std::optional<ConfigurationRefusal> refused(const char *record, const char *field,
                                            const char *allowed, const std::string &value)
{
    return ConfigurationRefusal{std::string(record) + "." + field, allowed, value};
}

// Passes an empty result through, so the caller can return the outcome of a settings rule
// directly, whether it refused or not.
std::optional<ConfigurationRefusal> refused(const char *record,
                                            const std::optional<SettingRefusal> &setting)
{
    if (!setting)
        return std::nullopt;
    return ConfigurationRefusal{std::string(record) + "." + setting->field, setting->allowed,
                                setting->value};
}

// The packet count has to be checked first, since it bounds the packet loop that indexes the
// table.
std::optional<ConfigurationRefusal> directionRefusal(const char *record, const unsigned char *head)
{
    const int packets = fieldAt<std::int16_t>(head, offsetof(DirectionData, packetCount));
    if (packets < 1 || packets > MAX_PACKETS)
        return refused(record, "packetCount", "1 .. 1024", std::to_string(packets));
    // Only the packets in use are checked; table entries past the count may hold anything.
    for (int p = 0; p < packets; ++p) {
        const auto periods =
            elementAt<std::uint32_t>(head, offsetof(DirectionData, packetPeriods), p);
        const auto cycles =
            elementAt<std::uint32_t>(head, offsetof(DirectionData, packetCycles), p);
        if (periods < 1 || periods > MAX_PACKET_PERIODS)
            return refused(record, "packetPeriods", "1 .. 4194304 in each packet",
                           std::to_string(periods));
        if (cycles < 1 || cycles > MAX_PACKET_CYCLES)
            return refused(record, "packetCycles", "1 .. 65536 in each packet",
                           std::to_string(cycles));
    }
    for (int c = 0; c < CHANNELS; ++c) {
        const unsigned char *name =
            head + offsetof(DirectionData, channelName) + std::size_t{CHANNEL_NAME_SIZE} * c;
        // The terminator must lie within the name's own 64 bytes, otherwise reading the name as a
        // string would run on into the next one.
        if (std::memchr(name, 0, CHANNEL_NAME_SIZE) == nullptr)
            return refused(record, "channelName", "texts of at most 63 bytes",
                           "a name of channel " + std::to_string(c + 1) + " without its end");
    }
    // 64 slots, each with a channel in range and none repeated, can only be a full permutation, so
    // no separate search for a missing channel is needed.
    bool shown[CHANNELS] = {};
    for (int s = 0; s < CHANNELS; ++s) {
        const int channel = elementAt<std::int16_t>(head, offsetof(DirectionData, slotChannel), s);
        if (channel < 0 || channel >= CHANNELS || shown[channel])
            return refused(record, "slotChannel", "every channel 0 .. 63 once",
                           std::to_string(channel));
        shown[channel] = true;
        // The word and bit are derived from the channel and must agree with it: channel 37 needs
        // word 1 and bit 1 << 5 = 32.
        if (elementAt<std::int16_t>(head, offsetof(DirectionData, slotWord), s) != channel / 32 ||
            elementAt<std::uint32_t>(head, offsetof(DirectionData, slotBit), s) !=
                1u << (channel % 32))
            return refused(record, "slotWord", "the word and bit of the slot's channel",
                           "another in slot " + std::to_string(s));
    }
    const auto value = [head](std::size_t offset) { return fieldAt<std::int16_t>(head, offset); };
    // The values are matched by position, so their order must follow the members of
    // DirectionSettings.
    const DirectionSettings settings{
        value(offsetof(DirectionData, exchangeMode)),
        value(offsetof(DirectionData, infiniteRun)),
        value(offsetof(DirectionData, stepRun)),
        value(offsetof(DirectionData, clockSource)),
        value(offsetof(DirectionData, phaseEdge)),
        value(offsetof(DirectionData, periodRange)),
        fieldAt<double>(head, offsetof(DirectionData, period)),
        value(offsetof(DirectionData, triggerSource)),
        value(offsetof(DirectionData, stopByCode)),
    };
    return refused(record, RefusedDirectionSetting(settings));
}

std::optional<ConfigurationRefusal> configurationRefusal(const StagedConfiguration &staged)
{
    const char *records[2] = {"registration", "forming"};
    for (int d = 0; d < 2; ++d) {
        if (auto refusal = directionRefusal(records[d], staged.head[d]))
            return refusal;
    }
    if (auto refusal = refused("settings", RefusedUniversalSetting(staged.settings)))
        return refusal;
    for (int s = 0; s < SYNC_SLOTS; ++s) {
        for (int k = 0; k < SYNC_BITS; ++k) {
            // Clearing the lowest bit leaves zero for 0 and 1 alone; 2 stays 2 and -1 becomes -2,
            // so both are refused.
            if ((staged.codes.syncCode[s][k] & ~1) != 0)
                return refused("codes", "syncCode", "0, 1",
                               std::to_string(staged.codes.syncCode[s][k]));
            if ((staged.codes.syncMask[s][k] & ~1) != 0)
                return refused("codes", "syncMask", "0, 1",
                               std::to_string(staged.codes.syncMask[s][k]));
        }
    }
    return std::nullopt;
}

} // namespace

// The caller must supply at least CONFIGURATION_PARTS_SIZE bytes, laid out as StagedConfiguration.
// They may start at any address, as the copy provides the alignment its typed members need.
std::optional<ConfigurationRefusal> RefusedConfigurationPart(const unsigned char *parts)
{
    const auto staged = std::make_unique<StagedConfiguration>();
    std::memcpy(staged.get(), parts, sizeof(StagedConfiguration));
    return configurationRefusal(*staged);
}

bool ConfigurationPartsValid(const unsigned char *parts)
{
    return !RefusedConfigurationPart(parts);
}

ConfigurationFileStatus WriteConfigurationFile(const std::string &path,
                                               ConfigurationProgress progress)
{
    // The progress callback is optional.
    const auto advance = [progress](double step) {
        if (progress)
            progress(step);
    };
    ReplacingFile file;
    if (!file.open(path, "wbx"))
        return ConfigurationFileStatus::CannotOpen;
    // Three steps of 0.25 come before the blocks and the fourth after the file is in place, so the
    // sum reaches 1 only on success.
    for (const ImageBlock &block : configurationBlocks()) {
        advance(0.25);
        if (!file.write(block.bytes, block.size))
            return ConfigurationFileStatus::WriteFailed;
    }
    // The order matters: a failed close skips putInPlace, and so does a failed write, which has
    // already returned above.
    if (!file.close(ReplacingFile::Durability::Synced) || !file.putInPlace())
        return ConfigurationFileStatus::WriteFailed;
    advance(0.25);
    return ConfigurationFileStatus::Done;
}

const char *configurationFileText(ConfigurationFileStatus status)
{
    switch (status) {
    case ConfigurationFileStatus::Done:
        return fileStatusText(FileStatus::Done);
    case ConfigurationFileStatus::CannotOpen:
        return fileStatusText(FileStatus::OpenFailed);
    case ConfigurationFileStatus::WriteFailed:
        return fileStatusText(FileStatus::WriteFailed);
    // The three load failures share the general read error text, as does a value outside the
    // enumeration.
    case ConfigurationFileStatus::WrongSize:
    case ConfigurationFileStatus::BadValues:
    case ConfigurationFileStatus::ReadFailed:
        break;
    }
    return fileStatusText(FileStatus::ReadFailed);
}

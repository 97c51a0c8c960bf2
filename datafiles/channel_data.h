// The channel data image: one record per direction with its configuration, packet table,
// display-slot map, data words and per-period index; the forming mask; the module-wide
// universal settings and the synchronisation codes. All of it lives in static storage for
// the whole run and is laid out byte for byte as the configuration file stores it, in three
// contiguous blocks (see configurationBlocks).
//
// Direction index: 0 registration, 1 forming; the driver gets the index plus one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int DIR_REGISTRATION = 0;
constexpr int DIR_FORMING = 1;

constexpr int CHANNELS = 64;
constexpr int CHANNEL_NAME_SIZE = 64;
constexpr int MAX_PACKETS = 1024;
constexpr int DATA_WORDS = 4194304;         // per direction; two words per period
constexpr int MAX_PERIODS = DATA_WORDS / 2; // 2,097,152 periods of RAM per direction
constexpr int INDEX_ENTRIES = 4194304;
constexpr int SYNC_SLOTS = 4; // 2 * direction + (0 start, 1 stop)
constexpr int SYNC_BITS = 64;

// Smallest number of periods the clear sends to the module RAM.
constexpr int CLEAR_MIN_PERIODS = 20;

struct DirectionData {
    std::int16_t packetCount; // 1..1024
    std::int16_t exchangeMode;
    std::int16_t infiniteRun;
    std::int16_t stepRun;
    std::int16_t clockSource;
    std::int16_t phaseEdge;
    std::int16_t periodRange;
    std::uint8_t reserved[2]; // zero; keeps period on its 8-byte boundary
    double period;            // seconds
    std::int16_t triggerSource;
    std::int16_t stopByCode;
    std::int16_t channelOn[CHANNELS];
    std::int16_t cycleEnded;
    std::int16_t packetsEnded;
    char channelName[CHANNELS][CHANNEL_NAME_SIZE];
    std::uint32_t packetPeriods[MAX_PACKETS];
    std::uint32_t packetCycles[MAX_PACKETS];
    std::uint16_t slotPanel[CHANNELS];        // strip panel shown at display slot s
    std::uint16_t chanPanel[CHANNELS];        // strip panel of channel n, in creation order
    std::int16_t slotChannel[CHANNELS];       // channel shown at display slot s
    std::uint32_t slotBit[CHANNELS];          // bit of that channel inside its word
    std::int16_t slotWord[CHANNELS];          // word (0 or 1) of that channel
    std::uint32_t data[DATA_WORDS];           // word 2*e + w of period entry e
    std::uint16_t entryPacket[INDEX_ENTRIES]; // 1-based; 0 where the packet table ends
    std::uint32_t entryPeriod[INDEX_ENTRIES];
    std::uint32_t entryCycle[INDEX_ENTRIES];
};

struct UniversalSettings {
    std::int16_t syncMode;
    std::int16_t preTrigger;
    std::uint16_t channelEndState;
    std::int16_t handlersOn;
    std::int16_t input50Ohm[2];
    std::uint8_t reserved[4]; // zero
    double outputLevel[4];
};

// The second and third blocks of the configuration file: the settings directly followed by
// the forming mask, the codes directly followed by the masks.
struct SettingsAndMaskBlock {
    UniversalSettings settings;
    std::uint32_t formMask[DATA_WORDS];
};
struct SyncCodesBlock {
    std::int16_t syncCode[SYNC_SLOTS][SYNC_BITS];
    std::int16_t syncMask[SYNC_SLOTS][SYNC_BITS];
};

// The whole image as one object of whole pages, laid out as the configuration file: a load
// reads a file into a second image and, once it has proved good, puts that image's pages in
// place of these (see configuration_file.h). The address of every part stays as it is.
constexpr std::size_t IMAGE_PAGE = 4096;
struct alignas(IMAGE_PAGE) ChannelImage {
    DirectionData dirData[2];
    SettingsAndMaskBlock settingsAndMaskBlock;
    SyncCodesBlock syncCodesBlock;
};
extern ChannelImage channelImage;

inline constexpr DirectionData (&dirData)[2] = channelImage.dirData;
inline constexpr SettingsAndMaskBlock &settingsAndMaskBlock = channelImage.settingsAndMaskBlock;
inline constexpr SyncCodesBlock &syncCodesBlock = channelImage.syncCodesBlock;

// The published names of the records inside the blocks.
inline constexpr UniversalSettings &universalSettings = settingsAndMaskBlock.settings;
// Forming mask, parallel to dirData[1].data: bit 1 = channel driven, 0 = not driven ("Z").
inline constexpr std::uint32_t (&formMask)[DATA_WORDS] = settingsAndMaskBlock.formMask;
inline constexpr std::int16_t (&syncCode)[SYNC_SLOTS][SYNC_BITS] = syncCodesBlock.syncCode;
inline constexpr std::int16_t (&syncMask)[SYNC_SLOTS][SYNC_BITS] = syncCodesBlock.syncMask;

extern int dataLines[2];   // lines of each direction as the views count them
extern int periodTotal[2]; // periods of each direction
extern int formNoMask; // 0 "с маской" (two lines per forming period), 1 "без маски"

// The byte map of the configuration file.
static_assert(offsetof(DirectionData, packetCount) == 0);
static_assert(offsetof(DirectionData, exchangeMode) == 2);
static_assert(offsetof(DirectionData, infiniteRun) == 4);
static_assert(offsetof(DirectionData, stepRun) == 6);
static_assert(offsetof(DirectionData, clockSource) == 8);
static_assert(offsetof(DirectionData, phaseEdge) == 10);
static_assert(offsetof(DirectionData, periodRange) == 12);
static_assert(offsetof(DirectionData, reserved) == 14);
static_assert(offsetof(DirectionData, period) == 16);
static_assert(offsetof(DirectionData, triggerSource) == 24);
static_assert(offsetof(DirectionData, stopByCode) == 26);
static_assert(offsetof(DirectionData, channelOn) == 28);
static_assert(offsetof(DirectionData, cycleEnded) == 156);
static_assert(offsetof(DirectionData, packetsEnded) == 158);
static_assert(offsetof(DirectionData, channelName) == 160);
static_assert(offsetof(DirectionData, packetPeriods) == 4256);
static_assert(offsetof(DirectionData, packetCycles) == 8352);
static_assert(offsetof(DirectionData, slotPanel) == 12448);
static_assert(offsetof(DirectionData, chanPanel) == 12576);
static_assert(offsetof(DirectionData, slotChannel) == 12704);
static_assert(offsetof(DirectionData, slotBit) == 12832);
static_assert(offsetof(DirectionData, slotWord) == 13088);
static_assert(offsetof(DirectionData, data) == 13216);
static_assert(offsetof(DirectionData, entryPacket) == 16790432);
static_assert(offsetof(DirectionData, entryPeriod) == 25179040);
static_assert(offsetof(DirectionData, entryCycle) == 41956256);
static_assert(sizeof(DirectionData) == 58733472);

static_assert(offsetof(UniversalSettings, syncMode) == 0);
static_assert(offsetof(UniversalSettings, preTrigger) == 2);
static_assert(offsetof(UniversalSettings, channelEndState) == 4);
static_assert(offsetof(UniversalSettings, handlersOn) == 6);
static_assert(offsetof(UniversalSettings, input50Ohm) == 8);
static_assert(offsetof(UniversalSettings, reserved) == 12);
static_assert(offsetof(UniversalSettings, outputLevel) == 16);
static_assert(sizeof(UniversalSettings) == 48);

static_assert(offsetof(SettingsAndMaskBlock, formMask) == 48);
static_assert(sizeof(SettingsAndMaskBlock) == 16777264);
static_assert(offsetof(SyncCodesBlock, syncMask) == 512);
static_assert(sizeof(SyncCodesBlock) == 1024);
static_assert(sizeof(dirData) == 117466944);
static_assert(offsetof(ChannelImage, settingsAndMaskBlock) == 117466944);
static_assert(offsetof(ChannelImage, syncCodesBlock) == 134244208);
static_assert(sizeof(ChannelImage) % IMAGE_PAGE == 0);

// The three blocks of the configuration file, in file order, each written and read whole.
struct ImageBlock {
    void *bytes;
    std::size_t size;
};
constexpr std::size_t CONFIGURATION_FILE_SIZE = 134245232;
std::array<ImageBlock, 3> configurationBlocks();

// ---- counts and index ---------------------------------------------------------------------

// The counting rule for direction d: periodTotal[d] from the packet table (registration
// counts every cycle, forming each packet once) and dataLines[d] from it (two lines per
// forming period with the mask shown). Returns 0, or 1 when the table describes more
// periods than the RAM holds and the counts were limited to the capacity.
int CountDataLines(int d);

// Number of periods a transfer of direction d hands to the driver: dataLines[0] for
// registration; for forming dataLines[1], halved while the mask is shown. Limited to
// 0..MAX_PERIODS whatever dataLines holds.
int TransferPeriods(int d);

// Labels each period entry of direction d with its packet, period and cycle (1-based);
// entries past the end of the packet table up to the direction's period count get 0.
void BuildEntryIndex(int d);

// BuildEntryIndex(d) unless the index already is the one it would build: opening a data
// panel relabels a full RAM's two million entries only when the packet table or the period
// count changed since. The index arrays are written only by BuildEntryIndex and by a
// configuration load, which calls ForgetEntryIndex.
void UpdateEntryIndex(int d);
void ForgetEntryIndex();

// ---- display slots --------------------------------------------------------------------------

enum class SlotOrder {
    Ascending,  // "1 - 64": slot s shows channel s
    Descending, // "64 - 1": slot s shows channel 63 - s
};

constexpr int STRIP_TOP = 10;
constexpr int STRIP_PITCH = 13;

// The configuration file: its bytes, the round trip through the image, the values a load
// refuses, and the saves that fail without losing the previous file.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "datafiles/channel_data.h"
#include "datafiles/configuration_file.h"
#include "datafiles/configuration_load.h"
#include "tests/support/bytes_hash.h"

// The file system failing a read: this program's pread stands in front of the C library's, and
// when armed it fails the n-th read from then on with an I/O error. A load reads on several
// threads at once: the counts are atomic, and exactly one read is the n-th. Armed with a
// stretch of bytes, it fails every read that reaches into the stretch.
namespace {
// Above zero, the number of reads to go until the one that fails; the failing read takes it from 1
// to 0 and so disarms it. Zero lets reads through.
std::atomic<int> failingRead = 0;
std::atomic<int> readsMade = 0;
// The stretch runs from failingFrom up to but not including failingTo. With both at zero it is
// empty, as no offset is below 0.
std::atomic<std::size_t> failingFrom = 0, failingTo = 0;
} // namespace

// The stretch is tested first, so a read it fails does not use up the countdown. Read and stretch
// overlap when each starts before the other ends: a read of 4096 bytes at 0 meets the stretch from
// 16 to 17, as 0 < 17 and 4096 > 16.
extern "C" ssize_t pread(int fd, void *bytes, size_t size, off_t offset)
{
    ++readsMade;
    const auto from = static_cast<std::size_t>(offset);
    if (from < failingTo && from + size > failingFrom) {
        errno = EIO;
        return -1;
    }
    int left = failingRead.load();
    // Takes one off the count without losing a step to another thread: when the exchange fails,
    // left is loaded anew and the test repeats. Afterwards left is the value this thread itself
    // replaced, so of the reads counting down from 3 just one sees 1 and fails.
    while (left > 0 && !failingRead.compare_exchange_weak(left, left - 1)) {
    }
    if (left == 1) {
        errno = EIO;
        return -1;
    }
    // Goes to the kernel directly, because a call to pread here would come back to this function.
    return static_cast<ssize_t>(::syscall(SYS_pread64, fd, bytes, size, offset));
}

namespace {

namespace fs = std::filesystem;
using kru::testing::hashOf;

// Offsets of the file, written out here from the file's byte map.
constexpr std::size_t FILE_SIZE = 134245232;
// The map adds up without gaps: 2 x 58733472 = 117466944 for the settings, 48 more for the mask,
// 16777216 more for the codes, 512 more for their masks, and 512 after that is the file's size.
// The numbers are typed in and not taken from sizeof, so a changed struct cannot move the
// expectations along with it.
constexpr std::size_t RECORD = 58733472; // one direction record
constexpr std::size_t SETTINGS = 117466944;
constexpr std::size_t MASK = 117466992;
constexpr std::size_t CODES = 134244208;
constexpr std::size_t MASKS = 134244720;

// Gives the tests a folder named after the process, so that test programs running side by side do
// not share it. Removing it after each test also clears away what a failed one left.
class ConfigurationFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder =
            fs::path(::testing::TempDir()) / ("kru_configuration_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        path = (folder / "setup.kru").string();
    }
    void TearDown() override
    {
        // The cleanup must not throw, so errors are dropped. The owner's rights are added back
        // first, because a folder without write permission could not be emptied.
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder, ignored);
    }

    std::vector<std::string> folderEntries() const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder;
    std::string path;
};

// A complete, valid configuration that differs with the variant in every field, and bulk
// arrays full of a pattern of the variant.
void fillImage(int variant)
{
    for (int d = 0; d < 2; ++d) {
        DirectionData &dir = dirData[d];
        // v is different for each variant and direction: variant 0 gives 0 and 1, variant 1 gives
        // 2 and 3, variant 2 gives 4 and 5. The packet counts 3 to 8 that follow from it tell the
        // tests whose configuration stands in the image.
        const int v = variant * 2 + d;
        dir.packetCount = static_cast<std::int16_t>(3 + v);
        // v has the parity of d, so the fields built on v % 2 tell the directions apart and not
        // the variants: exchangeMode is 1 in registration and 2 in forming for each variant.
        dir.exchangeMode = static_cast<std::int16_t>(1 + v % 2);
        dir.infiniteRun = static_cast<std::int16_t>(v % 2);
        dir.stepRun = static_cast<std::int16_t>((v + 1) % 2);
        dir.clockSource = static_cast<std::int16_t>(v % 2);
        dir.phaseEdge = static_cast<std::int16_t>((v + 1) % 2);
        dir.periodRange = static_cast<std::int16_t>(v % 3);
        dir.period = 1.0e-6 * (v + 1);
        dir.triggerSource = static_cast<std::int16_t>(v % 3);
        dir.stopByCode = static_cast<std::int16_t>(v % 2);
        for (int c = 0; c < CHANNELS; ++c)
            dir.channelOn[c] = static_cast<std::int16_t>((c + v) % 3 == 0);
        dir.cycleEnded = static_cast<std::int16_t>(v);
        dir.packetsEnded = static_cast<std::int16_t>(v + 1);
        // snprintf leaves a closing zero inside the field, which a load insists on.
        for (int c = 0; c < CHANNELS; ++c)
            std::snprintf(dir.channelName[c], CHANNEL_NAME_SIZE, "V%d канал %d", v, c + 1);
        // All rows are filled, not just those below packetCount, with periods from 10 up and
        // cycles from 1 to 7, so a test may change the count and still have rows a load accepts.
        for (int p = 0; p < MAX_PACKETS; ++p) {
            dir.packetPeriods[p] = static_cast<std::uint32_t>(10 + p + v);
            dir.packetCycles[p] = static_cast<std::uint32_t>(1 + (p + v) % 7);
        }
        for (int s = 0; s < CHANNELS; ++s) {
            // Even variants show the channels in descending order. Odd ones turn the order by 5
            // slots in forming, so slot 0 shows channel 5 there and channel 0 in registration.
            // Word and bit are taken from the channel, since a load refuses a slot where they
            // disagree.
            const int channel = variant % 2 == 0 ? CHANNELS - 1 - s : (s + 5 * d) % CHANNELS;
            dir.slotChannel[s] = static_cast<std::int16_t>(channel);
            dir.slotWord[s] = static_cast<std::int16_t>(channel / 32);
            dir.slotBit[s] = 1u << (channel % 32);
        }
        for (int c = 0; c < CHANNELS; ++c)
            dir.chanPanel[c] = static_cast<std::uint16_t>(1000 * (v + 1) + c);
        for (int s = 0; s < CHANNELS; ++s)
            dir.slotPanel[s] = dir.chanPanel[dir.slotChannel[s]];
        const std::uint32_t seed = 0x9E3779B9u * static_cast<std::uint32_t>(v + 1);
        for (int i = 0; i < DATA_WORDS; ++i) {
            const auto u = static_cast<std::uint32_t>(i);
            // The multiplier is odd, so no two words of this array are equal, and a word stored in
            // the wrong place changes the hash. The seed sets the arrays of one direction apart
            // from the other's.
            dir.data[i] = u * 2654435761u ^ seed;
            dir.entryPacket[i] = static_cast<std::uint16_t>(u ^ seed);
            dir.entryPeriod[i] = u + seed;
            dir.entryCycle[i] = ~u ^ seed;
        }
    }
    universalSettings.syncMode = static_cast<std::int16_t>(variant % 2);
    universalSettings.preTrigger = static_cast<std::int16_t>((variant + 1) % 2);
    universalSettings.channelEndState = static_cast<std::uint16_t>(variant % 2);
    universalSettings.handlersOn = static_cast<std::int16_t>(variant % 2);
    universalSettings.input50Ohm[0] = static_cast<std::int16_t>(variant % 2);
    universalSettings.input50Ohm[1] = static_cast<std::int16_t>((variant + 1) % 2);
    // Turns the four levels by one place per variant: variant 1 gives 2.5, 3.3, 5.0, 0.0. A level
    // outside this set, such as 1.0, is refused by a load.
    for (int i = 0; i < 4; ++i)
        universalSettings.outputLevel[i] = std::array{0.0, 2.5, 3.3, 5.0}[(i + variant) % 4];
    for (int i = 0; i < DATA_WORDS; ++i)
        formMask[i] = static_cast<std::uint32_t>(i) * 40503u + static_cast<std::uint32_t>(variant);
    for (int s = 0; s < SYNC_SLOTS; ++s) {
        for (int k = 0; k < SYNC_BITS; ++k) {
            syncCode[s][k] = static_cast<std::int16_t>((s + k + variant) % 2);
            syncMask[s][k] = static_cast<std::int16_t>((s * k + variant) % 3 != 0);
        }
    }
}

// One hash for each block, so a test can ask whether the 134 MB image changed without keeping a
// copy of it.
std::array<std::uint64_t, 3> imageHashes()
{
    std::array<std::uint64_t, 3> hashes{};
    const auto blocks = configurationBlocks();
    for (std::size_t b = 0; b < blocks.size(); ++b)
        hashes[b] = hashOf(blocks[b].bytes, blocks[b].size);
    return hashes;
}

std::vector<unsigned char> bytesAt(const std::string &path, std::size_t offset, std::size_t n)
{
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    std::vector<unsigned char> bytes(n);
    in.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(n));
    EXPECT_EQ(static_cast<std::size_t>(in.gcount()), n) << "offset " << offset;
    return bytes;
}

template <typename T> T valueAt(const std::string &path, std::size_t offset)
{
    const auto bytes = bytesAt(path, offset, sizeof(T));
    T value;
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

// Opens for reading and writing, because opening for output alone would cut the file to nothing.
// The stream closes on return, which hands the bytes to the file before the next load reads it.
void patchFile(const std::string &path, std::size_t offset, const std::vector<unsigned char> &bytes)
{
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(offset));
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good());
}

template <typename T> std::vector<unsigned char> bytesOf(T value)
{
    std::vector<unsigned char> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

void writeText(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Grows over saves; a test that compares the steps of a later save clears it first.
std::vector<double> progressSteps;
void recordProgress(double step)
{
    progressSteps.push_back(step);
}

TEST_F(ConfigurationFileTest, SavedBytesFollowTheByteMap)
{
    fillImage(0);
    dirData[0].packetCount = 1; // the size does not follow the packet table
    ASSERT_EQ(WriteConfigurationFile(path, recordProgress), ConfigurationFileStatus::Done);
    // Four equal steps that sum to 1, so a caller can add them up as the fraction done.
    EXPECT_EQ(progressSteps, (std::vector<double>{0.25, 0.25, 0.25, 0.25}));
    EXPECT_EQ(fs::file_size(path), FILE_SIZE);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"setup.kru"}) << "no temporary left";

    for (int d = 0; d < 2; ++d) {
        const DirectionData &dir = dirData[d];
        const std::size_t r = RECORD * d;
        SCOPED_TRACE("direction " + std::to_string(d));
        EXPECT_EQ(valueAt<std::int16_t>(path, r + 0), dir.packetCount);
        EXPECT_EQ(valueAt<std::int16_t>(path, r + 2), dir.exchangeMode);
        EXPECT_EQ(valueAt<std::int16_t>(path, r + 4), dir.infiniteRun);
        EXPECT_EQ(valueAt<std::int16_t>(path, r + 6), dir.stepRun);
        EXPECT_EQ(valueAt<std::int16_t>(path, r + 8), dir.clockSource);
        EXPECT_EQ(valueAt<std::int16_t>(path, r + 10), dir.phaseEdge);
        EXPECT_EQ(valueAt<std::int16_t>(path, r + 12), dir.periodRange);
        // Seven 16-bit fields end at byte 14, and the double after them starts on a multiple of 8;
        // the two bytes between must be stored as zero.
        EXPECT_EQ(bytesAt(path, r + 14, 2), (std::vector<unsigned char>{0, 0}));
        EXPECT_EQ(valueAt<double>(path, r + 16), dir.period);
        EXPECT_EQ(valueAt<std::int16_t>(path, r + 24), dir.triggerSource);
        EXPECT_EQ(valueAt<std::int16_t>(path, r + 26), dir.stopByCode);
        EXPECT_EQ(valueAt<std::int16_t>(path, r + 28 + 2 * 63), dir.channelOn[63]);
        EXPECT_EQ(valueAt<std::int16_t>(path, r + 156), dir.cycleEnded);
        EXPECT_EQ(valueAt<std::int16_t>(path, r + 158), dir.packetsEnded);
        const auto name = bytesAt(path, r + 160 + 64 * 9, 64);
        EXPECT_STREQ(reinterpret_cast<const char *>(name.data()), dir.channelName[9]);
        EXPECT_EQ(valueAt<std::uint32_t>(path, r + 4256 + 4 * 1023), dir.packetPeriods[1023]);
        EXPECT_EQ(valueAt<std::uint32_t>(path, r + 8352 + 4 * 2), dir.packetCycles[2]);
        EXPECT_EQ(valueAt<std::uint16_t>(path, r + 12448 + 2 * 5), dir.slotPanel[5]);
        EXPECT_EQ(valueAt<std::uint16_t>(path, r + 12576 + 2 * 7), dir.chanPanel[7]);
        EXPECT_EQ(valueAt<std::int16_t>(path, r + 12704 + 2 * 0), dir.slotChannel[0]);
        EXPECT_EQ(valueAt<std::uint32_t>(path, r + 12832 + 4 * 1), dir.slotBit[1]);
        EXPECT_EQ(valueAt<std::int16_t>(path, r + 13088 + 2 * 63), dir.slotWord[63]);
        EXPECT_EQ(valueAt<std::uint32_t>(path, r + 13216), dir.data[0]);
        // The last word ends at 13216 + 4 x 4194304 = 16790432, where entryPacket begins, so the
        // first and last element together fix the array's place and length.
        EXPECT_EQ(valueAt<std::uint32_t>(path, r + 13216 + 4 * 4194303), dir.data[4194303]);
        EXPECT_EQ(valueAt<std::uint16_t>(path, r + 16790432 + 2 * 100), dir.entryPacket[100]);
        EXPECT_EQ(valueAt<std::uint32_t>(path, r + 25179040), dir.entryPeriod[0]);
        EXPECT_EQ(valueAt<std::uint32_t>(path, r + 41956256 + 4 * 4194303),
                  dir.entryCycle[4194303]);
    }
    EXPECT_EQ(valueAt<std::int16_t>(path, SETTINGS + 0), universalSettings.syncMode);
    EXPECT_EQ(valueAt<std::int16_t>(path, SETTINGS + 2), universalSettings.preTrigger);
    EXPECT_EQ(valueAt<std::uint16_t>(path, SETTINGS + 4), universalSettings.channelEndState);
    EXPECT_EQ(valueAt<std::int16_t>(path, SETTINGS + 6), universalSettings.handlersOn);
    EXPECT_EQ(valueAt<std::int16_t>(path, SETTINGS + 8), universalSettings.input50Ohm[0]);
    EXPECT_EQ(valueAt<std::int16_t>(path, SETTINGS + 10), universalSettings.input50Ohm[1]);
    // Six 16-bit settings take 12 bytes and the levels start at 16; the four bytes between are
    // zero.
    EXPECT_EQ(bytesAt(path, SETTINGS + 12, 4), (std::vector<unsigned char>{0, 0, 0, 0}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(valueAt<double>(path, SETTINGS + 16 + 8 * i), universalSettings.outputLevel[i]);
    EXPECT_EQ(valueAt<std::uint32_t>(path, MASK), formMask[0]);
    EXPECT_EQ(valueAt<std::uint32_t>(path, MASK + 4 * 4194303), formMask[4194303]);
    // Row 2, bit 17, with 64 bits to a row: element 145, so 290 bytes into the codes.
    EXPECT_EQ(valueAt<std::int16_t>(path, CODES + 2 * (64 * 2 + 17)), syncCode[2][17]);
    EXPECT_EQ(valueAt<std::int16_t>(path, MASKS + 2 * (64 * 3 + 63)), syncMask[3][63]);
    // Little-endian on the disk, whatever the reader: the low byte first.
    EXPECT_EQ(bytesAt(path, RECORD + 0, 2), (std::vector<unsigned char>{4, 0}));
}

// Saves variant 1, replaces the image with variant 2 and loads the file back. The strip panels
// belong to the running program, so chanPanel must survive the load, and slotPanel must be worked
// out anew from the stored display order and this run's panels.
TEST_F(ConfigurationFileTest, LoadRestoresEveryFieldButKeepsThisRunsStrips)
{
    fillImage(1);
    const auto saved = imageHashes();
    std::uint16_t storedStrips[2][CHANNELS];
    for (int d = 0; d < 2; ++d)
        std::memcpy(storedStrips[d], dirData[d].chanPanel, sizeof storedStrips[d]);
    ASSERT_EQ(WriteConfigurationFile(path, nullptr), ConfigurationFileStatus::Done);

    // Another run: another image, and strip panels of its own.
    fillImage(2);
    for (int d = 0; d < 2; ++d) {
        for (int c = 0; c < CHANNELS; ++c)
            dirData[d].chanPanel[c] = static_cast<std::uint16_t>(40 + 64 * d + c);
    }
    ASSERT_NE(imageHashes(), saved);
    ASSERT_EQ(ReadConfigurationFile(path), ConfigurationFileStatus::Done);

    for (int d = 0; d < 2; ++d) {
        const DirectionData &dir = dirData[d];
        for (int c = 0; c < CHANNELS; ++c)
            ASSERT_EQ(dir.chanPanel[c], 40 + 64 * d + c) << "this run's strip of channel " << c;
        for (int s = 0; s < CHANNELS; ++s)
            ASSERT_EQ(dir.slotPanel[s], dir.chanPanel[dir.slotChannel[s]]) << "slot " << s;
    }
    // Variant 1 put channel 5 there; variant 2 had channel 63, so the order did come from the
    // file.
    EXPECT_EQ(dirData[1].slotChannel[0], 5) << "the stored display order";
    // Everything else is the stored image, byte for byte.
    for (int d = 0; d < 2; ++d) {
        // Puts the saved strips in place of this run's, the one part a load does not restore;
        // after that the hashes of the whole image can be compared.
        std::memcpy(dirData[d].chanPanel, storedStrips[d], sizeof storedStrips[d]);
        for (int s = 0; s < CHANNELS; ++s)
            dirData[d].slotPanel[s] = storedStrips[d][dirData[d].slotChannel[s]];
    }
    EXPECT_EQ(imageHashes(), saved);
}

// A read failing anywhere in the file, the last block included: the load is refused as a
// read failure and the image is as it was, data words, index and mask included.
TEST_F(ConfigurationFileTest, AReadFailingAnywhereChangesNothing)
{
    fillImage(1);
    ASSERT_EQ(WriteConfigurationFile(path, nullptr), ConfigurationFileStatus::Done);
    fillImage(2);
    const auto before = imageHashes();
    // Each round needs a load that makes at least n reads. The count is back at 0 only if the
    // failing read was reached, and it is cleared by hand so that a leftover cannot fail a read of
    // a later load.
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE("read " + std::to_string(n) + " fails");
        failingRead = n;
        EXPECT_EQ(ReadConfigurationFile(path), ConfigurationFileStatus::ReadFailed);
        EXPECT_EQ(failingRead, 0) << "the file has fewer reads";
        failingRead = 0;
        EXPECT_EQ(imageHashes(), before);
    }
    ASSERT_EQ(ReadConfigurationFile(path), ConfigurationFileStatus::Done);
    EXPECT_NE(imageHashes(), before);
}

// A read failing at the file's very end or half-way, or a value out of range in its last
// bytes (the codes, which a load checks before it reads the words), leaves the image, the
// settings and the codes as they were; the next good load takes the file.
TEST_F(ConfigurationFileTest, ARefusalAfterTheWholeReadLeavesTheImageAndSettings)
{
    fillImage(1);
    ASSERT_EQ(WriteConfigurationFile(path, nullptr), ConfigurationFileStatus::Done);
    fillImage(2);
    const auto before = imageHashes();
    const UniversalSettings settings = universalSettings;
    // One good load measures how many reads there are; failing the last of them and the middle one
    // then needs no knowledge of how the load divides the file.
    readsMade = 0;
    ASSERT_EQ(ReadConfigurationFile(path), ConfigurationFileStatus::Done);
    const int reads = readsMade;
    const auto loaded = imageHashes();
    fillImage(2);
    ASSERT_EQ(imageHashes(), before);
    for (const int n : {reads, reads / 2}) {
        SCOPED_TRACE("read " + std::to_string(n) + " of " + std::to_string(reads) + " fails");
        failingRead = n;
        EXPECT_EQ(ReadConfigurationFile(path), ConfigurationFileStatus::ReadFailed);
        failingRead = 0;
        EXPECT_EQ(imageHashes(), before);
        EXPECT_EQ(std::memcmp(&universalSettings, &settings, sizeof settings), 0);
    }
    // The last code mask bit, the file's last bytes, out of range.
    const auto good = bytesAt(path, FILE_SIZE - 2, 2);
    // These are bytes 134245230 and 134245231, which hold syncMask[3][63]. A mask bit is 0 or 1,
    // so 3 is refused although the reads succeed.
    patchFile(path, FILE_SIZE - 2, bytesOf<std::int16_t>(3));
    EXPECT_EQ(ReadConfigurationFile(path), ConfigurationFileStatus::BadValues);
    EXPECT_EQ(imageHashes(), before);
    EXPECT_EQ(std::memcmp(&universalSettings, &settings, sizeof settings), 0);
    patchFile(path, FILE_SIZE - 2, good);
    ASSERT_EQ(ReadConfigurationFile(path), ConfigurationFileStatus::Done);
    EXPECT_EQ(imageHashes(), loaded);
}

// Fails every read of the file's bytes at offset while it lives.
class FailingStretch {
public:
    explicit FailingStretch(std::size_t offset)
    {
        // Set before failingTo: while that is still 0 the stretch is empty, so there is no moment
        // at which other bytes would fail. The destructor clears failingTo first, with the same
        // effect.
        failingFrom = offset;
        failingTo = offset + 1;
    }
    ~FailingStretch() { failingFrom = failingTo = 0; }
    FailingStretch(const FailingStretch &) = delete;
    FailingStretch &operator=(const FailingStretch &) = delete;
};

std::uint64_t wordsHash(const std::uint32_t *words)
{
    return hashOf(words, sizeof(std::uint32_t) * DATA_WORDS);
}

// The load in steps: after begin() the file's configuration parts stand in the image while
// its words are untouched; each RAM's words are handed out of the second image; finish()
// takes the whole file, and then nothing puts the old parts back.
TEST_F(ConfigurationFileTest, ALoadInStepsHandsOutTheLoadedWordsBeforeItTakesTheFile)
{
    fillImage(1);
    const std::uint64_t index = hashOf(dirData[1].entryCycle, sizeof dirData[1].entryCycle);
    const std::uint64_t words[3] = {wordsHash(dirData[0].data), wordsHash(dirData[1].data),
                                    wordsHash(formMask)};
    ASSERT_EQ(WriteConfigurationFile(path, nullptr), ConfigurationFileStatus::Done);
    fillImage(2);
    const std::uint64_t oldWords = wordsHash(dirData[0].data);
    std::uint16_t strips[2][CHANNELS];
    for (int d = 0; d < 2; ++d)
        std::memcpy(strips[d], dirData[d].chanPanel, sizeof strips[d]);
    {
        ConfigurationLoad load;
        ASSERT_EQ(load.begin(path), ConfigurationFileStatus::Done);
        EXPECT_EQ(dirData[0].packetCount, 5) << "variant 1's configuration";
        EXPECT_EQ(universalSettings.syncMode, 1);
        EXPECT_EQ(dirData[1].slotChannel[0], 5);
        // Slot 0 shows channel index 5, so its panel is strips[1][5] = 6 x 1000 + 5 = 6005, while
        // the file holds 4005 for it.
        EXPECT_EQ(dirData[1].slotPanel[0], strips[1][5]) << "this run's strip of channel 6";
        EXPECT_EQ(wordsHash(dirData[0].data), oldWords) << "the image's words wait for the file";
        const auto registration = load.loadedWords(DIR_REGISTRATION);
        const auto forming = load.loadedWords(DIR_FORMING);
        ASSERT_TRUE(registration && forming);
        EXPECT_EQ(wordsHash(registration->data), words[0]);
        EXPECT_EQ(wordsHash(forming->data), words[1]);
        EXPECT_EQ(wordsHash(forming->mask), words[2]);
        // The file holds 1 here. finish() must bring in the words and the index and leave alone
        // the parts that begin() placed, so the 2 has to be there at the end.
        dirData[0].exchangeMode = 2; // as a readback may change it before the file is taken
        ASSERT_EQ(load.finish(), ConfigurationFileStatus::Done);
        // Has nothing to undo after a finish() that succeeded, and neither has the destructor at
        // the end of the block; the checks below run after both.
        load.putPartsBack();
    }
    EXPECT_EQ(dirData[0].exchangeMode, 2) << "the parts as the image held them";
    EXPECT_EQ(wordsHash(dirData[0].data), words[0]);
    EXPECT_EQ(wordsHash(formMask), words[2]);
    for (int d = 0; d < 2; ++d) {
        for (int c = 0; c < CHANNELS; ++c)
            ASSERT_EQ(dirData[d].chanPanel[c], strips[d][c]);
    }
    EXPECT_EQ(hashOf(dirData[1].entryCycle, sizeof dirData[1].entryCycle), index)
        << "the index as the file holds it";
}

// A failure in the forming mask leaves wordsRead at 1, because forming is handed out as words and
// mask together. With 2 both RAMs are handed out and the failure shows only in finish().
struct FailingRegion {
    const char *name;
    std::size_t offset;
    int wordsRead; // RAMs whose words were handed out: registration, then forming
};

// A read failing in each region of the file: the RAMs read before it are handed out, the one
// it falls in and those after it are not, and the image is as it was, even after the parts
// in place were changed since; an abandoned load puts them back too.
TEST_F(ConfigurationFileTest, AReadFailingInEachRegionLeavesTheImageAsItWas)
{
    const FailingRegion regions[] = {
        {"registration words", 13216 + 4 * 100, 0},
        {"forming words", RECORD + 13216 + 4 * 4194303, 1},
        {"forming mask", MASK, 1},
        {"registration index", 16790432 + 2 * 9, 2},
        {"forming index", RECORD + 41956256, 2},
    };
    fillImage(1);
    ASSERT_EQ(WriteConfigurationFile(path, nullptr), ConfigurationFileStatus::Done);
    fillImage(2);
    const auto before = imageHashes();
    for (const FailingRegion &r : regions) {
        SCOPED_TRACE(r.name);
        // Declared before the load, so it is destroyed after it: the failure is still armed while
        // the load's destructor runs.
        const FailingStretch failing(r.offset);
        ConfigurationLoad load;
        ASSERT_EQ(load.begin(path), ConfigurationFileStatus::Done);
        EXPECT_EQ(load.loadedWords(DIR_REGISTRATION).has_value(), r.wordsRead > 0);
        EXPECT_EQ(load.loadedWords(DIR_FORMING).has_value(), r.wordsRead > 1);
        // 7 is neither the old value 0 nor the file's 1, so the hashes match only if the settings
        // are put back whole.
        universalSettings.syncMode = 7; // as the readback of what was sent may change it
        EXPECT_EQ(load.finish(), ConfigurationFileStatus::ReadFailed);
        EXPECT_EQ(imageHashes(), before);
        // Changed again after finish() has failed and restored the image: the old parts are still
        // kept and can be put back a second time.
        universalSettings.syncMode = 7;
        load.putPartsBack();
        EXPECT_EQ(imageHashes(), before);
    }
    {
        ConfigurationLoad abandoned;
        ASSERT_EQ(abandoned.begin(path), ConfigurationFileStatus::Done);
        // Shows that begin() did change the image, without which the check after the block would
        // prove nothing.
        ASSERT_NE(imageHashes(), before);
    }
    EXPECT_EQ(imageHashes(), before);
    {
        // Here begin() itself meets the failure. The load then hands out no words, and finish()
        // gives the same status instead of Done.
        const FailingStretch failing(RECORD + 16); // a setting of forming
        ConfigurationLoad load;
        EXPECT_EQ(load.begin(path), ConfigurationFileStatus::ReadFailed);
        EXPECT_FALSE(load.loadedWords(DIR_REGISTRATION));
        EXPECT_EQ(load.finish(), ConfigurationFileStatus::ReadFailed);
    }
    EXPECT_EQ(imageHashes(), before);
}

// One value that a load must refuse: bytes laid over a good file at offset. The slot cases build
// on slot 0 showing channel 63, to which word 1 and bit 31 belong; a second 63 in slot 1 would
// show one channel twice and leave out another.
struct BadValueCase {
    const char *name;
    std::size_t offset;
    std::vector<unsigned char> bytes;
};

// Each case patches a good file (variant 0: both directions in descending display order,
// registration with 3 packets, forming with 4) at an offset of the byte map.
const std::vector<BadValueCase> badValues = {
    {"registration packet count 0", 0, bytesOf<std::int16_t>(0)},
    {"forming packet count 1025", RECORD + 0, bytesOf<std::int16_t>(1025)},
    {"negative packet count", 0, bytesOf<std::int16_t>(-1)},
    {"a packet of 0 periods", 4256 + 4 * 2, bytesOf<std::uint32_t>(0)},
    {"a packet of 4194305 periods", RECORD + 4256, bytesOf<std::uint32_t>(4194305)},
    {"a packet of 0 cycles", 8352, bytesOf<std::uint32_t>(0)},
    {"a packet of 65537 cycles", RECORD + 8352 + 4 * 3, bytesOf<std::uint32_t>(65537)},
    {"period not a number", 16, bytesOf(std::numeric_limits<double>::quiet_NaN())},
    {"infinite forming period", RECORD + 16, bytesOf(std::numeric_limits<double>::infinity())},
    {"channel name without its zero", 160 + 64 * 63, std::vector<unsigned char>(64, 'A')},
    {"slot of channel 64", 12704, bytesOf<std::int16_t>(64)},
    {"slot of channel -1", RECORD + 12704 + 2 * 10, bytesOf<std::int16_t>(-1)},
    {"a channel shown twice", 12704 + 2 * 1, bytesOf<std::int16_t>(63)},
    {"slot word not the channel's", 13088, bytesOf<std::int16_t>(0)},
    {"slot word 2", RECORD + 13088 + 2 * 40, bytesOf<std::int16_t>(2)},
    {"slot bit not the channel's", 12832, bytesOf<std::uint32_t>(1)},
    {"output level infinite", SETTINGS + 16 + 8 * 2,
     bytesOf(-std::numeric_limits<double>::infinity())},
    {"exchange mode 3", 2, bytesOf<std::int16_t>(3)},
    {"forming endless run 2", RECORD + 4, bytesOf<std::int16_t>(2)},
    {"clock source 9", RECORD + 8, bytesOf<std::int16_t>(9)},
    {"period range 7", 12, bytesOf<std::int16_t>(7)},
    {"start source 4", RECORD + 24, bytesOf<std::int16_t>(4)},
    {"sync mode 2", SETTINGS + 0, bytesOf<std::int16_t>(2)},
    {"channel end state 0xFFFF", SETTINGS + 4, bytesOf<std::uint16_t>(0xFFFF)},
    {"output level 1 V", SETTINGS + 16 + 8 * 3, bytesOf(1.0)},
    {"code bit 2", CODES + 2 * (64 * 1 + 5), bytesOf<std::int16_t>(2)},
    {"mask bit -1", MASKS + 2 * (64 * 3 + 63), bytesOf<std::int16_t>(-1)},
};

TEST_F(ConfigurationFileTest, ValuesOutOfRangeAreRefusedAndChangeNothing)
{
    fillImage(0);
    ASSERT_EQ(WriteConfigurationFile(path, nullptr), ConfigurationFileStatus::Done);
    fillImage(1);
    const auto before = imageHashes();
    for (const BadValueCase &c : badValues) {
        SCOPED_TRACE(c.name);
        // Kept to mend the file after the case, so each case differs from a good file at one place
        // alone.
        const auto good = bytesAt(path, c.offset, c.bytes.size());
        ASSERT_NE(good, c.bytes) << "the case must change the file";
        patchFile(path, c.offset, c.bytes);
        EXPECT_EQ(ReadConfigurationFile(path), ConfigurationFileStatus::BadValues);
        // Two fields stand in for the image inside the loop; hashing all of it is done once, after
        // the last case.
        EXPECT_EQ(dirData[0].packetCount, 5) << "the configuration is untouched";
        EXPECT_EQ(universalSettings.syncMode, 1);
        patchFile(path, c.offset, good);
    }
    EXPECT_EQ(imageHashes(), before);
    // The good file, patched back, loads.
    EXPECT_EQ(ReadConfigurationFile(path), ConfigurationFileStatus::Done);
    EXPECT_EQ(dirData[0].packetCount, 3);
}

TEST_F(ConfigurationFileTest, TableEntriesBeyondThePacketCountAreNotChecked)
{
    fillImage(0);
    dirData[0].packetCount = 2;
    // The same 0 in the same row is refused when the count is 3, as in the case of a packet of 0
    // periods above. With a count of 2 the row is out of use and is stored and loaded as it is.
    dirData[0].packetPeriods[2] = 0; // past the count: never sent, never counted
    dirData[0].packetCycles[1023] = 0xFFFFFFFFu;
    ASSERT_EQ(WriteConfigurationFile(path, nullptr), ConfigurationFileStatus::Done);
    fillImage(1);
    ASSERT_EQ(ReadConfigurationFile(path), ConfigurationFileStatus::Done);
    EXPECT_EQ(dirData[0].packetCount, 2);
    EXPECT_EQ(dirData[0].packetPeriods[2], 0u);
    EXPECT_EQ(dirData[0].packetCycles[1023], 0xFFFFFFFFu);
}

TEST_F(ConfigurationFileTest, OnlyFilesOfTheExactSizeAreRead)
{
    fillImage(0);
    ASSERT_EQ(WriteConfigurationFile(path, nullptr), ConfigurationFileStatus::Done);
    fillImage(1);
    const auto before = imageHashes();

    // The content is otherwise a good configuration, so one byte too few or too many is the only
    // reason to refuse it.
    fs::resize_file(path, FILE_SIZE - 1);
    EXPECT_EQ(ReadConfigurationFile(path), ConfigurationFileStatus::WrongSize);
    fs::resize_file(path, FILE_SIZE + 1);
    EXPECT_EQ(ReadConfigurationFile(path), ConfigurationFileStatus::WrongSize);
    fs::resize_file(path, 0);
    EXPECT_EQ(ReadConfigurationFile(path), ConfigurationFileStatus::WrongSize);
    // Opening a pipe for reading normally waits until someone opens it for writing, so a plain
    // open would hang the test here.
    ASSERT_EQ(::mkfifo((folder / "pipe.kru").c_str(), 0600), 0);
    EXPECT_EQ(ReadConfigurationFile((folder / "pipe.kru").string()),
              ConfigurationFileStatus::WrongSize)
        << "refused at once, without waiting for a writer";
    fs::create_directory(folder / "folder.kru");
    EXPECT_EQ(ReadConfigurationFile((folder / "folder.kru").string()),
              ConfigurationFileStatus::WrongSize);
    EXPECT_EQ(ReadConfigurationFile((folder / "missing.kru").string()),
              ConfigurationFileStatus::CannotOpen);
    EXPECT_EQ(imageHashes(), before);
}

TEST_F(ConfigurationFileTest, SaveOverAnOldFileKeepsItsPermissions)
{
    writeText(path, "old");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fillImage(0);
    ASSERT_EQ(WriteConfigurationFile(path, nullptr), ConfigurationFileStatus::Done);
    EXPECT_EQ(fs::file_size(path), FILE_SIZE);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"setup.kru"});
}

TEST_F(ConfigurationFileTest, FailedSavesLeaveTheOldFileIntact)
{
    fillImage(0);
    writeText(path, "the old configuration");

    // A full disk: the file system refuses the writes past 1 MiB.
    std::signal(SIGXFSZ, SIG_IGN);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; with the signal
    // ignored, the write fails with an error that the save can report.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit limited = old;
    // Only the soft limit goes down. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    limited.rlim_cur = 1 << 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    progressSteps.clear();
    // The status is kept and the limit lifted before the results are checked, so the save alone
    // runs under it.
    const auto full = WriteConfigurationFile(path, recordProgress);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
    EXPECT_EQ(full, ConfigurationFileStatus::WriteFailed);
    EXPECT_EQ(progressSteps, std::vector<double>{0.25}) << "stopped at the first block";
    EXPECT_EQ(readText(path), "the old configuration");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"setup.kru"}) << "temporary removed";

    // A folder that does not exist: nothing can be opened there.
    EXPECT_EQ(WriteConfigurationFile((folder / "none" / "setup.kru").string(), nullptr),
              ConfigurationFileStatus::CannotOpen);

    // A folder by the name: refused before anything is written.
    fs::create_directory(folder / "busy.kru");
    EXPECT_EQ(WriteConfigurationFile((folder / "busy.kru").string(), nullptr),
              ConfigurationFileStatus::CannotOpen);
    EXPECT_TRUE(fs::is_directory(folder / "busy.kru"));
    // A temporary left behind by the refused save would appear in this list.
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"busy.kru", "setup.kru"}));
    EXPECT_EQ(readText(path), "the old configuration");
}

} // namespace

#include "datafiles/configuration_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "datafiles/channel_data.h"
#include "datafiles/configuration_rules.h"
#include "platform/file_messages.h"
#include "platform/replacing_file.h"

namespace {

// The configuration part of a direction record ends where its data words begin.
constexpr std::size_t DIRECTION_HEAD_SIZE = offsetof(DirectionData, data);
static_assert(DIRECTION_HEAD_SIZE == 13216);

constexpr std::uint32_t MAX_PACKET_PERIODS = 4194304;
constexpr std::uint32_t MAX_PACKET_CYCLES = 65536;

// A file descriptor closed on every path.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

bool readAllAt(int fd, void *bytes, std::size_t size, std::size_t offset)
{
    auto *p = static_cast<char *>(bytes);
    while (size > 0) {
        const ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) // an error, or the file ended early
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::size_t>(n);
    }
    return true;
}

// A second image of whole pages that a load reads a file into, in huge pages where the
// system gives them (64 faults instead of 32,768). Once the file has proved good its pages
// take the place of the image's own, which go back to the system: nothing is copied, and
// until then the image is untouched. Unmapped on every other path.
class SpareImage {
public:
    SpareImage()
    {
        void *pages =
            ::mmap(nullptr, SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED)
            return;
        bytes_ = static_cast<char *>(pages);
#if defined(MADV_HUGEPAGE)
        ::madvise(bytes_, SIZE, MADV_HUGEPAGE); // only advice: without it, ordinary pages
#endif
    }
    ~SpareImage()
    {
        if (bytes_)
            ::munmap(bytes_, SIZE);
    }
    SpareImage(const SpareImage &) = delete;
    SpareImage &operator=(const SpareImage &) = delete;

    char *bytes() const
    {
        return bytes_;
    }
    ChannelImage &image() const
    {
        return *reinterpret_cast<ChannelImage *>(bytes_);
    }

    // Puts these pages in place of the image's. Should the system refuse to move them (it
    // may have taken the image's pages away by then), the image gets fresh pages and a copy.
    void putInPlace()
    {
        void *const target = &channelImage;
        if (::mremap(bytes_, SIZE, SIZE, MREMAP_MAYMOVE | MREMAP_FIXED, target) != MAP_FAILED) {
            bytes_ = nullptr;
            return;
        }
        if (::mmap(target, SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
                   -1, 0) == MAP_FAILED)
            std::abort(); // the image has no memory left under it
        std::memcpy(target, bytes_, SIZE);
    }

private:
    static constexpr std::size_t SIZE = sizeof(ChannelImage);
    char *bytes_ = nullptr;
};

struct StagedConfiguration {
    unsigned char head[2][DIRECTION_HEAD_SIZE];
    UniversalSettings settings;
    SyncCodesBlock codes;
};
static_assert(sizeof(StagedConfiguration) == CONFIGURATION_PARTS_SIZE);

template <typename T> T fieldAt(const unsigned char *head, std::size_t offset)
{
    T value;
    std::memcpy(&value, head + offset, sizeof value);
    return value;
}

template <typename T> T elementAt(const unsigned char *head, std::size_t offset, int index)
{
    return fieldAt<T>(head, offset + sizeof(T) * static_cast<std::size_t>(index));
}

std::optional<ConfigurationRefusal> refused(const char *record, const char *field,
                                            const char *allowed, const std::string &value)
{
    return ConfigurationRefusal{std::string(record) + "." + field, allowed, value};
}

std::optional<ConfigurationRefusal> refused(const char *record,
                                            const std::optional<SettingRefusal> &setting)
{
    if (!setting)
        return std::nullopt;
    return ConfigurationRefusal{std::string(record) + "." + setting->field, setting->allowed,
                                setting->value};
}

std::optional<ConfigurationRefusal> directionRefusal(const char *record, const unsigned char *head)
{
    const int packets = fieldAt<std::int16_t>(head, offsetof(DirectionData, packetCount));
    if (packets < 1 || packets > MAX_PACKETS)
        return refused(record, "packetCount", "1 .. 1024", std::to_string(packets));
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
        if (std::memchr(name, 0, CHANNEL_NAME_SIZE) == nullptr)
            return refused(record, "channelName", "texts of at most 63 bytes",
                           "a name of channel " + std::to_string(c + 1) + " without its end");
    }
    bool shown[CHANNELS] = {};
    for (int s = 0; s < CHANNELS; ++s) {
        const int channel = elementAt<std::int16_t>(head, offsetof(DirectionData, slotChannel), s);
        if (channel < 0 || channel >= CHANNELS || shown[channel])
            return refused(record, "slotChannel", "every channel 0 .. 63 once",
                           std::to_string(channel));
        shown[channel] = true;
        if (elementAt<std::int16_t>(head, offsetof(DirectionData, slotWord), s) != channel / 32 ||
            elementAt<std::uint32_t>(head, offsetof(DirectionData, slotBit), s) !=
                1u << (channel % 32))
            return refused(record, "slotWord", "the word and bit of the slot's channel",
                           "another in slot " + std::to_string(s));
    }
    const auto value = [head](std::size_t offset) { return fieldAt<std::int16_t>(head, offset); };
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

// The loaded configuration keeps the strip panels of this run: each direction keeps its
// chanPanel, and slotPanel follows the loaded display order.
void keepThisRunsStrips(ChannelImage &loaded)
{
    for (int d = 0; d < 2; ++d) {
        DirectionData &dir = loaded.dirData[d];
        std::memcpy(dir.chanPanel, dirData[d].chanPanel, sizeof dir.chanPanel);
        for (int s = 0; s < CHANNELS; ++s)
            dir.slotPanel[s] = dir.chanPanel[dir.slotChannel[s]];
    }
}

// The configuration parts of an image, one after the other.
void stageParts(const ChannelImage &image, StagedConfiguration &staged)
{
    for (int d = 0; d < 2; ++d)
        std::memcpy(staged.head[d], &image.dirData[d], DIRECTION_HEAD_SIZE);
    staged.settings = image.settingsAndMaskBlock.settings;
    staged.codes = image.syncCodesBlock;
}

// Reads the file into bytes in blocks, its four quarters at once on threads of their own
// (each also takes the fresh pages under its quarter); false when a read fails or comes short.
constexpr std::size_t READ_BLOCK = std::size_t{8} << 20;
bool readRange(int fd, char *bytes, std::size_t from, std::size_t to)
{
    for (std::size_t done = from; done < to; done += READ_BLOCK) {
        if (!readAllAt(fd, bytes + done, std::min(READ_BLOCK, to - done), done))
            return false;
    }
    return true;
}

bool readWhole(int fd, char *bytes)
{
    constexpr int PARTS = 4;
    constexpr std::size_t PART = CONFIGURATION_FILE_SIZE / PARTS / READ_BLOCK * READ_BLOCK;
    bool read[PARTS] = {};
    std::vector<std::thread> readers;
    try {
        for (int k = 1; k < PARTS; ++k)
            readers.emplace_back([&, k] {
                read[k] = readRange(fd, bytes, PART * k,
                                    k + 1 < PARTS ? PART * (k + 1) : CONFIGURATION_FILE_SIZE);
            });
    } catch (const std::system_error &) {
        for (std::thread &reader : readers)
            reader.join();
        return readRange(fd, bytes, 0, CONFIGURATION_FILE_SIZE); // no thread: one after another
    }
    read[0] = readRange(fd, bytes, 0, PART);
    for (std::thread &reader : readers)
        reader.join();
    return std::all_of(std::begin(read), std::end(read), [](bool r) { return r; });
}

} // namespace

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
    const auto advance = [progress](double step) {
        if (progress)
            progress(step);
    };
    ReplacingFile file;
    if (!file.open(path, "wbx"))
        return ConfigurationFileStatus::CannotOpen;
    for (const ImageBlock &block : configurationBlocks()) {
        advance(0.25);
        if (!file.write(block.bytes, block.size))
            return ConfigurationFileStatus::WriteFailed;
    }
    if (!file.close(ReplacingFile::Durability::Synced) || !file.putInPlace())
        return ConfigurationFileStatus::WriteFailed;
    advance(0.25);
    return ConfigurationFileStatus::Done;
}

ConfigurationFileStatus ReadConfigurationFile(const std::string &path)
{
    // Not blocking: a named pipe or a device must be refused by its kind, not wait for data.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid())
        return ConfigurationFileStatus::CannotOpen;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return ConfigurationFileStatus::ReadFailed;
    if (!S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) != CONFIGURATION_FILE_SIZE)
        return ConfigurationFileStatus::WrongSize;

    // The whole file into a second image; the image is not touched until it has passed.
    SpareImage spare;
    if (!spare.bytes())
        return ConfigurationFileStatus::ReadFailed;
    if (!readWhole(file.get(), spare.bytes()))
        return ConfigurationFileStatus::ReadFailed;
    const auto staged = std::make_unique<StagedConfiguration>();
    stageParts(spare.image(), *staged);
    if (configurationRefusal(*staged))
        return ConfigurationFileStatus::BadValues;
    keepThisRunsStrips(spare.image());
    spare.putInPlace();
    ForgetEntryIndex(); // the file's own index now stands in the arrays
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
    case ConfigurationFileStatus::WrongSize:
    case ConfigurationFileStatus::BadValues:
    case ConfigurationFileStatus::ReadFailed:
        break;
    }
    return fileStatusText(FileStatus::ReadFailed);
}

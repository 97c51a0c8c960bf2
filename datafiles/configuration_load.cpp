#include "datafiles/configuration_load.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "datafiles/channel_data.h"
#include "platform/file_reading.h"

namespace {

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

// An anonymous mapping of the image's size at the same offset inside a huge page as the
// image: moving it to the image, or the image to it, then moves whole huge pages instead of
// splitting each into 512 small ones. MAP_FAILED when the system has no room.
void *mapLikeImage(int protection, int flags)
{
    constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;
    constexpr std::size_t SIZE = sizeof(ChannelImage);
    void *const room = ::mmap(nullptr, SIZE + HUGE_PAGE, protection, flags, -1, 0);
    if (room == MAP_FAILED)
        return MAP_FAILED;
    const auto base = reinterpret_cast<std::uintptr_t>(room);
    const auto offset = reinterpret_cast<std::uintptr_t>(&channelImage) % HUGE_PAGE;
    const std::size_t head = (offset + HUGE_PAGE - base % HUGE_PAGE) % HUGE_PAGE;
    char *const start = static_cast<char *>(room) + head;
    if (head > 0)
        ::munmap(room, head);
    if (HUGE_PAGE - head > 0)
        ::munmap(start + SIZE, HUGE_PAGE - head);
    return start;
}

// The pages at image moved to an address of their own (none when they could not be).
void *movedAway(void *image)
{
    void *const place = mapLikeImage(PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE);
    if (place == MAP_FAILED)
        return nullptr;
    if (::mremap(image, sizeof(ChannelImage), sizeof(ChannelImage), MREMAP_MAYMOVE | MREMAP_FIXED,
                 place) == MAP_FAILED) {
        ::munmap(place, sizeof(ChannelImage));
        return nullptr;
    }
    return place;
}

// Gives pages moved away back to the system, on a thread of its own where there is one.
void handBack(void *pages)
{
    try {
        std::thread([pages] { ::munmap(pages, sizeof(ChannelImage)); }).detach();
    } catch (const std::system_error &) {
        ::munmap(pages, sizeof(ChannelImage));
    }
}

// A second image of whole pages that a load reads a file into, in huge pages where the
// system gives them (64 faults instead of 32,768). Once the file has proved good its pages
// take the place of the image's own, which go back to the system: nothing is copied, and
// until then the image's bulk is untouched. Unmapped on every other path.
class SpareImage {
public:
    SpareImage()
    {
        void *pages = mapLikeImage(PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS);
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

    // Puts these pages in place of the image's. The image's own pages move out of the way
    // first and go back to the system on a thread of their own: the system clears the pages
    // it takes back, which would hold up the panel for milliseconds. Should the system refuse
    // to move the pages, the image gets fresh pages and a copy.
    void putInPlace()
    {
        void *const target = &channelImage;
        void *away = movedAway(target);
        if (::mremap(bytes_, SIZE, SIZE, MREMAP_MAYMOVE | MREMAP_FIXED, target) != MAP_FAILED) {
            bytes_ = nullptr;
            if (away)
                handBack(away);
            return;
        }
        // The image takes a copy into its own pages, moved back, or into fresh ones.
        const bool back =
            away && ::mremap(away, SIZE, SIZE, MREMAP_MAYMOVE | MREMAP_FIXED, target) != MAP_FAILED;
        if (!back) {
            if (away)
                ::munmap(away, SIZE);
            if (::mmap(target, SIZE, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED)
                std::abort(); // the image has no memory left under it
        }
        std::memcpy(target, bytes_, SIZE);
    }

private:
    static constexpr std::size_t SIZE = sizeof(ChannelImage);
    char *bytes_ = nullptr;
};

// A span of the file; the image is laid out as the file, so it is also a span of the image.
struct Span {
    std::size_t offset;
    std::size_t size;
};

constexpr std::size_t RECORD = sizeof(DirectionData);
constexpr std::size_t HEAD = offsetof(DirectionData, data);
constexpr std::size_t SETTINGS = offsetof(ChannelImage, settingsAndMaskBlock);
constexpr std::size_t CODES = offsetof(ChannelImage, syncCodesBlock);
constexpr std::size_t INDEX = offsetof(DirectionData, entryPacket);

// The configuration parts, in the order of the checks' byte layout.
constexpr std::array<Span, 4> PARTS = {{
    {0, HEAD},
    {RECORD, HEAD},
    {SETTINGS, sizeof(UniversalSettings)},
    {CODES, sizeof(SyncCodesBlock)},
}};

// The configuration parts of an image, one after the other in the checks' byte layout, and
// back.
void gatherParts(const ChannelImage &image, unsigned char *parts)
{
    const auto *from = reinterpret_cast<const unsigned char *>(&image);
    for (const Span &part : PARTS) {
        std::memcpy(parts, from + part.offset, part.size);
        parts += part.size;
    }
}
void scatterParts(const unsigned char *parts, ChannelImage &image)
{
    auto *to = reinterpret_cast<unsigned char *>(&image);
    for (const Span &part : PARTS) {
        std::memcpy(to + part.offset, parts, part.size);
        parts += part.size;
    }
}

// The rest of the file, in the order a load sends it: what the module's RAMs get first.
enum Region { REGISTRATION_WORDS, FORMING_WORDS, FORMING_MASK, INDEXES, REGIONS };
struct RegionSpan {
    Region region;
    Span span;
};
constexpr std::array<RegionSpan, 5> BULK = {{
    {REGISTRATION_WORDS, {HEAD, sizeof(DirectionData::data)}},
    {FORMING_WORDS, {RECORD + HEAD, sizeof(DirectionData::data)}},
    {FORMING_MASK, {SETTINGS + sizeof(UniversalSettings), sizeof(SettingsAndMaskBlock::formMask)}},
    {INDEXES, {INDEX, RECORD - INDEX}},
    {INDEXES, {RECORD + INDEX, RECORD - INDEX}},
}};

constexpr std::size_t totalOf(const auto &spans, auto size)
{
    std::size_t total = 0;
    for (const auto &s : spans)
        total += size(s);
    return total;
}
static_assert(totalOf(PARTS, [](const Span &s) { return s.size; }) == CONFIGURATION_PARTS_SIZE);
static_assert(CONFIGURATION_PARTS_SIZE +
                  totalOf(BULK, [](const RegionSpan &s) { return s.span.size; }) ==
              CONFIGURATION_FILE_SIZE);

// Blocks small enough that the first RAM is read after one block on each thread.
constexpr std::size_t READ_BLOCK = std::size_t{4} << 20;
constexpr int READERS = 4;

struct Block {
    Region region;
    Span span;
};

std::vector<Block> blocksOfBulk()
{
    std::vector<Block> blocks;
    for (const RegionSpan &r : BULK) {
        for (std::size_t done = 0; done < r.span.size; done += READ_BLOCK)
            blocks.push_back(
                {r.region, {r.span.offset + done, std::min(READ_BLOCK, r.span.size - done)}});
    }
    return blocks;
}

} // namespace

// The reading of one load: the parts the image had before it, and the threads that read the
// bulk into the second image, each block once, in order.
struct ConfigurationLoad::Reading {
    ~Reading() { join(); }

    // Reads blocks until none is left or a read has failed.
    void readBlocks()
    {
        for (;;) {
            std::size_t i = 0;
            {
                const std::lock_guard lock(mutex);
                if (failed || next == blocks.size())
                    break;
                i = next++;
            }
            const Block &block = blocks[i];
            const bool read = readAllAt(fd, spare.bytes() + block.span.offset, block.span.size,
                                        block.span.offset);
            const std::lock_guard lock(mutex);
            if (read)
                ++done[block.region];
            else
                failed = true;
            changed.notify_all();
        }
        const std::lock_guard lock(mutex);
        --running;
        changed.notify_all();
    }

    void start()
    {
        blocks = blocksOfBulk();
        for (const Block &block : blocks)
            ++total[block.region];
        try {
            for (int k = 0; k < READERS; ++k) {
                {
                    const std::lock_guard lock(mutex);
                    ++running;
                }
                try {
                    readers.emplace_back([this] { readBlocks(); });
                } catch (...) {
                    const std::lock_guard lock(mutex);
                    --running;
                    throw;
                }
            }
        } catch (const std::system_error &) {
            // Too few threads: this one reads what the others have not taken.
            {
                const std::lock_guard lock(mutex);
                ++running;
            }
            readBlocks();
        }
    }

    // Waits until every block of the regions has been read or no reader is left; whether
    // they were all read.
    bool waitFor(std::initializer_list<Region> regions)
    {
        std::unique_lock lock(mutex);
        const auto complete = [&] {
            for (Region r : regions)
                if (done[r] != total[r])
                    return false;
            return true;
        };
        changed.wait(lock, [&] { return complete() || running == 0; });
        return complete();
    }

    void join()
    {
        for (std::thread &reader : readers)
            if (reader.joinable())
                reader.join();
    }

    void putPartsBack() { scatterParts(before, channelImage); }

    int fd = -1;
    SpareImage spare;
    unsigned char before[CONFIGURATION_PARTS_SIZE] = {};
    bool partsInPlace = false;
    bool taken = false;
    std::vector<Block> blocks;
    std::array<std::size_t, REGIONS> total{};
    std::vector<std::thread> readers;

    std::mutex mutex;
    std::condition_variable changed;
    std::size_t next = 0;
    std::array<std::size_t, REGIONS> done{};
    int running = 0;
    bool failed = false;
};

namespace {

// The file's configuration parts in the checks' byte layout; false when a read fails.
bool readParts(int fd, unsigned char *parts)
{
    for (const Span &part : PARTS) {
        if (!readAllAt(fd, parts, part.size, part.offset))
            return false;
        parts += part.size;
    }
    return true;
}

// Puts parts in place of the image's own; the strips of this run stay, and each slot's
// strip follows the loaded display order.
void putPartsInPlace(const unsigned char *parts)
{
    std::uint16_t strips[2][CHANNELS];
    for (int d = 0; d < 2; ++d)
        std::memcpy(strips[d], dirData[d].chanPanel, sizeof strips[d]);
    scatterParts(parts, channelImage);
    for (int d = 0; d < 2; ++d) {
        DirectionData &dir = dirData[d];
        std::memcpy(dir.chanPanel, strips[d], sizeof dir.chanPanel);
        for (int s = 0; s < CHANNELS; ++s)
            dir.slotPanel[s] = dir.chanPanel[dir.slotChannel[s]];
    }
}

// The configuration parts of the image as they are now, into the second image.
void copyPartsInto(ChannelImage &loaded)
{
    const auto *image = reinterpret_cast<const unsigned char *>(&channelImage);
    auto *target = reinterpret_cast<unsigned char *>(&loaded);
    for (const Span &part : PARTS)
        std::memcpy(target + part.offset, image + part.offset, part.size);
}

} // namespace

ConfigurationLoad::ConfigurationLoad() = default;

ConfigurationLoad::~ConfigurationLoad()
{
    if (!reading_)
        return;
    {
        const std::lock_guard lock(reading_->mutex);
        reading_->failed = true; // the readers stop at their next block
    }
    reading_->join();
    putPartsBack();
    if (reading_->fd >= 0)
        ::close(reading_->fd);
}

ConfigurationFileStatus ConfigurationLoad::begin(const std::string &path)
{
    refusal_ = beginReading(path);
    return refusal_;
}

ConfigurationFileStatus ConfigurationLoad::beginReading(const std::string &path)
{
    // A named pipe, a device or a folder is refused by its kind, without waiting for data.
    int refusal = 0;
    const files::ReadFile file = files::openRegularFile(path, &refusal);
    if (!file)
        return refusal == 0 || refusal == EISDIR ? ConfigurationFileStatus::WrongSize
                                                 : ConfigurationFileStatus::CannotOpen;
    const int fd = ::fileno(file.get());
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return ConfigurationFileStatus::ReadFailed;
    if (static_cast<std::uint64_t>(info.st_size) != CONFIGURATION_FILE_SIZE)
        return ConfigurationFileStatus::WrongSize;

    unsigned char parts[CONFIGURATION_PARTS_SIZE];
    if (!readParts(fd, parts))
        return ConfigurationFileStatus::ReadFailed;
    if (!ConfigurationPartsValid(parts))
        return ConfigurationFileStatus::BadValues;

    auto reading = std::make_unique<Reading>();
    if (!reading->spare.bytes())
        return ConfigurationFileStatus::ReadFailed;
    gatherParts(channelImage, reading->before);
    putPartsInPlace(parts);
    reading->partsInPlace = true;
    reading->fd = ::dup(fd);
    if (reading->fd < 0) {
        reading->putPartsBack();
        return ConfigurationFileStatus::ReadFailed;
    }
    reading_ = std::move(reading);
    reading_->start();
    return ConfigurationFileStatus::Done;
}

std::optional<ConfigurationLoad::RamWords> ConfigurationLoad::loadedWords(int d)
{
    if (!reading_)
        return std::nullopt;
    ChannelImage &loaded = reading_->spare.image();
    if (d == DIR_REGISTRATION) {
        if (!reading_->waitFor({REGISTRATION_WORDS}))
            return std::nullopt;
        return RamWords{loaded.dirData[d].data, nullptr};
    }
    if (!reading_->waitFor({FORMING_WORDS, FORMING_MASK}))
        return std::nullopt;
    return RamWords{loaded.dirData[d].data, loaded.settingsAndMaskBlock.formMask};
}

ConfigurationFileStatus ConfigurationLoad::finish()
{
    if (!reading_)
        return refusal_;
    reading_->join();
    bool read = false;
    {
        const std::lock_guard lock(reading_->mutex);
        read = !reading_->failed && reading_->done == reading_->total;
    }
    if (!read) {
        putPartsBack();
        return ConfigurationFileStatus::ReadFailed;
    }
    copyPartsInto(reading_->spare.image());
    reading_->spare.putInPlace();
    reading_->taken = true;
    ForgetEntryIndex(); // the file's own index now stands in the arrays
    return ConfigurationFileStatus::Done;
}

void ConfigurationLoad::putPartsBack()
{
    if (reading_ && reading_->partsInPlace && !reading_->taken)
        reading_->putPartsBack();
}

ConfigurationFileStatus ReadConfigurationFile(const std::string &path)
{
    ConfigurationLoad load;
    const ConfigurationFileStatus status = load.begin(path);
    if (status != ConfigurationFileStatus::Done)
        return status;
    return load.finish();
}

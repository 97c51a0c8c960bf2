// What the fail log's header says of the image and the moment: the configuration's SHA-256,
// the directions' timing, the local date and time.
#include <algorithm>
#include <ctime>

#include <gcrypt.h>

#include "datafiles/fail_log.h"

namespace {

std::string configurationSha256()
{
    // The library checks its version once, before its first use; it is already in the
    // process (the system's own libraries load it), so the digest maps nothing more.
    static const bool ready = gcry_check_version(GCRYPT_VERSION) != nullptr;
    gcry_md_hd_t context = nullptr;
    if (!ready || gcry_md_open(&context, GCRY_MD_SHA256, 0) != 0)
        return "";
    for (const ImageBlock &block : configurationBlocks())
        gcry_md_write(context, block.bytes, block.size);
    const unsigned char *digest = gcry_md_read(context, GCRY_MD_SHA256);
    const unsigned int length = gcry_md_get_algo_dlen(GCRY_MD_SHA256);
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; digest && i < length; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    gcry_md_close(context);
    return text;
}

DirectionTiming timingOf(const DirectionData &d)
{
    DirectionTiming timing;
    timing.period = d.period;
    const int packets = std::clamp<int>(d.packetCount, 0, MAX_PACKETS);
    for (int p = 0; p < packets; ++p)
        timing.packets.push_back({d.packetPeriods[p], d.packetCycles[p]});
    return timing;
}

std::string localTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    // ISO 8601 writes the offset as +hh:mm.
    std::string iso = text;
    if (iso.size() >= 5)
        iso.insert(iso.size() - 2, ":");
    return iso;
}

} // namespace

FailLogHeader FailLogHeaderNow(const std::string &programVersion, const std::string &resource,
                               const std::string &revision)
{
    FailLogHeader header;
    header.dateTime = localTimeNow();
    header.programVersion = programVersion;
    header.moduleResource = resource;
    header.moduleRevision = revision;
    header.configurationSha256 = configurationSha256();
    header.forming = timingOf(dirData[DIR_FORMING]);
    header.registration = timingOf(dirData[DIR_REGISTRATION]);
    return header;
}

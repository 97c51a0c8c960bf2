// What the fail log's header says of the image and the moment: the configuration's SHA-256,
// the directions' timing, the local date and time.
#include <algorithm>
#include <ctime>

#include <openssl/evp.h>

#include "datafiles/fail_log.h"

namespace {

std::string configurationSha256()
{
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    bool ok = context != nullptr && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1;
    for (const ImageBlock &block : configurationBlocks())
        ok = ok && EVP_DigestUpdate(context, block.bytes, block.size) == 1;
    ok = ok && EVP_DigestFinal_ex(context, digest, &length) == 1;
    EVP_MD_CTX_free(context);
    if (!ok)
        return "";
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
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

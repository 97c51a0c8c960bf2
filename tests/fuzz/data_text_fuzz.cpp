// Fuzz entry of the data text file reader: any bytes as a data text file of either
// direction. The first byte chooses the direction, the mask display and the enabled
// channels; the reader must stay inside the image, take whole lines only and keep names
// terminated inside their field.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "datafiles/channel_data.h"
#include "datafiles/data_text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int d = data[0] & 1;
    formNoMask = (data[0] >> 1) & 1;
    const int pattern = data[0] >> 2;
    for (int n = 0; n < CHANNELS; ++n)
        dirData[d].channelOn[n] =
            static_cast<std::int16_t>(pattern == 0 ? 1 : (n % (pattern + 1)) == 0);
    dataLines[DIR_REGISTRATION] = 16;
    static const std::string path =
        "/tmp/kru_data_text_fuzz_" + std::to_string(static_cast<long>(getpid())) + ".txt";
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);

    DataTextReader reader;
    if (reader.open(path) == LoadStatus::Ok) {
        reader.readHeader(d);
        const LoadOutcome outcome = reader.readLines(d, 3, [] {});
        const int limit = d == DIR_FORMING ? MAX_PERIODS : 16;
        if (outcome.lines < 0 || outcome.lines > limit)
            std::abort();
        if (outcome.status == LoadStatus::BadData &&
            (outcome.badLine != outcome.lines + 1 || outcome.badChannel < 1 ||
             outcome.badChannel > CHANNELS || dirData[d].channelOn[outcome.badChannel - 1] == 0))
            std::abort();
        for (const auto &name : dirData[d].channelName)
            if (std::memchr(name, 0, CHANNEL_NAME_SIZE) == nullptr)
                std::abort();
    }
    std::remove(path.c_str());
    return 0;
}

/*
 * Reads a data text file into one direction of the shared channel image and prints refusals to
 * standard output. The outcome of the open is replaced by that of the lines once the file is open,
 * so callers check a single status.
 */
#include "tools/data_text_input.h"

#include <cstdio>
#include <cstring>

#include "datafiles/channel_data.h"

void refuse(const std::string &file, const std::string &message, int error)
{
    if (error != 0)
        std::printf("%s: %s (%s)\n", file.c_str(), message.c_str(), std::strerror(error));
    else
        std::printf("%s: %s\n", file.c_str(), message.c_str());
}

DataTextRead readDataText(const std::string &path, int d)
{
    DataTextRead read;
    DataTextReader reader;
    read.outcome.status = reader.open(path);
    read.error = reader.error();
    if (read.outcome.status != LoadStatus::Ok)
        return read;
    read.columns = reader.headerNames();
    // A header of 5 names turns channels 0..4 on and the rest off, before the header and lines are
    // read into the same direction.
    for (int n = 0; n < CHANNELS; ++n)
        dirData[d].channelOn[n] = static_cast<std::int16_t>(n < read.columns);
    reader.readHeader(d);
    read.outcome = reader.readLines(d, 0, nullptr);
    read.error = reader.error();
    return read;
}

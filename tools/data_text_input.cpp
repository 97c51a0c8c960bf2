#include "tools/data_text_input.h"

#include <algorithm>
#include <cstdio>

#include "datafiles/channel_data.h"
#include "platform/file_reading.h"

int headerColumns(const std::string &path)
{
    const files::ReadFile file = files::openRegularFile(path);
    if (!file)
        return 0;
    int columns = 1, c;
    while ((c = std::fgetc(file.get())) != EOF && c != '\n' && c != '\r')
        if (c == ',')
            ++columns;
    return std::min(columns, CHANNELS);
}

LoadOutcome readDataText(const std::string &path, int d, int columns)
{
    for (int n = 0; n < CHANNELS; ++n)
        dirData[d].channelOn[n] = static_cast<std::int16_t>(n < columns);
    DataTextReader reader;
    LoadOutcome outcome;
    outcome.status = reader.open(path);
    if (outcome.status != LoadStatus::Ok)
        return outcome;
    reader.readHeader(d);
    return reader.readLines(d, 0, nullptr);
}

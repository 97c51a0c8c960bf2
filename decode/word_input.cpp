/*
 * Opens an input of whatever kind and gives it out as 64-bit words, one a period, with its
 * channels and period. openInput picks the opener by kind. Text, VCD and configuration files are
 * loaded into global tables, and ImageInput then reads its words from there; raw words come
 * straight from the file or standard input through RawInput. Because the tables are shared,
 * opening another such file can overwrite what an earlier ImageInput still reads. A read that
 * succeeds with a count of 0 means the end.
 */
#include "decode/word_input.h"

#include <algorithm>
#include <cstring>

#include "datafiles/channel_data.h"
#include "datafiles/configuration_file.h"
#include "datafiles/data_text_file.h"
#include "datafiles/vcd_reader.h"
#include "datafiles/vcd_writer.h"
#include "platform/file_reading.h"

namespace {

// Words of periods 0..periods-1 of direction d of the image.
class ImageInput : public WordInput {
public:
    ImageInput(int d, long long periods) : d_(d), periods_(periods) {}
    bool read(std::uint64_t *words, std::size_t capacity, std::size_t &count,
              std::string &) override
    {
        const std::uint32_t *data = dirData[d_].data;
        count = static_cast<std::size_t>(
            std::min<long long>(static_cast<long long>(capacity), periods_ - next_));
        for (std::size_t i = 0; i < count; ++i) {
            const long long e = next_ + static_cast<long long>(i);
            // Each period takes two 32-bit halves, the low one first: period 3 is in data[6] and
            // data[7], and bit 0 of data[7] is channel 33. The cast comes before the shift, as
            // shifting a 32-bit value by 32 is undefined.
            std::uint64_t word = data[2 * e] | static_cast<std::uint64_t>(data[2 * e + 1]) << 32;
            // A forming bit whose mask bit is 0 comes out as 0 whatever the data holds.
            if (d_ == DIR_FORMING)
                word &= formMask[2 * e] | static_cast<std::uint64_t>(formMask[2 * e + 1]) << 32;
            words[i] = word;
        }
        next_ += static_cast<long long>(count);
        return true;
    }
    long long periods() const override { return periods_; }

private:
    int d_;
    long long periods_, next_ = 0;
};

class RawInput : public WordInput {
public:
    // An empty handle means standard input. file_ only borrows; a real file stays held by owned_
    // as long as this object lives.
    explicit RawInput(files::ReadFile owned) : owned_(std::move(owned))
    {
        file_ = owned_ ? owned_.get() : stdin;
    }
    // Asks for whole words, so a remainder arises only where the data ends. With 20 bytes the
    // first call gives 2 words and puts 4 bytes into carry_; the second finds nothing more, has
    // count 0 with 4 bytes carried, and fails. The whole words are thus handed out before the
    // error. capacity must be at least 1, since the carried bytes are copied into words.
    bool read(std::uint64_t *words, std::size_t capacity, std::size_t &count,
              std::string &error) override
    {
        unsigned char *bytes = reinterpret_cast<unsigned char *>(words);
        const std::size_t want = capacity * sizeof *words;
        std::size_t got = carried_;
        std::memcpy(bytes, carry_, carried_);
        while (got < want) {
            const std::size_t n = std::fread(bytes + got, 1, want - got, file_);
            if (n == 0)
                break;
            got += n;
        }
        if (std::ferror(file_)) {
            error = "the words could not be read";
            return false;
        }
        count = got / sizeof *words;
        carried_ = got % sizeof *words;
        std::memcpy(carry_, bytes + count * sizeof *words, carried_);
        if (count == 0 && carried_ != 0) {
            error = "the input ends inside a word (" + std::to_string(carried_) +
                    " bytes past the last whole 8-byte word)";
            return false;
        }
        return true;
    }
    long long periods() const override { return -1; }

private:
    files::ReadFile owned_;
    std::FILE *file_;
    unsigned char carry_[8] = {};
    std::size_t carried_ = 0;
};

std::string withPath(const std::string &path, const std::string &message)
{
    return path + ": " + message;
}

std::vector<std::string> names(int d, int count)
{
    std::vector<std::string> out;
    for (int n = 0; n < count; ++n)
        out.emplace_back(dirData[d].channelName[n]);
    return out;
}

// The columns of a data text file: the names its header gives when all 64 channels wait
// for one.
int headerColumns(const std::string &path)
{
    for (auto &on : dirData[DIR_REGISTRATION].channelOn)
        on = 1;
    DataTextReader reader;
    if (reader.open(path) != LoadStatus::Ok)
        return 0;
    return static_cast<int>(reader.readHeader(DIR_REGISTRATION).size());
}

std::unique_ptr<WordInput> openDataText(const InputRequest &request, std::string &error)
{
    // Read as registration: "H"/"1" high, "L"/"0"/"Z" low, so either direction's file reads.
    const int columns = std::max(1, headerColumns(request.path));
    DirectionData &dir = dirData[DIR_REGISTRATION];
    // headerColumns only counted the names and left all channels on; now just the columns found
    // are on, and the names are cleared for the second reading. When the count is 0, as for a file
    // that does not open, columns is still 1, and the open below reports the failure.
    for (int n = 0; n < CHANNELS; ++n) {
        dir.channelOn[n] = static_cast<std::int16_t>(n < columns);
        dir.channelName[n][0] = '\0';
    }
    dataLines[DIR_REGISTRATION] = MAX_PERIODS;
    DataTextReader reader;
    LoadStatus status = reader.open(request.path);
    LoadOutcome outcome;
    if (status == LoadStatus::Ok) {
        reader.readHeader(DIR_REGISTRATION);
        outcome = reader.readLines(DIR_REGISTRATION, 0, nullptr);
        status = outcome.status;
    }
    if (status == LoadStatus::BadData) {
        char text[128];
        std::snprintf(text, sizeof text, BAD_DATA, outcome.badLine, outcome.badChannel);
        error = withPath(request.path, text);
        return nullptr;
    }
    if (status != LoadStatus::Ok) {
        error = withPath(request.path, status == LoadStatus::OpenFailed ? ERROR_OPEN : ERROR_READ);
        return nullptr;
    }
    auto input = std::make_unique<ImageInput>(DIR_REGISTRATION, outcome.lines);
    input->channels = {columns, names(DIR_REGISTRATION, columns)};
    input->period = request.period;
    return input;
}

std::unique_ptr<WordInput> openVcd(const InputRequest &request, std::string &error)
{
    std::vector<int> all;
    for (int n = 0; n < CHANNELS; ++n) {
        all.push_back(n);
        // A wire named as the panel exports a channel keeps it, the others go in file order.
        dirData[DIR_FORMING].channelName[n][0] = '\0';
    }
    const VcdImportResult result = ImportVcd(request.path, all, request.period);
    if (result.status != VcdReadStatus::Ok) {
        error = withPath(request.path, vcdMessage(result));
        return nullptr;
    }
    auto input = std::make_unique<ImageInput>(DIR_FORMING, result.periods);
    // count grows to the highest channel with a wire: wires on channels 1 and 5 give count 5 with
    // names 2 to 4 empty, and onlyNamed makes inputChannel refuse those numbers.
    input->channels.count = 0;
    input->channels.names.assign(CHANNELS, "");
    for (std::size_t w = 0; w < result.wires.size(); ++w) {
        const int n = result.wireChannel[w];
        // A wire that was given no channel has a negative number here, which must not reach names
        // as an index.
        if (n < 0)
            continue;
        input->channels.names[n] = result.wires[w];
        input->channels.count = std::max(input->channels.count, n + 1);
    }
    input->channels.names.resize(input->channels.count);
    input->channels.onlyNamed = true; // a channel no wire went to has no data
    input->period = request.period;
    return input;
}

std::unique_ptr<WordInput> openConfiguration(const InputRequest &request, std::string &error)
{
    switch (ReadConfigurationFile(request.path)) {
    case ConfigurationFileStatus::Done:
        break;
    case ConfigurationFileStatus::CannotOpen:
        error = withPath(request.path, ERROR_OPEN);
        return nullptr;
    case ConfigurationFileStatus::WrongSize:
    case ConfigurationFileStatus::BadValues:
        error = withPath(request.path, "not a configuration file of the panel");
        return nullptr;
    case ConfigurationFileStatus::WriteFailed:
    case ConfigurationFileStatus::ReadFailed:
        error = withPath(request.path, ERROR_READ);
        return nullptr;
    }
    const int d = request.direction;
    CountDataLines(d);
    const VcdExport what = vcdExportOf(d); // the periods a save writes, and their length
    auto input = std::make_unique<ImageInput>(d, what.periods);
    input->channels = {CHANNELS, names(d, CHANNELS)};
    // A period from the command line comes before the file's own; 0 or less counts as not given.
    input->period = request.period > 0 ? request.period : what.period;
    return input;
}

} // namespace

InputKind inputKindOfName(const std::string &path)
{
    // Only what follows the last dot counts, in any case: "run.TXT" is a data text file, while a
    // name without a dot, an empty one or "-" is raw.
    const std::string::size_type dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "txt")
        return InputKind::DataText;
    if (extension == "vcd")
        return InputKind::Vcd;
    if (extension == "kru")
        return InputKind::Configuration;
    return InputKind::Raw;
}

std::unique_ptr<WordInput> openInput(const InputRequest &request, std::string &error)
{
    switch (request.kind) {
    case InputKind::DataText:
        return openDataText(request, error);
    case InputKind::Vcd:
        return openVcd(request, error);
    case InputKind::Configuration:
        return openConfiguration(request, error);
    case InputKind::Raw:
        break;
    }
    // Left empty for no path or "-", which makes RawInput read standard input.
    files::ReadFile file;
    if (!request.path.empty() && request.path != "-") {
        file = files::openRegularFile(request.path);
        if (!file) {
            error = withPath(request.path, ERROR_OPEN);
            return nullptr;
        }
    }
    auto input = std::make_unique<RawInput>(std::move(file));
    input->period = request.period;
    return input;
}

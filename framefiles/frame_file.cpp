#include "framefiles/frame_file.h"

#include <bit>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "framefiles/frame_conversion.h"
#include "framefiles/timing_table.h"
#include "platform/file_reading.h"

namespace framefiles {
namespace {

// Tables are a few kilobytes; anything this large is not a table.
constexpr size_t MAX_TABLE_BYTES = size_t{16} << 20;

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

FileConversion failure(int result, const char *title, std::string message)
{
    FileConversion c;
    c.result = result;
    c.title = title;
    c.message = std::move(message);
    return c;
}

// A source, table or output file that could not be opened, read or written.
FileConversion fileFailure(FileStatus status)
{
    return failure(-1, ERROR_TITLE, fileStatusText(status));
}

// Reads the whole table text; nullptr when it was read, else the message of the failure.
const char *readTable(const std::string &path, std::string &text)
{
    File f(files::openRegularFile(path).release());
    if (!f)
        return fileStatusText(FileStatus::OpenFailed);
    char block[1 << 14];
    for (;;) {
        const size_t got = std::fread(block, 1, sizeof block, f.get());
        text.append(block, got);
        if (text.size() > MAX_TABLE_BYTES || std::ferror(f.get()))
            return fileStatusText(FileStatus::ReadFailed);
        if (got < sizeof block)
            return nullptr;
    }
}

// Samples read from the open source file, a block at a time.
class FileSource : public SampleSource {
public:
    explicit FileSource(std::FILE *f) : f_(f) {}
    size_t read(uint8_t *bytes, size_t samples) override
    {
        const size_t got = std::fread(bytes, 1, 2 * samples, f_);
        if (got < 2 * samples && std::ferror(f_))
            failed = true;
        return got / 2;
    }
    bool failed = false;

private:
    std::FILE *f_;
};

// Words written little-endian to the open output file.
class FileSink : public WordSink {
public:
    explicit FileSink(std::FILE *f) : f_(f) {}
    bool write(const uint16_t *words, size_t count) override
    {
        if constexpr (std::endian::native == std::endian::little)
            return std::fwrite(words, sizeof(uint16_t), count, f_) == count;
        bytes_.resize(2 * count);
        for (size_t i = 0; i < count; ++i) {
            bytes_[2 * i] = static_cast<uint8_t>(words[i]);
            bytes_[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
        }
        return std::fwrite(bytes_.data(), 1, bytes_.size(), f_) == bytes_.size();
    }

private:
    std::FILE *f_;
    std::vector<uint8_t> bytes_;
};

// The output under a temporary name beside its final one, removed unless it was kept: an
// unfinished file is never seen under the name the trees list and the module loads.
struct TemporaryOutput {
    explicit TemporaryOutput(std::string finalName)
        : target(std::move(finalName)), temporary(target + ".part"),
          file(std::fopen(temporary.c_str(), "wb"))
    {
    }
    ~TemporaryOutput()
    {
        file.reset();
        if (!kept) {
            std::error_code error;
            std::filesystem::remove(temporary, error);
        }
    }
    // Closes the file and gives it its final name.
    bool keep()
    {
        const bool closed = std::fclose(file.release()) == 0;
        std::error_code error;
        if (closed)
            std::filesystem::rename(temporary, target, error);
        kept = closed && !error;
        return kept;
    }
    std::string target, temporary;
    File file;
    bool kept = false;
};

} // namespace

std::string shortSourceMessage(const std::string &sourceName, unsigned long long missing)
{
    return "Файл \"" + sourceName + "\" короче, чем требует таблица: недостающие отсчёты (" +
           std::to_string(missing) + ") записаны нулями.";
}

FileConversion convertFrameFile(const std::string &sourcePath, const std::string &tableFolder,
                                const std::string &tableFile)
{
    const std::filesystem::path source(sourcePath);
    const std::string name = source.filename().string();
    const int kind = channelKindOfName(name);
    if (kind == 0)
        return failure(1, NAMING_TITLE, NAMING_MESSAGE);

    File sourceFile(files::openRegularFile(sourcePath).release());
    if (!sourceFile)
        return fileFailure(FileStatus::OpenFailed);
    uint8_t header[SOURCE_HEADER_BYTES];
    const size_t headerBytes = std::fread(header, 1, sizeof header, sourceFile.get());
    if (headerBytes < sizeof header && std::ferror(sourceFile.get()))
        return fileFailure(FileStatus::ReadFailed);

    const std::string tablePath = tableFile.empty() ? tableFolder + tableNameOf(kind) : tableFile;
    std::string tableText;
    if (const char *problem = readTable(tablePath, tableText))
        return failure(-1, ERROR_TITLE, problem);
    TimingTable table;
    std::string error;
    if (!parseTimingTable(tableText, std::filesystem::path(tablePath).filename().string(), table,
                          error))
        return failure(-1, ERROR_TITLE, error);

    const std::filesystem::path target = source.parent_path() / outputNameOf(name);
    TemporaryOutput output(target.string());
    if (!output.file)
        return fileFailure(FileStatus::OpenFailed);
    FileSource samples(sourceFile.get());
    FileSink sink(output.file.get());
    const StreamResult converted = convertStream(table, kind, samples, sink);
    if (samples.failed)
        return fileFailure(FileStatus::ReadFailed);
    if (converted.sinkFailed || !output.keep())
        return fileFailure(FileStatus::WriteFailed);

    FileConversion done;
    done.outputPath = target.string();
    done.words = converted.words;
    if (converted.missingSamples > 0) {
        done.title = NAMING_TITLE;
        done.message = shortSourceMessage(name, converted.missingSamples);
    }
    return done;
}

} // namespace framefiles

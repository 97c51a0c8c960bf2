/*
 * Turns one source frame file into the output frame file beside it and returns the outcome as a
 * FileConversion. convertFrameFile takes the channel kind from the file name, steps over the
 * source header and parses the timing table; convertStream then pulls samples through FileSource
 * and pushes words through FileSink into a ReplacingFile. Both adapters borrow files that
 * convertFrameFile owns, so they must not outlive that call. The output is opened only after the
 * source and the table have been accepted, so an earlier failure creates none.
 */
#include "framefiles/frame_file.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "framefiles/frame_conversion.h"
#include "framefiles/timing_table.h"
#include "platform/file_reading.h"
#include "platform/replacing_file.h"

namespace framefiles {
namespace {

// Tables are a few kilobytes; anything this large is not a table.
constexpr size_t MAX_TABLE_BYTES = size_t{16} << 20;

FileConversion failure(int result, const char *title, std::string message)
{
    FileConversion c;
    c.result = result;
    c.title = title;
    c.message = std::move(message);
    return c;
}

// A source, table or output file that could not be opened, read or written, with the errno
// the system gave.
FileConversion fileFailure(FileStatus status, const std::string &path, int error)
{
    FileConversion c = failure(-1, ERROR_TITLE, fileStatusText(status));
    c.failedFile = path;
    c.error = error;
    return c;
}

// Reads the whole table text; Done when it was read, else the step that failed and its errno.
FileStatus readTable(const std::string &path, std::string &text, int &error)
{
    const files::ReadFile f = files::openRegularFile(path, &error);
    if (!f)
        return FileStatus::OpenFailed;
    char block[1 << 14];
    // A full block does not tell whether the end was reached, so the loop goes round again. A
    // table of exactly 16384 bytes takes two rounds, the second reading 0 bytes.
    for (;;) {
        const size_t got = std::fread(block, 1, sizeof block, f.get());
        text.append(block, got);
        // Tested before the short-block return below, since a failed read also gives a short block
        // and would pass for a complete table.
        if (std::ferror(f.get())) {
            error = errno;
            return FileStatus::ReadFailed;
        }
        if (text.size() > MAX_TABLE_BYTES)
            return FileStatus::ReadFailed;
        if (got < sizeof block)
            return FileStatus::Done;
    }
}

// Samples read from the open source file, a block at a time.
class FileSource : public SampleSource {
public:
    explicit FileSource(std::FILE *f) : f_(f) {}
    // Reads from the file's current position, which convertFrameFile has already moved past the
    // header. Halving the byte count drops a lone last byte: 7 bytes left give 3 samples.
    size_t read(uint8_t *bytes, size_t samples) override
    {
        const size_t got = std::fread(bytes, 1, 2 * samples, f_);
        // A failed read returns a short count just as the end of the file does; the flag lets
        // convertFrameFile tell them apart afterwards.
        if (got < 2 * samples && std::ferror(f_) && !failed) {
            failed = true;
            error = errno;
        }
        return got / 2;
    }
    bool failed = false;
    int error = 0;

private:
    std::FILE *f_;
};

// Words written little-endian to the open output file.
class FileSink : public WordSink {
public:
    explicit FileSink(ReplacingFile &out) : out_(out) {}
    bool write(const uint16_t *words, size_t count) override
    {
        // Words already in file order go out without a copy; otherwise each is split low byte
        // first, 0x1234 becoming 0x34, 0x12.
        if constexpr (std::endian::native == std::endian::little)
            return out_.write(words, count * sizeof(uint16_t));
        bytes_.resize(2 * count);
        for (size_t i = 0; i < count; ++i) {
            bytes_[2 * i] = static_cast<uint8_t>(words[i]);
            bytes_[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
        }
        return out_.write(bytes_.data(), bytes_.size());
    }

private:
    ReplacingFile &out_;
    std::vector<uint8_t> bytes_;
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

    int systemError = 0;
    const files::ReadFile sourceFile = files::openRegularFile(sourcePath, &systemError);
    if (!sourceFile)
        return fileFailure(FileStatus::OpenFailed, sourcePath, systemError);
    uint8_t header[SOURCE_HEADER_BYTES];
    const size_t headerBytes = std::fread(header, 1, sizeof header, sourceFile.get());
    // A file shorter than the header is refused only on a stream error; otherwise it simply has no
    // samples left to give.
    if (headerBytes < sizeof header && std::ferror(sourceFile.get()))
        return fileFailure(FileStatus::ReadFailed, sourcePath, errno);

    // Folder and name are joined as plain strings, hence the "/" the folder must end with: "/t/"
    // and kind 2 give "/t/kru_m_2.tbl".
    const std::string tablePath = tableFile.empty() ? tableFolder + tableNameOf(kind) : tableFile;
    std::string tableText;
    if (const FileStatus read = readTable(tablePath, tableText, systemError);
        read != FileStatus::Done)
        return fileFailure(read, tablePath, systemError);
    TimingTable table;
    std::string error;
    if (!parseTimingTable(tableText, std::filesystem::path(tablePath).filename().string(), table,
                          error))
        return failure(-1, ERROR_TITLE, error);

    const std::filesystem::path target = source.parent_path() / outputNameOf(name);
    // An unfinished output is never seen under the name the trees list and the module loads.
    ReplacingFile output;
    if (!output.open(target.string(), "wbx"))
        return fileFailure(FileStatus::OpenFailed, target.string(), output.error());
    FileSource samples(sourceFile.get());
    FileSink sink(output);
    const StreamResult converted = convertStream(table, kind, samples, sink);
    // Must come before the output is put in place: after a read error the missing samples look
    // like a short source, and the damaged frame would pass with a mere notice.
    if (samples.failed)
        return fileFailure(FileStatus::ReadFailed, sourcePath, samples.error);
    // Closing comes before putting in place, and || skips the later steps once one has failed, so
    // an output that failed to write or close never takes the final name.
    if (converted.sinkFailed || !output.close() || !output.putInPlace())
        return fileFailure(FileStatus::WriteFailed, target.string(), output.error());

    FileConversion done;
    done.outputPath = target.string();
    done.words = converted.words;
    // result stays 0 here, so callers must judge success by result and not by an empty message.
    if (converted.missingSamples > 0) {
        done.title = NAMING_TITLE;
        done.message = shortSourceMessage(name, converted.missingSamples);
    }
    return done;
}

} // namespace framefiles

#include "framefiles/frame_file.h"

#include <bit>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "framefiles/frame_conversion.h"
#include "framefiles/timing_table.h"

namespace framefiles {
namespace {

// Tables are a few kilobytes; anything this large is not a table.
constexpr long MAX_TABLE_BYTES = 16L << 20;
// A source frame file of 256 Mi samples is beyond any channel's frame.
constexpr long long MAX_SOURCE_BYTES = 1LL << 29;

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

enum class ReadOutcome { Done, OpenFailed, ReadFailed };

ReadOutcome readWhole(const std::string &path, long long limit, std::vector<uint8_t> &bytes)
{
    File f(std::fopen(path.c_str(), "rb"));
    if (!f)
        return ReadOutcome::OpenFailed;
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return ReadOutcome::ReadFailed;
    bytes.clear();
    uint8_t block[1 << 16];
    for (;;) {
        const size_t got = std::fread(block, 1, sizeof block, f.get());
        bytes.insert(bytes.end(), block, block + got);
        if (static_cast<long long>(bytes.size()) > limit)
            return ReadOutcome::ReadFailed;
        if (got < sizeof block)
            break;
    }
    return std::ferror(f.get()) ? ReadOutcome::ReadFailed : ReadOutcome::Done;
}

FileConversion failure(int result, const char *title, std::string message)
{
    FileConversion c;
    c.result = result;
    c.title = title;
    c.message = std::move(message);
    return c;
}

FileConversion readFailure(ReadOutcome outcome)
{
    return failure(-1, ERROR_TITLE,
                   outcome == ReadOutcome::OpenFailed ? OPEN_MESSAGE : READ_MESSAGE);
}

// Writes the words little-endian under a temporary name beside target, then renames it.
bool writeComplete(const std::string &target, const std::vector<uint16_t> &words, bool &openFailed)
{
    const std::string temporary = target + ".part";
    openFailed = false;
    File f(std::fopen(temporary.c_str(), "wb"));
    if (!f) {
        openFailed = true;
        return false;
    }
    bool ok = true;
    if constexpr (std::endian::native == std::endian::little) {
        ok = std::fwrite(words.data(), sizeof(uint16_t), words.size(), f.get()) == words.size();
    } else {
        std::vector<uint8_t> bytes(words.size() * 2);
        for (size_t i = 0; i < words.size(); ++i) {
            bytes[2 * i] = static_cast<uint8_t>(words[i]);
            bytes[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
        }
        ok = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
    }
    ok = std::fclose(f.release()) == 0 && ok;
    std::error_code error;
    if (ok) {
        std::filesystem::rename(temporary, target, error);
        ok = !error;
    }
    if (!ok)
        std::filesystem::remove(temporary, error);
    return ok;
}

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

    std::vector<uint8_t> sourceBytes;
    if (ReadOutcome r = readWhole(sourcePath, MAX_SOURCE_BYTES, sourceBytes);
        r != ReadOutcome::Done)
        return readFailure(r);

    const std::string tablePath = tableFile.empty() ? tableFolder + tableNameOf(kind) : tableFile;
    const std::string tableName = std::filesystem::path(tablePath).filename().string();
    std::vector<uint8_t> tableBytes;
    if (ReadOutcome r = readWhole(tablePath, MAX_TABLE_BYTES, tableBytes); r != ReadOutcome::Done)
        return readFailure(r);
    TimingTable table;
    std::string error;
    if (!parseTimingTable(
            std::string_view(reinterpret_cast<const char *>(tableBytes.data()), tableBytes.size()),
            tableName, table, error))
        return failure(-1, ERROR_TITLE, error);

    const ConversionResult converted = convertFrame(table, kind, sourceBytes);
    const std::filesystem::path target = source.parent_path() / outputNameOf(name);
    bool openFailed = false;
    if (!writeComplete(target.string(), converted.words, openFailed))
        return failure(-1, ERROR_TITLE, openFailed ? OPEN_MESSAGE : WRITE_MESSAGE);

    FileConversion done;
    done.outputPath = target.string();
    done.words = converted.words.size();
    if (converted.missingSamples > 0) {
        done.title = NAMING_TITLE;
        done.message = shortSourceMessage(name, converted.missingSamples);
    }
    return done;
}

} // namespace framefiles

/*
 * Writes decoded annotations one per line, as JSON objects or as CSV rows under a header. Lines go
 * through a ReplacingFile, and the first failed write ends the loop. The new file takes the
 * target's place only after every write and the close have succeeded.
 */
#include "data/annotation_export.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/replacing_file.h"

namespace {

// Quotes a field only when it holds a comma, quote, CR or LF, doubling inner quotes: a"b becomes
// "a""b", while ab stays bare.
std::string csvField(const std::string &field)
{
    if (field.find_first_of(",\"\r\n") == std::string::npos)
        return field;
    std::string out = "\"";
    for (const char c : field)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

bool endsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

FileStatus WriteAnnotations(const std::string &nativePath, const DecodedResult &result,
                            double period)
{
    ReplacingFile file;
    if (!file.open(nativePath, "wbx"))
        return FileStatus::OpenFailed;
    // Only these two spellings select JSON; a name ending in .Json gets CSV.
    const bool json = endsWith(nativePath, ".json") || endsWith(nativePath, ".JSON");
    const std::string header = "start,end,time,decoder,row,text\n";
    bool ok = json || file.write(header.data(), header.size());
    for (const DecodedAnnotation &a : result.annotations) {
        if (!ok)
            break;
        const DecodedRow &row = result.rows[static_cast<std::size_t>(a.row)];
        const double time = static_cast<double>(a.start) * period;
        std::string line;
        if (json) {
            const nlohmann::json j = {
                {"start", a.start},
                {"end", a.end},
                {"time", period > 0 ? nlohmann::json(time) : nlohmann::json(nullptr)},
                {"decoder", row.decoder},
                {"row", row.id},
                {"texts", a.texts}};
            // Invalid UTF-8 in a text is replaced; the library's default handler would throw here.
            line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        } else {
            // Stays empty when the period is unknown, so the row keeps its six columns.
            char number[32] = "";
            if (period > 0)
                std::snprintf(number, sizeof number, "%.12g", time);
            line = std::to_string(a.start) + "," + std::to_string(a.end) + "," + number + "," +
                   csvField(row.decoder) + "," + csvField(row.id) + "," + csvField(a.texts[0]);
        }
        line += '\n';
        ok = file.write(line.data(), line.size());
    }
    if (!ok || !file.close() || !file.putInPlace())
        return FileStatus::WriteFailed;
    return FileStatus::Done;
}

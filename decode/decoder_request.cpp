/*
 * Cuts the text of a stack at commas into decoders and each decoder at colons into its id and
 * key=value settings, checking form only; whether a decoder or key exists is not asked here.
 */
#include "decode/decoder_request.h"

#include <set>

namespace {

// Empty parts are kept, also after a last separator: "a," gives "a" and "", and "" gives one empty
// part, so fields[0] in parseDecoderStack exists for each item.
std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type from = 0;
    while (true) {
        const std::string::size_type at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            return parts;
        from = at + 1;
    }
}

} // namespace

bool parseDecoderStack(const std::string &text, DecoderStack &stack, std::string &error)
{
    stack.clear();
    for (const std::string &item : split(text, ',')) {
        const std::vector<std::string> fields = split(item, ':');
        DecoderRequest request;
        request.id = fields[0];
        if (request.id.empty()) {
            error = "a decoder name is missing in \"" + text + "\"";
            return false;
        }
        std::set<std::string> keys;
        for (std::size_t i = 1; i < fields.size(); ++i) {
            const std::string::size_type equals = fields[i].find('=');
            if (equals == std::string::npos || equals == 0) {
                error = request.id + ": \"" + fields[i] +
                        "\" is not of the form channel=N or option=value";
                return false;
            }
            const std::string key = fields[i].substr(0, equals);
            if (!keys.insert(key).second) {
                error = request.id + ": " + key + " is given twice";
                return false;
            }
            // Only the first = divides, so "a=b=c" is key a with value "b=c", and "a=" has an
            // empty value.
            request.settings.emplace_back(key, fields[i].substr(equals + 1));
        }
        stack.push_back(std::move(request));
    }
    return true;
}

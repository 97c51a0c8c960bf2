/*
 * Prints each decoder either as an indented block of text or as one line of JSON. writeCatalogue()
 * chooses between writeText() and decoderJson(), and any format other than Json, Csv included,
 * gets the text. Both list displayRows and not rows, so a class that no decoder row names still
 * shows up, under a row of its own.
 */
#include "decode/catalogue_output.h"

#include <nlohmann/json.hpp>
#include <string>

namespace {

// Gives "a, b" for the items a and b, and an empty string for an empty list.
std::string joined(const std::vector<std::string> &items)
{
    std::string out;
    for (const std::string &item : items)
        out += (out.empty() ? "" : ", ") + item;
    return out;
}

void writeText(std::FILE *to, const DecoderInfo &d)
{
    std::fprintf(to, "%s - %s: %s\n", d.id.c_str(), d.longname.c_str(), d.desc.c_str());
    // The strings joined() returns live until the whole call ends, so their c_str() pointers are
    // good for fprintf.
    std::fprintf(to, "  takes %s, gives %s\n", joined(d.inputs).c_str(),
                 d.outputs.empty() ? "annotations only" : joined(d.outputs).c_str());
    // The address of the list tells which of the two is being printed, so the required channels
    // come first and the others are marked.
    for (const auto *list : {&d.channels, &d.optionalChannels})
        for (const DecoderChannel &c : *list)
            std::fprintf(to, "  channel %s%s: %s\n", c.id.c_str(),
                         list == &d.channels ? "" : " (optional)", c.desc.c_str());
    for (const DecoderOption &o : d.options) {
        // The parenthesis stays open for the choices and is closed below: "(default lsb; one of
        // lsb, msb)".
        std::fprintf(to, "  option %s: %s (default %s", o.id.c_str(), o.desc.c_str(),
                     o.defaultValue.c_str());
        if (!o.choices.empty())
            std::fprintf(to, "; one of %s", joined(o.choices).c_str());
        std::fputs(")\n", to);
    }
    for (const AnnotationRow &r : d.displayRows) {
        std::vector<std::string> classes;
        // Row classes are indices into annotations; info() has already dropped those out of range.
        for (const int c : r.classes)
            classes.push_back(d.annotations[c].id);
        std::fprintf(to, "  row %s: %s (%s)\n", r.id.c_str(), r.desc.c_str(),
                     joined(classes).c_str());
    }
}

nlohmann::json channelsJson(const std::vector<DecoderChannel> &channels)
{
    // Started as an array so that a decoder without channels gives [] and not null.
    nlohmann::json out = nlohmann::json::array();
    for (const DecoderChannel &c : channels)
        out.push_back({{"id", c.id}, {"name", c.name}, {"desc", c.desc}});
    return out;
}

nlohmann::json decoderJson(const DecoderInfo &d)
{
    nlohmann::json options = nlohmann::json::array();
    for (const DecoderOption &o : d.options) {
        const char *kind = o.kind == OptionKind::Integer  ? "int"
                           : o.kind == OptionKind::Number ? "float"
                                                          : "str";
        // The default and the values are strings for every type, so an integer option has "9600"
        // in quotes; a reader converts them by "type".
        options.push_back({{"id", o.id},
                           {"desc", o.desc},
                           {"type", kind},
                           {"default", o.defaultValue},
                           {"values", o.choices}});
    }
    nlohmann::json annotations = nlohmann::json::array();
    for (const AnnotationClass &a : d.annotations)
        annotations.push_back({{"id", a.id}, {"desc", a.desc}});
    // The classes stay numbers here: positions in the "annotations" array, whose order must
    // therefore remain that of d.annotations.
    nlohmann::json rows = nlohmann::json::array();
    for (const AnnotationRow &r : d.displayRows)
        rows.push_back({{"id", r.id}, {"desc", r.desc}, {"classes", r.classes}});
    return {{"id", d.id},
            {"name", d.name},
            {"longname", d.longname},
            {"desc", d.desc},
            {"license", d.license},
            {"inputs", d.inputs},
            {"outputs", d.outputs},
            {"channels", channelsJson(d.channels)},
            {"optional_channels", channelsJson(d.optionalChannels)},
            {"options", options},
            {"annotations", annotations},
            {"annotation_rows", rows}};
}

} // namespace

void writeCatalogue(std::FILE *to, const std::vector<DecoderInfo> &decoders, OutputFormat format)
{
    for (const DecoderInfo &d : decoders) {
        if (format == OutputFormat::Json) {
            // Without an indent dump() puts no line breaks in, and it escapes those within
            // strings, so a decoder stays on one line. Bytes that are not UTF-8 are replaced,
            // where the default handler would throw.
            const std::string line =
                decoderJson(d).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            std::fprintf(to, "%s\n", line.c_str());
        } else {
            writeText(to, d);
        }
    }
}

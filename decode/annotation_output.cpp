/*
 * Turns one annotation into a text, CSV or JSON line and writes it with a single fwrite. The
 * append helpers add to a string they are given, so text and CSV lines grow in line_, which is
 * cleared for each annotation but keeps its capacity. Because of that shared string, one writer
 * must not serve two threads at once. A period_ of 0 stands for an unknown time in all three
 * forms.
 */
#include "decode/annotation_output.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace {

void appendCsvField(std::string &line, const std::string &field)
{
    // Quotes are added only where the field would otherwise break the line's columns. Inside them
    // a quote is doubled: say "hi" becomes "say ""hi""".
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        line += field;
        return;
    }
    line += '"';
    for (const char c : field) {
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}

// The lines are built with to_chars: a line an annotation, and a full RAM of dense UART
// puts a quarter of a million (the general format is printf's %g of that precision).
void appendNumber(std::string &line, std::uint64_t value)
{
    // The largest 64-bit value has 20 digits, so to_chars cannot run out of room.
    char text[24];
    line.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void appendGeneral(std::string &line, double value, int precision)
{
    char text[48];
    line.append(
        text,
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, precision).ptr);
}

// Rounds to 12 significant digits. The JSON form parses this text back to a double, so that
// 0.30000000000000004 is put out as 0.3.
std::string number(double value)
{
    std::string text;
    appendGeneral(text, value, 12);
    return text;
}

void appendSiTime(std::string &line, double seconds)
{
    static const struct {
        double scale;
        const char *unit;
    } units[] = {{1, "s"}, {1e-3, "ms"}, {1e-6, "us"}, {1e-9, "ns"}, {1e-12, "ps"}};
    // The units go from large to small and the first one not above the magnitude is taken: 0.0015
    // is below 1 but not below 1e-3, so it gives "1.5 ms". Zero stops at once as "0 s", and
    // anything under a picosecond still ends at ps, 5e-13 as "0.5 ps".
    for (const auto &u : units)
        if (std::fabs(seconds) >= u.scale || u.scale == 1e-12 || seconds == 0) {
            appendGeneral(line, seconds / u.scale, 6);
            line += ' ';
            line += u.unit;
            return;
        }
}

} // namespace

// The match is case-sensitive, and format keeps its value when the name is unknown.
bool outputFormatOfName(const std::string &name, OutputFormat &format)
{
    if (name == "text")
        format = OutputFormat::Text;
    else if (name == "csv")
        format = OutputFormat::Csv;
    else if (name == "json")
        format = OutputFormat::Json;
    else
        return false;
    return true;
}

std::string siTime(double seconds)
{
    std::string text;
    appendSiTime(text, seconds);
    return text;
}

// A negative or NaN period fails the comparison as well and becomes 0.
AnnotationWriter::AnnotationWriter(std::FILE *to, OutputFormat format, double period)
    : to_(to), format_(format), period_(period > 0 ? period : 0)
{
}

void AnnotationWriter::header()
{
    if (format_ == OutputFormat::Csv)
        std::fputs("start,end,time,decoder,row,class,text\n", to_);
}

bool AnnotationWriter::write(const Annotation &a)
{
    const DecoderInfo &d = *a.decoder;
    // The class must be a valid index, which annotationCallback() checks before an annotation gets
    // here. rowOfClass then has a row for it, since info() makes one for each class that no row
    // names.
    const std::string &row = d.displayRows[d.rowOfClass[a.annotationClass]].id;
    const std::string &cls = d.annotations[a.annotationClass].id;
    const char *text = a.texts && a.texts[0] ? a.texts[0] : "";
    const double time = static_cast<double>(a.start) * period_;
    line_.clear();
    switch (format_) {
    case OutputFormat::Text:
        appendNumber(line_, a.start);
        line_ += '-';
        appendNumber(line_, a.end);
        line_ += ' ';
        if (period_ > 0)
            appendSiTime(line_, time);
        else
            line_ += '-';
        line_.append(" ").append(d.id).append(" ").append(row).append(": ").append(text);
        line_ += '\n';
        break;
    case OutputFormat::Csv:
        appendNumber(line_, a.start);
        line_ += ',';
        appendNumber(line_, a.end);
        line_ += ',';
        if (period_ > 0)
            appendGeneral(line_, time, 12);
        line_.append(",").append(d.id).append(",");
        appendCsvField(line_, row);
        line_ += ',';
        appendCsvField(line_, cls);
        line_ += ',';
        appendCsvField(line_, text);
        line_ += '\n';
        break;
    case OutputFormat::Json: {
        nlohmann::json texts = nlohmann::json::array();
        // Only JSON carries all the texts; a null list leaves the array empty.
        for (const char *const *t = a.texts; t && *t; ++t)
            texts.push_back(*t);
        const nlohmann::json line = {
            {"start", a.start},
            {"end", a.end},
            {"time", period_ > 0 ? nlohmann::json(std::strtod(number(time).c_str(), nullptr))
                                 : nlohmann::json(nullptr)},
            {"decoder", d.id},
            {"row", row},
            {"class", cls},
            {"texts", texts}};
        // Decoders' texts are not always UTF-8 (a byte shown as a character): replaced.
        line_ = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
        break;
    }
    }
    return std::fwrite(line_.data(), 1, line_.size(), to_) == line_.size();
}

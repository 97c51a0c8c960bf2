/*
 * Builds a JUnit XML report in memory from a fail log, or from an error text when there is no log,
 * and writes it through a ReplacingFile. WriteJunitReport opens the file, has report make the
 * whole document, and puts the file in place only after the write and the close have both
 * succeeded. Text from outside, such as the suite name and the error, passes through escaped
 * before it enters the XML.
 */
#include "tools/junit_report.h"

#include <cstdio>
#include <string_view>

#include "platform/replacing_file.h"

namespace {

// Covers both quote characters, so the result fits in attributes as well as in text. Bytes of
// multibyte UTF-8 characters pass unchanged, because the control character test is made on the
// unsigned value.
std::string escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            // XML 1.0 has no place for the other control characters.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t' && c != '\r')
                out += "?";
            else
                out += c;
        }
    }
    return out;
}

// Channels are counted from 0 inside and from 1 in the report: forming 0 with registration 4 gives
// "pair 1:5".
std::string pairName(const ChannelPair &p)
{
    return "pair " + std::to_string(p.forming + 1) + ":" + std::to_string(p.registration + 1);
}

// The rows of the first fail records of pair k, for the failure's text.
std::string firstRows(const FailLog &log, std::size_t k)
{
    std::string rows;
    int listed = 0;
    for (const FailRecord &r : log.records) {
        // Bit k of a record's fails stands for pair k; records of other kinds, or where this pair
        // did not fail, are passed over.
        if (r.kind != RecordKind::Fail || ((r.fails() >> k) & 1) == 0)
            continue;
        // Tested before adding, so the dots appear only when a 21st matching record exists;
        // exactly 20 are listed without them.
        if (listed == 20)
            return rows + ", ...";
        // A record at row 6 with count 3 reads "7 (3 rows)".
        rows += (listed++ == 0 ? "" : ", ") + std::to_string(r.row + 1);
        if (r.count > 1)
            rows += " (" + std::to_string(r.count) + " rows)";
    }
    return rows;
}

std::string report(const JunitRun &run)
{
    const std::string suite = escaped(run.name);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", run.seconds);
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // Without a log the report has one test case holding the error, and nothing below may use
    // run.log.
    if (!run.log) {
        xml += "<testsuites tests=\"1\" failures=\"0\" errors=\"1\" time=\"" +
               std::string(seconds) + "\">\n  <testsuite name=\"" + suite +
               "\" tests=\"1\" failures=\"0\" errors=\"1\" time=\"" + seconds +
               "\">\n    <testcase classname=\"kru_compare\" name=\"comparison\">\n"
               "      <error message=\"" +
               escaped(run.error) + "\"/>\n    </testcase>\n  </testsuite>\n</testsuites>\n";
        return xml;
    }
    const FailLog &log = *run.log;
    // Counts pairs that fail, not their fails: pairs with 0, 5 and 2 fails give tests 3 and
    // failures 2.
    int failing = 0;
    for (const PairFails &p : log.pairs)
        failing += p.fails > 0;
    // Shared by the outer and inner element, whose totals agree because there is one suite.
    const std::string counts = "tests=\"" + std::to_string(log.pairs.size()) + "\" failures=\"" +
                               std::to_string(failing) + "\" errors=\"0\" time=\"" + seconds + "\"";
    xml += "<testsuites " + counts + ">\n  <testsuite name=\"" + suite + "\" " + counts + ">\n";
    xml += "    <properties>\n      <property name=\"verdict\" value=\"" +
           escaped(log.passed() ? VERDICT_PASS : VERDICT_FAIL) +
           "\"/>\n      <property name=\"delay\" value=\"" + std::to_string(log.options.delay) +
           "\"/>\n      <property name=\"periodsCompared\" value=\"" +
           std::to_string(log.periodsCompared) + "\"/>\n    </properties>\n";
    for (std::size_t k = 0; k < log.pairs.size(); ++k) {
        const PairFails &p = log.pairs[k];
        xml += "    <testcase classname=\"" + suite + "\" name=\"" + pairName(p.pair) + "\"";
        if (p.fails == 0) {
            xml += "/>\n";
            continue;
        }
        const std::string message =
            std::to_string(p.fails) + " fails, the first in row " + std::to_string(p.firstRow + 1);
        xml += ">\n      <failure type=\"fail\" message=\"" + escaped(message) + "\">rows " +
               escaped(firstRows(log, k)) + "</failure>\n    </testcase>\n";
    }
    xml += "  </testsuite>\n</testsuites>\n";
    return xml;
}

} // namespace

bool WriteJunitReport(const std::string &nativePath, const JunitRun &run)
{
    ReplacingFile file;
    if (!file.open(nativePath, "wbx"))
        return false;
    const std::string xml = report(run);
    bool ok = std::fwrite(xml.data(), 1, xml.size(), file.file()) == xml.size();
    // close stands first so that it runs even after a short write; the other way round, && would
    // skip it.
    ok = file.close() && ok;
    // On any failure the temporary file is removed and the caller gets false.
    if (!ok || !file.putInPlace()) {
        file.removeTemporary();
        return false;
    }
    return true;
}

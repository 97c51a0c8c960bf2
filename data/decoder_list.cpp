/*
 * Runs kru_decode to list its decoders and turns each line of JSON into a DecoderEntry.
 * DecoderList starts the program, passes its output line by line to ParseDecoderEntry and keeps
 * the result in a static list. The DecoderEntry methods then compare input and output names to
 * tell what a decoder can be fed with.
 */
#include "data/decoder_list.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/child_process.h"

namespace {

std::vector<std::string> strings(const nlohmann::json &list)
{
    std::vector<std::string> out;
    for (const auto &item : list)
        if (item.is_string())
            out.push_back(item.get<std::string>());
    return out;
}

void addChannels(const nlohmann::json &list, bool required, std::vector<DecoderChannelEntry> &out)
{
    for (const auto &c : list)
        out.push_back({c.value("id", ""), c.value("name", ""), c.value("desc", ""), required});
}

} // namespace

bool DecoderEntry::takesChannels() const
{
    return std::find(inputs.begin(), inputs.end(), "logic") != inputs.end();
}

bool DecoderEntry::takesFrom(const DecoderEntry &lower) const
{
    // One shared name is enough; a decoder without inputs can be stacked on nothing.
    for (const std::string &in : inputs)
        if (std::find(lower.outputs.begin(), lower.outputs.end(), in) != lower.outputs.end())
            return true;
    return false;
}

bool ParseDecoderEntry(const std::string &line, DecoderEntry &entry)
{
    // With exceptions turned off, bad JSON gives a discarded value, which is not an object and
    // fails the next test.
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object() || !j.contains("id"))
        return false;
    // The caller reuses one entry for all lines, and the lists below are appended to, so the
    // previous decoder must be cleared out.
    entry = {};
    entry.id = j.value("id", "");
    entry.name = j.value("name", "");
    entry.longname = j.value("longname", "");
    entry.desc = j.value("desc", "");
    entry.inputs = strings(j.value("inputs", nlohmann::json::array()));
    entry.outputs = strings(j.value("outputs", nlohmann::json::array()));
    // Required channels are added before the optional ones, the order the header promises.
    addChannels(j.value("channels", nlohmann::json::array()), true, entry.channels);
    addChannels(j.value("optional_channels", nlohmann::json::array()), false, entry.channels);
    for (const auto &o : j.value("options", nlohmann::json::array()))
        entry.options.push_back({o.value("id", ""), o.value("desc", ""), o.value("default", ""),
                                 strings(o.value("values", nlohmann::json::array()))});
    for (const auto &a : j.value("annotations", nlohmann::json::array()))
        entry.classes.push_back(a.value("id", ""));
    for (const auto &r : j.value("annotation_rows", nlohmann::json::array())) {
        DecoderRowEntry row{r.value("id", ""), r.value("desc", ""), {}};
        for (const auto &c : r.value("classes", nlohmann::json::array()))
            if (c.is_number_integer())
                row.classes.push_back(c.get<int>());
        entry.rows.push_back(std::move(row));
    }
    return !entry.id.empty();
}

const std::vector<DecoderEntry> &DecoderList(std::string &error)
{
    static std::vector<DecoderEntry> list;
    // Only a successful read fills the list, so after a failure the next call runs the program
    // again.
    if (!list.empty())
        return list;
    process::Child child;
    if (!child.start(process::programBeside("kru_decode"), {"--list", "-O", "json"}, error))
        return list;
    child.closeInput();
    std::string line;
    std::vector<DecoderEntry> read;
    DecoderEntry entry;
    while (child.readLine(line))
        if (ParseDecoderEntry(line, entry))
            read.push_back(entry);
    const int status = child.wait();
    // A failing exit status discards even the decoders already read, so a partial list is not
    // kept.
    if (status != 0 || read.empty()) {
        error = child.errors();
        // If the program wrote no error text, the message carries the status, such as "kru_decode
        // --list: 1".
        if (error.empty())
            error = "kru_decode --list: " + std::to_string(status);
        return list;
    }
    list = std::move(read);
    return list;
}

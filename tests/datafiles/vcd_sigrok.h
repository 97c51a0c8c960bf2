// sigrok-cli, the independent producer and reader of VCD files the tests check against.
#pragma once

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace data_test {

// Runs sigrok-cli with the arguments; its exit status, its output in log.
inline int runSigrok(const std::string &arguments, const std::string &logFile, std::string &log)
{
    const std::string command =
        std::string(KRU_SIGROK_CLI) + " " + arguments + " >" + logFile + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    log = command + "\n" + text.str() +
          "(sigrok-cli comes from Debian's package sigrok-cli, which scripts/install_deps.sh "
          "installs)";
    return status;
}

// The samples sigrok-cli decodes from a VCD file, one string of '0'/'1' per sample in the
// order of the file's wires; empty when sigrok-cli failed (log says why).
inline std::vector<std::string> sigrokSamples(const std::string &vcdFile, const std::string &folder,
                                              std::string &log)
{
    const std::string csv = folder + "/decoded.csv";
    if (runSigrok("-I vcd -i " + vcdFile + " -O csv -o " + csv, folder + "/sigrok.log", log) != 0)
        return {};
    std::ifstream in(csv);
    std::vector<std::string> samples;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || (line[0] != '0' && line[0] != '1'))
            continue;
        std::string bits;
        for (const char c : line)
            if (c == '0' || c == '1')
                bits += c;
        samples.push_back(bits);
    }
    return samples;
}

// A value change of a VCD file as a plain reading gives it: time, wire name, value.
using Change = std::tuple<unsigned long long, std::string, char>;

struct Changes {
    std::set<Change> changes;
    unsigned long long end = 0; // the last timestamp
};

// A deliberately small reading of 1-bit wires, independent of the reader under test.
inline Changes changesOf(const std::string &text)
{
    std::istringstream in(text);
    std::map<std::string, std::string> names;
    Changes out;
    std::string token;
    bool body = false;
    while (in >> token) {
        if (!body) {
            if (token == "$var") {
                std::string type, size, code, name;
                in >> type >> size >> code >> name;
                names[code] = name;
            } else if (token == "$enddefinitions") {
                body = true;
            }
        } else if (token[0] == '#') {
            out.end = std::stoull(token.substr(1));
        } else if (token[0] != '$') {
            out.changes.insert({out.end, names.at(token.substr(1)), token[0]});
        }
    }
    return out;
}

} // namespace data_test

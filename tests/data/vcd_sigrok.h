// sigrok-cli, the independent producer and reader of VCD files the tests check against.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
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

} // namespace data_test

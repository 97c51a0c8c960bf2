// Running kru_decode and sigrok-cli on the same data, and their annotations in one form:
// "START-END TEXT" a line (the longest text), in the order the decoders put them.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace decode_test {

struct ProgramRun {
    int status = -1; // the exit status, or -1 when the program did not exit by itself
    std::string out, err, command;
};

inline std::string fileText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs program with the arguments (a shell command line), standard input from inputFile
// when one is given; output and errors through files in folder.
inline ProgramRun runProgram(const std::string &program, const std::string &arguments,
                             const std::string &folder, const std::string &inputFile = "",
                             const std::string &environment = "")
{
    ProgramRun run;
    const std::string out = folder + "/run.out", err = folder + "/run.err";
    run.command = environment + (environment.empty() ? "" : " ") + program + " " + arguments +
                  (inputFile.empty() ? " </dev/null" : " <" + inputFile) + " >" + out + " 2>" + err;
    const int status = std::system(run.command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = fileText(out);
    run.err = fileText(err);
    return run;
}

inline std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            out.push_back(line);
    return out;
}

// kru_decode's text lines "S-E TIME DECODER ROW: TEXT" as "S-E TEXT".
inline std::vector<std::string> kruAnnotations(const std::string &out)
{
    std::vector<std::string> result;
    for (const std::string &line : lines(out)) {
        const std::string::size_type colon = line.find(": ");
        result.push_back(line.substr(0, line.find(' ')) + " " +
                         (colon == std::string::npos ? "?" : line.substr(colon + 2)));
    }
    return result;
}

// sigrok-cli's lines "S-E INSTANCE: TEXT" (--protocol-decoder-samplenum) as "S-E TEXT".
inline std::vector<std::string> sigrokAnnotations(const std::string &out)
{
    std::vector<std::string> result;
    for (const std::string &line : lines(out)) {
        const std::string::size_type space = line.find(' ');
        const std::string::size_type colon = line.find(": ", space);
        if (space == std::string::npos || colon == std::string::npos)
            continue;
        result.push_back(line.substr(0, space) + " " + line.substr(colon + 2));
    }
    return result;
}

} // namespace decode_test

// What kru_compare compares, laid into the channel data image: a configuration file as it
// stands, or a formed and a registered file (data text files or VCD files), each taken into its
// direction with its columns as the first channels and one packet of its periods.
#pragma once

#include <string>

struct ComparisonInputs {
    bool ok = false;
    std::string message; // "<file>: <the system's text>" when not ok
    int rows = 0;        // the rows to compare when the files do not say (formed periods)
};

// A ".kru" file: the whole image.
ComparisonInputs LoadConfigurationInput(const std::string &path);
// A formed and a registered file; periodSeconds samples VCD files (0: one period per time
// unit of the file).
ComparisonInputs LoadFileInputs(const std::string &formed, const std::string &registered,
                                double periodSeconds);

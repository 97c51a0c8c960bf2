// kru_compare's JUnit XML report, as CI servers read it: one test suite, one test case per
// channel pair (failing with its fail count and first rows), or one erroring test case when
// the comparison could not be made.
#pragma once

#include <string>

#include "datafiles/delay_search.h"
#include "datafiles/fail_log.h"

struct JunitRun {
    std::string name;   // the suite: what was compared
    const FailLog *log; // nullptr: the comparison could not be made
    std::string error;  // why not
    double seconds = 0;
};

// Through a replacing file; false when it could not be written.
bool WriteJunitReport(const std::string &nativePath, const JunitRun &run);

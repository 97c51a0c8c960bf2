#include "tests/universal/universal_fixture.h"

namespace kru::testing {

void UniversalTest::startUniversal(const std::string &bus)
{
    ASSERT_EQ(start(bus), 0);
    ASSERT_EQ(programMode, PROGRAM_UNIVERSAL);
    ASSERT_GT(panelOSN[0], 0);
    ASSERT_GT(panelOSN[1], 0);
    clearPopups();
    clearJournal();
}

std::vector<std::string> UniversalTest::driverCalls()
{
    std::vector<std::string> out;
    for (const std::string &call : journalOf("krudrv_"))
        if (!call.starts_with("krudrv_error_message("))
            out.push_back(call);
    return out;
}

std::vector<std::string> UniversalTest::callsOf(const std::string &function)
{
    return journalOf(function + "(");
}

} // namespace kru::testing

/*
 * Brings the program to a known starting point for a test and clears the journal behind it, so
 * that the filtered driver calls returned later come from the test alone.
 */
#include "tests/universal/universal_fixture.h"

#include "universal/readback.h"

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

void UniversalTest::usePacketMode(int d)
{
    if (demoMode) {
        dirData[d].exchangeMode = 2;
    } else {
        // Set in the module first, so that the readback below brings packet mode into the
        // program's state.
        sim::UniversalState state = moduleState();
        state.direction[d].exchangeMode = 2;
        state.direction[d].infiniteRun = 0;
        state.direction[d].stepRun = 0;
        setModuleState(state);
    }
    ASSERT_EQ(ReadBackSettings(d, READBACK_EXCHANGE), 0);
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
    // The bracket keeps calls of the _Q variant out.
    return journalOf(function + "(");
}

} // namespace kru::testing

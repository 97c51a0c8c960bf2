// The program started on the embedded simulated module, with the universal-mode panels at
// hand: both work panels, the code panels, and the module's state for tests that set what it
// reports.
#pragma once

#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/panels.h"
#include "datafiles/channel_data.h"
#include "platform/sim/sim_testing.h"
#include "tests/support/program_fixture.h"

namespace kru::testing {

// A word pair of all ones as the journal writes it.
inline constexpr const char *ONES = "{0xFFFFFFFF, 0xFFFFFFFF}";

class UniversalTest : public ProgramTest {
protected:
    // Starts on the default bus (or the given one) and clears the start-up's popups and
    // journal.
    void startUniversal(const std::string &bus = "");

    static int reg() { return panelOSN[DIR_REGISTRATION]; }
    static int form() { return panelOSN[DIR_FORMING]; }
    static std::string h() { return std::to_string(instrumentHandle); }

    // What the module knows, to change before a readback.
    static sim::UniversalState moduleState() { return sim::universalState(DEFAULT_MODULE); }
    static void setModuleState(const sim::UniversalState &state)
    {
        sim::setUniversalState(DEFAULT_MODULE, state);
    }

    // Puts direction d into packet mode as the module reports it, so that its packet count
    // can be changed (single mode holds one packet), and clears the journal.
    static void usePacketMode(int d);

    // The driver calls since the last clear, without the error-text look-ups.
    static std::vector<std::string> driverCalls();
    // The calls of one driver function since the last clear.
    static std::vector<std::string> callsOf(const std::string &function);
};

} // namespace kru::testing

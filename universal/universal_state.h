// Universal-mode state beside the data image (data/channel_data.h holds the configuration
// fields): the constant tables, the module's status words, the unknown markers of its queries,
// and how a work or code panel names its direction or slot.
#pragma once

#include <cstdint>

#include "datafiles/configuration_rules.h"

// Exchange modes as the module knows them; the ring offers continuous running as 3.
constexpr int EXCHANGE_SINGLE = 1;
constexpr int EXCHANGE_PACKET = 2;
constexpr int EXCHANGE_CONTINUOUS_RING = 3;
constexpr int EXCHANGE_CONTINUOUS = 4;

// Start sources as the module knows them; the ring offers the first three.
constexpr int TRIGGER_PROGRAM = 0;
constexpr int TRIGGER_CODE = 1;
constexpr int TRIGGER_EXTERNAL = 2;
constexpr int TRIGGER_CODE_OR_EXTERNAL = 3;

// Period ranges.
constexpr int RANGE_1 = 0;
constexpr int RANGE_2 = 1;
constexpr int RANGE_AUTO = 2;

// The module's status words of a direction (krudrv_status_Q): its state and its events.
constexpr std::uint16_t STATE_STOPPED = 1;
constexpr std::uint16_t STATE_WAITING = 2;
constexpr std::uint16_t STATE_RUNNING = 4;
constexpr std::uint16_t EVENT_CYCLE_END = 1;
constexpr std::uint16_t EVENT_PACKETS_END = 2;
constexpr std::uint16_t EVENT_START = 4;
// The end event: every end of a running direction, also a stop by the stop code, which ends
// the run without the end of its packets.
constexpr std::uint16_t EVENT_END = 8;

// What the module's queries report for a setting it does not know.
constexpr std::int16_t UNKNOWN_SETTING = -1;
constexpr double UNKNOWN_PERIOD = -1.0;
constexpr std::uint16_t UNKNOWN_END_STATE = 0xFFFF;
constexpr std::uint32_t UNKNOWN_INPUTS = 0xFFFF; // low 16 bits of the input word

// Output levels in volts (levelTable, a level ring's value is an index into it): the
// module's choices, shared with the configuration load in datafiles/configuration_rules.h.
constexpr int LEVEL_GROUPS = 4;

// Limits of the PERIOD control for each period range.
struct PeriodLimits {
    double minimum, maximum, increment, initial;
};
extern const PeriodLimits periodLimits[3];
// The automatic range steps in 5 ns below 327.68 us and in 1.28 us from there up.
constexpr double PERIOD_STEP_FINE = 5.0E-9;
constexpr double PERIOD_STEP_COARSE = 1.28E-6;
constexpr double AUTO_RANGE_COARSE_FROM = 3.2768E-4;
// The increment of the automatic range for a period.
double autoRangeIncrement(double period);

// MP KolZapuck: in synchronous mode, how many program starts are still to be issued.
extern int startCount;

// Whether MP's synchronisation mode runs both directions together from one generator.
bool synchronousMode();

// Driver codes: a direction gets its index plus one; in synchronous mode settings that
// both directions share go with the group code 3.
constexpr std::uint16_t GROUP_BOTH = 3;
inline std::uint16_t directionCode(int d)
{
    return static_cast<std::uint16_t>(d + 1);
}
// The code a setting both directions share is sent with for direction d.
std::uint16_t sharedSettingCode(int d);

// The direction of a work panel: 0 for panelOSN[0], 1 for any other.
int directionOfPanel(int panel);
// The synchronisation slot of a code panel (its index in panelEKR), -1 for any other.
int slotOfPanel(int panel);

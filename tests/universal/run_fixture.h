// The program on the loopback bus, with what an operator does to set up and run both
// directions from the panels.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/operator_messages.h"
#include "core/panels.h"
#include "datafiles/channel_data.h"
#include "platform/ui_testing.h"
#include "tests/support/program_fixture.h"
#include "universal/run_control.h"

namespace kru::testing {

// The message line of the status poll taken up again after a run.
inline const std::string POLL_RESUMED = "       Опрос состояния модуля возобновлён";

class RunTest : public ProgramTest {
protected:
    static int osn(int d) { return panelOSN[d]; }

    // Starts the program with the synchronisation mode and the event handler ("Прерывание")
    // the case asks for, nothing shown yet.
    void startWith(bool synchronous, bool handler)
    {
        ASSERT_EQ(start(), 0);
        clearPopups();
        if (synchronous) {
            ASSERT_EQ(ui::testing::operate(panelMP, MP_RING, 1), 0);
        }
        if (handler) {
            ASSERT_EQ(ui::testing::operate(panelMP, MP_EVENT, 1), 0);
        }
    }

    // Synchronous mode: KolZapuck set to starts, both directions armed from MP, the program
    // start offered by the poll and pressed; the journal holds what follows the start.
    static void startFromMP(int starts)
    {
        ASSERT_EQ(ui::testing::operate(panelMP, MP_KolZapuck, starts), 0);
        ASSERT_EQ(ui::testing::toggle(panelMP, MP_ZAPUSK), 0);
        tick();
        clearJournal();
        ASSERT_EQ(ui::testing::press(panelMP, MP_ZAPUSK2), 0);
    }

    // Every channel on, a packet table of `packets` packets of `periods` periods, the given
    // exchange mode, period 1 us, on both work panels.
    static void configure(int periods, int packets = 1, int exchange = 2)
    {
        for (int d = 0; d < 2; ++d) {
            if (ui::getInt(osn(d), OSN_KANAL_69) == 0) {
                ASSERT_EQ(ui::testing::toggle(osn(d), OSN_KANAL_69), 0);
            }
            ASSERT_EQ(ui::testing::operate(osn(d), OSN_RING, exchange), 0);
            if (exchange != 1) {
                ASSERT_EQ(ui::testing::operate(osn(d), OSN_KolPaket, packets), 0);
            }
            ASSERT_EQ(ui::testing::operate(osn(d), OSN_PAKET2, packets), 0);
            ASSERT_EQ(ui::testing::operate(osn(d), OSN_KolPeriod, periods), 0);
            ASSERT_EQ(ui::testing::press(osn(d), OSN_COMMANDBUTTON_6), 0);
            if (ui::isVisible(osn(d), OSN_PERIOD)) {
                ASSERT_EQ(ui::testing::operate(osn(d), OSN_PERIOD, 1e-6), 0);
            }
        }
    }

    // Forming sends period n as {n * 0x01010101 + 7, ~n}, every channel driven.
    static void writeFormingPattern(int periods)
    {
        for (int n = 0; n < periods; ++n) {
            dirData[1].data[2 * n] = static_cast<uint32_t>(n) * 0x01010101u + 7;
            dirData[1].data[2 * n + 1] = ~static_cast<uint32_t>(n);
            formMask[2 * n] = formMask[2 * n + 1] = 0xFFFFFFFFu;
        }
        ASSERT_EQ(ui::testing::toolbarPress(toolbarDAN[1], "Запись в ОЗУ"), 0);
    }

    static void readRegistration()
    {
        ASSERT_EQ(ui::testing::toolbarPress(toolbarDAN[0], "Чтение из ОЗУ"), 0);
    }

    // One pass of the 0.2 s poll (both work panels' timers tick; each runs the poll).
    static void tick()
    {
        sim::advanceClock(std::chrono::milliseconds(200));
        ui::testing::tickTimer(osn(0), OSN_TIMER);
        ui::testing::tickTimer(osn(1), OSN_TIMER);
    }

    // The handler's calls made and their work run on the user-interface thread.
    static void deliverEvents()
    {
        sim::waitHandlersIdle();
        processEvents();
    }

    static std::vector<std::string> messageLines()
    {
        std::vector<std::string> lines;
        for (int i = 0; i < ui::itemCount(panelMP, MP_LIST); ++i)
            lines.push_back(ui::itemLabel(panelMP, MP_LIST, i));
        return lines;
    }

    static int callsOf(const std::string &prefix)
    {
        return static_cast<int>(journalOf(prefix).size());
    }
};

} // namespace kru::testing

// The program on the loopback bus with a stream of words formed and registered as an
// operator does it: the words written to the forming RAM, both directions run, the
// registration RAM read back into its data panel.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/universal/run_fixture.h"

namespace kru::testing {

class LoopbackStreamTest : public RunTest {
protected:
    // Forms words (bit n = channel n + 1, every channel driven) and registers them. The first
    // run sets both directions up for words.size() periods; a later one (again) runs with the
    // same set-up and releases the run buttons after it.
    static void formAndRegister(const std::vector<std::uint64_t> &words, bool again = false)
    {
        const int periods = static_cast<int>(words.size());
        if (!again)
            configure(periods);
        for (int n = 0; n < periods; ++n) {
            dirData[1].data[2 * n] = static_cast<std::uint32_t>(words[n]);
            dirData[1].data[2 * n + 1] = static_cast<std::uint32_t>(words[n] >> 32);
            formMask[2 * n] = formMask[2 * n + 1] = 0xFFFFFFFFu;
        }
        ASSERT_EQ(ui::testing::toolbarPress(toolbarDAN[1], "Запись в ОЗУ"), 0);
        ASSERT_EQ(ui::testing::toggle(osn(1), OSN_ZAPUSK), 0);
        ASSERT_EQ(ui::testing::toggle(osn(0), OSN_ZAPUSK), 0);
        tick();
        ASSERT_EQ(ui::testing::press(osn(1), OSN_ZAPUSK2), 0);
        ASSERT_EQ(ui::testing::press(osn(0), OSN_ZAPUSK2), 0);
        tick();
        if (again) { // "Предв. ЗАПУСК" released, as after the first run
            ASSERT_EQ(ui::testing::toggle(osn(1), OSN_ZAPUSK), 0);
            ASSERT_EQ(ui::testing::toggle(osn(0), OSN_ZAPUSK), 0);
        }
        readRegistration();
        ASSERT_EQ(dataLines[0], periods);
    }
};

} // namespace kru::testing

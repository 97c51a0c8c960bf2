// A simulator on the default bus with a driver session open to its КРЮ module.
#pragma once

#include <gtest/gtest.h>

#include "platform/driver.h"
#include "platform/sim/sim_testing.h"

inline const std::string kModule = "VXI0::24::INSTR";

// The directions of a run (registration, forming, both) and both words of every channel.
inline constexpr uint16_t REG = 1, FORM = 2, BOTH = 3;
inline constexpr uint32_t ALL[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};

class SimSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::resetSimulator();
        sim::useDefaultBus();
        ASSERT_EQ(krudrv_init(kModule.c_str(), 1, 1, &handle), KRUDRV_SUCCESS);
        ASSERT_NE(handle, 0);
        sim::clearJournal();
    }
    void TearDown() override { sim::resetSimulator(); }

    int32_t handle = 0;
};

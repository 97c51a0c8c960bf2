/*
 * Checks the simulated VISA layer: searching the bus, reading attributes, refusing bad input and
 * ending sessions. searchBus makes the whole search and returns what it found, and the first two
 * tests compare that list with the default bus and with a described one. The other tests call VISA
 * directly to reach the error statuses. Each test resets the simulator first, because the bus and
 * the open sessions are state shared by the whole process. The last test ties the driver to VISA
 * by using one handle for both.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/driver.h"
#include "platform/sim/sim_testing.h"
#include "platform/visa.h"

namespace {

// The fields start at values that a failed attribute read would leave in place. For the slot -1 is
// also a real answer, so there the status check in searchBus tells the two apart.
struct Found {
    std::string name;
    ViInt16 slot = -1;
    ViInt16 mainframeLA = -1;
    ViInt16 logicalAddress = -1;
    ViUInt16 modelCode = 0;
};

// The search as the panel makes it at start-up.
std::vector<Found> searchBus()
{
    std::vector<Found> result;
    ViSession rm = 0;
    EXPECT_EQ(viOpenDefaultRM(&rm), VI_SUCCESS);
    ViFindList list = 0;
    ViUInt32 count = 0;
    char name[VI_FIND_BUFLEN];
    // In a VISA expression ? stands for one character and * repeats what precedes it, so [0-9]*
    // takes both VXI0 and VXI12.
    const ViStatus status = viFindRsrc(rm, "?*VXI[0-9]*::?*INSTR", &list, &count, name);
    // VISA errors are negative. A failed search leaves no find list to close, so only the resource
    // manager is closed and the result stays empty.
    if (status < 0) {
        viClose(rm);
        return result;
    }
    // viFindRsrc has already put the first match into name, so viFindNext is called from the
    // second one on. Calling it at i = 0 would skip the first instrument.
    for (ViUInt32 i = 0; i < count; ++i) {
        if (i > 0) {
            EXPECT_EQ(viFindNext(list, name), VI_SUCCESS);
        }
        ViSession vi = 0;
        EXPECT_EQ(viOpen(rm, name, VI_NULL, VI_NULL, &vi), VI_SUCCESS);
        Found found;
        found.name = name;
        EXPECT_EQ(viGetAttribute(vi, VI_ATTR_SLOT, &found.slot), VI_SUCCESS);
        EXPECT_EQ(viGetAttribute(vi, VI_ATTR_MAINFRAME_LA, &found.mainframeLA), VI_SUCCESS);
        EXPECT_EQ(viGetAttribute(vi, VI_ATTR_VXI_LA, &found.logicalAddress), VI_SUCCESS);
        EXPECT_EQ(viGetAttribute(vi, VI_ATTR_MODEL_CODE, &found.modelCode), VI_SUCCESS);
        EXPECT_EQ(viClose(vi), VI_SUCCESS);
        result.push_back(found);
    }
    // One step past count must find nothing, which proves that count and the list agree.
    EXPECT_EQ(viFindNext(list, name), VI_ERROR_RSRC_NFOUND);
    EXPECT_EQ(viClose(list), VI_SUCCESS);
    EXPECT_EQ(viClose(rm), VI_SUCCESS);
    return result;
}

TEST(VisaSearch, DefaultBusHasTheControllerThenOneModule)
{
    sim::resetSimulator();
    const std::vector<Found> found = searchBus();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, "VXI0::0::INSTR");
    EXPECT_EQ(found[0].slot, 0);
    EXPECT_EQ(found[0].logicalAddress, 0);
    EXPECT_EQ(found[1].name, "VXI0::24::INSTR");
    EXPECT_EQ(found[1].slot, 3);
    EXPECT_EQ(found[1].mainframeLA, 0);
    EXPECT_EQ(found[1].logicalAddress, 24);
    // The model is in the low 12 bits; the mask drops the upper four. For example 0x7168 & 0x0FFF
    // is 0x168, which is 360.
    EXPECT_EQ(found[1].modelCode & 0x0FFF, 360);
}

TEST(VisaSearch, ReportsDescribedInstrumentsInOrderWithTheirAttributes)
{
    sim::resetSimulator();
    // VXI12 is described before VXI0 and must be found first: the search keeps the order of the
    // description and does not sort.
    ASSERT_TRUE(sim::loadBusDescription("instrument VXI12::24::INSTR slot=13 mainframe=9\n"
                                        "instrument VXI0::3::INSTR slot=5 model=0x7168\n"
                                        "instrument VXI0::4::INSTR slot=6 model=0x123\n"
                                        "instrument VXI0::5::INSTR slot=-1\n"));
    const std::vector<Found> found = searchBus();
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].name, "VXI12::24::INSTR");
    EXPECT_EQ(found[0].slot, 13);
    EXPECT_EQ(found[0].mainframeLA, 9);
    EXPECT_EQ(found[1].modelCode, 0x7168);
    EXPECT_EQ(found[2].modelCode, 0x123);
    EXPECT_EQ(found[3].slot, -1); // a slot VISA cannot tell
}

TEST(VisaSearch, SearchExpressionSelectsResources)
{
    sim::resetSimulator();
    ASSERT_TRUE(sim::loadBusDescription("instrument VXI0::24::INSTR slot=2\n"
                                        "instrument VXI1::25::INSTR slot=3\n"));
    ViSession rm = 0;
    ASSERT_EQ(viOpenDefaultRM(&rm), VI_SUCCESS);
    ViFindList list = 0;
    ViUInt32 count = 0;
    char name[VI_FIND_BUFLEN];
    EXPECT_EQ(viFindRsrc(rm, "VXI1::?*INSTR", &list, &count, name), VI_SUCCESS);
    EXPECT_EQ(count, 1u);
    EXPECT_STREQ(name, "VXI1::25::INSTR");
    EXPECT_EQ(viFindRsrc(rm, "GPIB?*INSTR", &list, &count, name), VI_ERROR_RSRC_NFOUND);
    // The bracket is never closed, so the expression itself is wrong. That is a different status
    // from a correct expression without a match.
    EXPECT_EQ(viFindRsrc(rm, "VXI[0-9::INSTR", &list, &count, name), VI_ERROR_INV_EXPR);
    EXPECT_EQ(viFindRsrc(rm + 100, "?*", &list, &count, name), VI_ERROR_INV_OBJECT);
}

TEST(VisaSearch, RefusesUnknownResourcesSessionsAndAttributes)
{
    sim::resetSimulator();
    ViSession rm = 0;
    ASSERT_EQ(viOpenDefaultRM(&rm), VI_SUCCESS);
    // Starts at 99 so that the check below shows the failed open writing 0.
    ViSession vi = 99;
    EXPECT_EQ(viOpen(rm, "VXI0::77::INSTR", VI_NULL, VI_NULL, &vi), VI_ERROR_RSRC_NFOUND);
    EXPECT_EQ(vi, 0u);
    ViInt16 slot = 0;
    // The resource manager is a live session without a slot, so the attribute is refused; 12345
    // names no session, so the object is.
    EXPECT_EQ(viGetAttribute(rm, VI_ATTR_SLOT, &slot), VI_ERROR_NSUP_ATTR);
    EXPECT_EQ(viGetAttribute(12345, VI_ATTR_SLOT, &slot), VI_ERROR_INV_OBJECT);
    // The resource name is matched without regard to case.
    ASSERT_EQ(viOpen(rm, "vxi0::24::instr", VI_NULL, VI_NULL, &vi), VI_SUCCESS);
    EXPECT_EQ(viGetAttribute(vi, 0x1234, &slot), VI_ERROR_NSUP_ATTR);
    // Closing the resource manager closes the sessions opened through it.
    EXPECT_EQ(viClose(rm), VI_SUCCESS);
    EXPECT_EQ(viGetAttribute(vi, VI_ATTR_SLOT, &slot), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(viClose(vi), VI_ERROR_INV_OBJECT);
}

TEST(VisaSearch, DriverHandleIsTheModulesVisaSession)
{
    sim::resetSimulator();
    int32_t handle = 0;
    ASSERT_EQ(krudrv_init("VXI0::24::INSTR", 1, 1, &handle), KRUDRV_SUCCESS);
    ViUInt16 deviceType = 0;
    // Offset 2 in the A16 space is the VXI device type register, which has the model in its low 12
    // bits.
    EXPECT_EQ(viIn16(static_cast<ViSession>(handle), VI_A16_SPACE, 0x02, &deviceType), VI_SUCCESS);
    EXPECT_EQ(deviceType & 0x0FFF, 360);
    ViInt16 slot = 0;
    EXPECT_EQ(viGetAttribute(static_cast<ViObject>(handle), VI_ATTR_SLOT, &slot), VI_SUCCESS);
    EXPECT_EQ(slot, 3);
    EXPECT_EQ(krudrv_close(handle), KRUDRV_SUCCESS);
    // Closing through the driver ends the VISA session too, so the same number no longer reads
    // anything.
    EXPECT_EQ(viIn16(static_cast<ViSession>(handle), VI_A16_SPACE, 0x02, &deviceType),
              VI_ERROR_INV_OBJECT);
}

} // namespace

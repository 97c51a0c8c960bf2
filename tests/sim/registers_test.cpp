/*
 * Checks the module's register map with raw 16-bit and 32-bit bus accesses, beside the driver's
 * own calls. The driver handle doubles as the VISA session, so both routes reach the same module.
 * A table gives the bits each listed register holds, and two small helpers pick the access by
 * width for it and for the table of refused accesses. The remaining tests cover the identification
 * registers and the reset bit.
 */
#include <vector>

#include <gtest/gtest.h>

#include "platform/visa.h"
#include "sim_fixture.h"

namespace {

// One register and the access width used for it; the same offset may be listed once for each
// width.
struct RegisterCase {
    ViUInt16 space;
    ViBusAddress offset;
    int width;
    uint32_t bits; // what the register holds of an all-ones write
};

std::vector<RegisterCase> registerCases()
{
    // A24 offset 0x104 is listed for both widths: as a 32-bit register it still holds ten bits,
    // and the upper half reads back as zero.
    std::vector<RegisterCase> cases = {
        {VI_A16_SPACE, 0x06, 16, 0xFFFF},  {VI_A16_SPACE, 0x08, 16, 0x000F},
        {VI_A16_SPACE, 0x0A, 16, 0x00FF},  {VI_A16_SPACE, 0x0C, 16, 0x0FFF},
        {VI_A16_SPACE, 0x0E, 16, 0x0FFF},  {VI_A16_SPACE, 0x20, 16, 0x001F},
        {VI_A16_SPACE, 0x22, 16, 0x00FF},  {VI_A16_SPACE, 0x24, 16, 0xFFFF},
        {VI_A24_SPACE, 0x102, 16, 0xFFFF}, {VI_A24_SPACE, 0x104, 16, 0x03FF},
        {VI_A24_SPACE, 0x106, 16, 0x03FF}, {VI_A24_SPACE, 0x104, 32, 0x03FF},
    };
    // Indexed by register number: entry n belongs to offset 0x400 + 4n, so entry 26, with ten
    // bits, is at 0x468.
    const uint32_t registration[32] = {
        0x1FFFFF,   0x1,        0x1FFFF,    0x7,        0xFFFFFF,   0xFFFFFFFF, 0x1,
        0x3FF,      0x1,        0x3FF,      0x1,        0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
        0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
        0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x3FF,      0x3FFF,
        0xFFFF,     0x7FFFFF,   0xFFFFFFFF, 0xFFFFFFFF};
    // The same numbering from offset 0x200. It differs from the registration table in entries 11
    // to 14, 20 and 27; entry 20, at 0x250, holds four bits.
    const uint32_t forming[32] = {
        0x1FFFFF,   0x1,        0x1FFFF,    0x7,        0xFFFFFF,   0xFFFFFFFF, 0x1,
        0x3FF,      0x1,        0x3FF,      0x1,        0x3FF,      0x3FFFFF,   0xFFFF,
        0x7FFFFF,   0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xF,
        0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x3FF,      0x3FFFFF,
        0xFFFF,     0x7FFFFF,   0xFFFFFFFF, 0xFFFFFFFF};
    for (int n = 0; n < 32; ++n) {
        cases.push_back({VI_A24_SPACE, 0x400u + 4u * n, 32, registration[n]});
        cases.push_back({VI_A24_SPACE, 0x200u + 4u * n, 32, forming[n]});
    }
    return cases;
}

// A 16-bit access sends only the low half of value, so 0xFFFFFFFF goes out as 0xFFFF.
ViStatus writeRegister(ViSession vi, const RegisterCase &c, uint32_t value)
{
    return c.width == 16 ? viOut16(vi, c.space, c.offset, static_cast<ViUInt16>(value))
                         : viOut32(vi, c.space, c.offset, value);
}

// viIn16 fills just 16 bits, so the result passes through a 16-bit variable and is widened with a
// zero upper half. The bus status goes back to the caller, which checks it before relying on
// value.
ViStatus readRegister(ViSession vi, const RegisterCase &c, uint32_t &value)
{
    if (c.width == 32)
        return viIn32(vi, c.space, c.offset, &value);
    ViUInt16 half = 0;
    const ViStatus status = viIn16(vi, c.space, c.offset, &half);
    value = half;
    return status;
}

using Registers = SimSession;

TEST_F(Registers, HoldTheirBitsAndNoMore)
{
    const auto vi = static_cast<ViSession>(handle);
    for (const RegisterCase &c : registerCases()) {
        SCOPED_TRACE(testing::Message() << "space " << c.space << " offset 0x" << std::hex
                                        << c.offset << " width " << std::dec << c.width);
        uint32_t value = 0;
        // All ones shows which bits exist. The second pattern keeps to those bits and must come
        // back exact: for a mask of 0x03FF it is 0x1A5, so bits left over from the first write
        // would be noticed.
        ASSERT_EQ(writeRegister(vi, c, 0xFFFFFFFF), VI_SUCCESS);
        ASSERT_EQ(readRegister(vi, c, value), VI_SUCCESS);
        EXPECT_EQ(value, c.bits);
        ASSERT_EQ(writeRegister(vi, c, 0xA5A5A5A5 & c.bits), VI_SUCCESS);
        ASSERT_EQ(readRegister(vi, c, value), VI_SUCCESS);
        EXPECT_EQ(value, 0xA5A5A5A5 & c.bits);
    }
}

TEST_F(Registers, ConfigurationRegistersIdentifyTheModule)
{
    const auto vi = static_cast<ViSession>(handle);
    ViUInt16 id = 0, deviceType = 0, status = 0;
    ASSERT_EQ(viIn16(vi, VI_A16_SPACE, 0x00, &id), VI_SUCCESS);
    ASSERT_EQ(viIn16(vi, VI_A16_SPACE, 0x02, &deviceType), VI_SUCCESS);
    // The top two bits of the identification word carry the device class.
    EXPECT_EQ(id >> 14, 3); // register-based device
    EXPECT_EQ(deviceType, 360);
    // Identification registers ignore writes.
    EXPECT_EQ(viOut16(vi, VI_A16_SPACE, 0x02, 0x1234), VI_SUCCESS);
    // The write reports success although it changes nothing, so only reading again proves that the
    // value stayed.
    ASSERT_EQ(viIn16(vi, VI_A16_SPACE, 0x02, &deviceType), VI_SUCCESS);
    EXPECT_EQ(deviceType, 360);
    ASSERT_EQ(viIn16(vi, VI_A16_SPACE, 0x04, &status), VI_SUCCESS);
    EXPECT_EQ(status & 0x400C, 0x400C); // MODID, ready and passed
}

TEST_F(Registers, ResetBitOfTheControlRegisterResetsTheModule)
{
    const auto vi = static_cast<ViSession>(handle);
    ASSERT_EQ(krudrv_set_mode(handle, 1, 2, 0, 0), KRUDRV_SUCCESS);
    // Offset 0x404 is registration register 1, which holds a single bit. Together with the mode
    // set through the driver it gives the reset two things to undo.
    ASSERT_EQ(viOut32(vi, VI_A24_SPACE, 0x404, 1), VI_SUCCESS);
    ASSERT_EQ(viOut16(vi, VI_A16_SPACE, 0x04, 0x0001), VI_SUCCESS);
    int16_t mode = 0, infinite = 0, step = 0;
    ASSERT_EQ(krudrv_set_mode_Q(handle, 1, &mode, &infinite, &step), KRUDRV_SUCCESS);
    // After the reset the query answers -1 instead of the mode 2 set above.
    EXPECT_EQ(mode, -1);
    // Starts at a value other than zero, so the zero expected below must come from the read.
    ViUInt32 value = 7;
    ASSERT_EQ(viIn32(vi, VI_A24_SPACE, 0x404, &value), VI_SUCCESS);
    EXPECT_EQ(value, 0u);
}

// An access the bus must refuse, with the status expected for reading and for writing alike.
struct BadAccess {
    ViUInt16 space;
    ViBusAddress offset;
    int width;
    ViStatus status;
};

TEST_F(Registers, RefuseAccessesTheMapDoesNotHave)
{
    // In order: a space the module does not use, an odd offset, the first offset past the A16
    // registers, a gap among them, a 32-bit access to a 16-bit register, a 16-bit access to a
    // 32-bit register, a gap in A24, and an offset past its end. A gap answers with a bus error,
    // while an offset outside the window is invalid.
    const BadAccess cases[] = {
        {3, 0x00, 16, VI_ERROR_INV_SPACE},
        {VI_A16_SPACE, 0x09, 16, VI_ERROR_INV_OFFSET},
        {VI_A16_SPACE, 0x40, 16, VI_ERROR_INV_OFFSET},
        {VI_A16_SPACE, 0x10, 16, VI_ERROR_BERR},
        {VI_A16_SPACE, 0x08, 32, VI_ERROR_NSUP_WIDTH},
        {VI_A24_SPACE, 0x200, 16, VI_ERROR_NSUP_WIDTH},
        {VI_A24_SPACE, 0x300, 32, VI_ERROR_BERR},
        {VI_A24_SPACE, 0x800, 32, VI_ERROR_INV_OFFSET},
    };
    const auto vi = static_cast<ViSession>(handle);
    for (const BadAccess &c : cases) {
        SCOPED_TRACE(testing::Message() << "space " << c.space << " offset 0x" << std::hex
                                        << c.offset << " width " << std::dec << c.width);
        // The helpers do not look at bits, so zero will do.
        const RegisterCase access{c.space, c.offset, c.width, 0};
        uint32_t value = 0;
        EXPECT_EQ(readRegister(vi, access, value), c.status);
        EXPECT_EQ(writeRegister(vi, access, 1), c.status);
    }
    ViUInt16 value = 0;
    // Space and offset are valid here; only the session is wrong.
    EXPECT_EQ(viIn16(0, VI_A16_SPACE, 0x00, &value), VI_ERROR_INV_OBJECT);
}

} // namespace

/*
 * Holds the state of one simulated module and answers memory and register accesses on it. The RAMs
 * get their storage on first write or whole-RAM access. A register access passes an address check,
 * then a table lookup, then a width check, and the table's bit masks decide what is stored and
 * read back. A write to the control register only reports that a reset is wanted; the caller has
 * to carry it out, and resetSettings returns settings, handlers, registers and both engines to
 * their initial state.
 */
#include "platform/sim/module_model.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/visa.h"

namespace sim {

void Ram::allocate()
{
    // Existing storage is kept, so earlier contents survive and spans handed out by words() stay
    // valid.
    if (words_)
        return;
    words_.reset(static_cast<uint32_t *>(std::calloc(KRUDRV_RAM_WORDS, sizeof(uint32_t))));
    if (!words_)
        throw std::bad_alloc();
}

// Works without allocating, so a const read of an untouched RAM costs no memory. The range is not
// checked here: firstWord + words must not exceed KRUDRV_RAM_WORDS, and the same holds for write.
void Ram::read(uint32_t firstWord, uint32_t words, uint32_t *to) const
{
    if (!words_)
        std::fill(to, to + words, 0u);
    else
        std::copy_n(words_.get() + firstWord, words, to);
}

void Ram::write(uint32_t firstWord, uint32_t words, const uint32_t *from)
{
    allocate();
    std::copy_n(from, words, words_.get() + firstWord);
}

std::span<uint32_t> Ram::words()
{
    allocate();
    return {words_.get(), KRUDRV_RAM_WORDS};
}

namespace {

// The bits each controller register holds (registers 1..32 of the registration and of the
// forming controller of the logic signals).
constexpr uint32_t kRegistrationBits[32] = {
    0x1FFFFF,   0x1,        0x1FFFF,    0x7,        0xFFFFFF,   0xFFFFFFFF, 0x1,        0x3FF,
    0x1,        0x3FF,      0x1,        0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
    0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
    0xFFFFFFFF, 0xFFFFFFFF, 0x3FF,      0x3FFF,     0xFFFF,     0x7FFFFF,   0xFFFFFFFF, 0xFFFFFFFF};
// Entry n belongs to register n + 1. Entry 20 is 0xF, so writing 0xFF at A24 offset 0x250 stores
// 0x0F.
constexpr uint32_t kFormingBits[32] = {
    0x1FFFFF,   0x1,        0x1FFFF,    0x7,        0xFFFFFF, 0xFFFFFFFF, 0x1,        0x3FF,
    0x1,        0x3FF,      0x1,        0x3FF,      0x3FFFFF, 0xFFFF,     0x7FFFFF,   0xFFFFFFFF,
    0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xF,      0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
    0xFFFFFFFF, 0xFFFFFFFF, 0x3FF,      0x3FFFFF,   0xFFFF,   0x7FFFFF,   0xFFFFFFFF, 0xFFFFFFFF};

// VXI status/control register: bit 15 A24 enable, bit 1 sysfail inhibit and bit 0 reset are
// written; MODID (bit 14), ready (bit 3) and passed (bit 2) always read 1.
constexpr uint32_t kControlWritable = 0x8003;
constexpr uint32_t kStatusReadsOne = 0x400C;

} // namespace

Registers::Registers(uint16_t idRegister, uint16_t deviceType)
{
    // space, offset, bits, 16-bit access, 32-bit access, writable, value
    registers_ = {
        {VI_A16_SPACE, 0x00, 0xFFFF, true, false, false, idRegister},
        {VI_A16_SPACE, 0x02, 0xFFFF, true, false, false, deviceType},
        {VI_A16_SPACE, 0x04, 0xFFFF, true, false, true, 0},
        {VI_A16_SPACE, 0x06, 0xFFFF, true, false, true, 0},
        {VI_A16_SPACE, 0x08, 0x000F, true, false, true, 0},
        {VI_A16_SPACE, 0x0A, 0x00FF, true, false, true, 0},
        {VI_A16_SPACE, 0x0C, 0x0FFF, true, false, true, 0},
        {VI_A16_SPACE, 0x0E, 0x0FFF, true, false, true, 0},
        {VI_A16_SPACE, 0x20, 0x001F, true, false, true, 0},
        {VI_A16_SPACE, 0x22, 0x00FF, true, false, true, 0},
        {VI_A16_SPACE, 0x24, 0xFFFF, true, false, true, 0},
        {VI_A24_SPACE, 0x102, 0xFFFF, true, true, true, 0},
        {VI_A24_SPACE, 0x104, 0x03FF, true, true, true, 0},
        {VI_A24_SPACE, 0x106, 0x03FF, true, true, true, 0},
    };
    // Controller registers lie four bytes apart and take 32-bit access only: n = 3 gives 0x20C for
    // forming and 0x40C for registration.
    for (uint32_t n = 0; n < 32; ++n) {
        registers_.push_back({VI_A24_SPACE, 0x200 + 4 * n, kFormingBits[n], false, true, true, 0});
        registers_.push_back(
            {VI_A24_SPACE, 0x400 + 4 * n, kRegistrationBits[n], false, true, true, 0});
    }
}

Registers::Register *Registers::find(uint16_t space, uint64_t offset)
{
    for (Register &reg : registers_)
        if (reg.space == space && reg.offset == offset)
            return &reg;
    return nullptr;
}

const Registers::Register *Registers::find(uint16_t space, uint64_t offset) const
{
    // The cast is harmless because the other overload only searches, and the result becomes const
    // again on return.
    return const_cast<Registers *>(this)->find(space, offset);
}

namespace {

// The module's register areas: 64 bytes of A16, 2 KiB of A24 for its registers.
int32_t checkAddress(uint16_t space, uint64_t offset, int width)
{
    if (space != VI_A16_SPACE && space != VI_A24_SPACE)
        return VI_ERROR_INV_SPACE;
    const uint64_t areaSize = space == VI_A16_SPACE ? 0x40 : 0x800;
    // The whole access must fit in the area: at A16 offset 0x3E a 16-bit access ends at 0x40 and
    // passes, while a 32-bit one would end at 0x42 and is refused.
    if (offset % 2 != 0 || offset + static_cast<uint64_t>(width / 8) > areaSize)
        return VI_ERROR_INV_OFFSET;
    return VI_SUCCESS;
}

} // namespace

// On any error status, value is left as the caller had it.
int32_t Registers::read(uint16_t space, uint64_t offset, int width, uint32_t &value) const
{
    if (const int32_t status = checkAddress(space, offset, width); status != VI_SUCCESS)
        return status;
    const Register *reg = find(space, offset);
    if (!reg)
        return VI_ERROR_BERR; // nothing answers at that address
    if ((width == 16 && !reg->width16) || (width == 32 && !reg->width32))
        return VI_ERROR_NSUP_WIDTH;
    value = reg->value & reg->bits;
    // The stored value lacks the fixed status bits, so they are merged in here: a held 0x8001
    // reads as 0xC00D.
    if (space == VI_A16_SPACE && offset == 0x04)
        value = (reg->value & kControlWritable) | kStatusReadsOne;
    return VI_SUCCESS;
}

int32_t Registers::write(uint16_t space, uint64_t offset, int width, uint32_t value,
                         bool &resetRequested)
{
    resetRequested = false;
    if (const int32_t status = checkAddress(space, offset, width); status != VI_SUCCESS)
        return status;
    Register *reg = find(space, offset);
    if (!reg)
        return VI_ERROR_BERR;
    if ((width == 16 && !reg->width16) || (width == 32 && !reg->width32))
        return VI_ERROR_NSUP_WIDTH;
    if (!reg->writable)
        return VI_SUCCESS; // the identification registers ignore writes
    if (space == VI_A16_SPACE && offset == 0x04) {
        // Only a 0 to 1 change of bit 0 requests a reset, so the old value must be examined before
        // the next line replaces it. Writing 0x8001 twice requests one reset.
        resetRequested = (value & 1u) != 0 && (reg->value & 1u) == 0;
        reg->value = value & kControlWritable;
        return VI_SUCCESS;
    }
    reg->value = value & reg->bits;
    return VI_SUCCESS;
}

void Registers::reset()
{
    // The control register and the one at 0x06 survive. Were bit 0 cleared here, writing it again
    // as 1 would count as a new reset request.
    for (Register &reg : registers_)
        if (reg.writable && !(reg.space == VI_A16_SPACE && reg.offset <= 0x06))
            reg.value = 0;
}

Module::Module(Personality personality_, Cabling cabling_, uint16_t idRegister, uint16_t deviceType)
    : personality(personality_), cabling(cabling_), registers(idRegister, deviceType)
{
    // The flash starts out holding the code of the module's own personality, with no mismatch.
    flash.image = personality_;
}

// Personality, cabling, flash and the three RAMs are not touched.
void Module::resetSettings()
{
    universal = UniversalState{};
    video = VideoSettings{};
    handler = HandlerConfig{};
    outputHandler = nullptr;
    receptionHandler = nullptr;
    outputHandlerMask = 0;
    receptionHandlerMask = 0;
    registers.reset();
    run.reset(run.environment.undrivenHigh);
    frames.reset();
}

} // namespace sim

/*
 * Describes every register as one RegisterField: its control, its write button, and the address,
 * widths and limits for access. Compact tables are expanded once into a single list of 78 rows: 11
 * interface registers, 32 for each of two controllers and 3 for load and power. Control and button
 * numbers are the first id of a group plus the row's place, so those ids must run consecutively in
 * table order.
 */
#include "registers/register_map.h"

#include <vector>

#include "core/kru_uir.h"
#include "platform/visa.h"

namespace {

constexpr uint32_t ALL = 0xFFFFFFFFu;
constexpr uint32_t NOT_READ = 0; // a read mask of 0: the refresh skips the register

// The offset is relative to an address space that the table does not name: buildFields puts
// kInterface in A16 and kLoadPower in A24.
struct InterfaceRegister {
    const char *name;
    uint32_t offset;
    uint32_t readMask;
    uint32_t fieldMax;
};

// Offsets 0x00..0x06 are the VXIbus configuration registers (identification, device type,
// status/control, A24 offset); the rest are the module's own. The first two are only read.
constexpr InterfaceRegister kInterface[] = {
    {"Rgla", 0x00, 0xFFFF, 0xFFFF},     {"Rgmod", 0x02, 0xFFFF, 0xFFFF},
    {"RgS", 0x04, 0xFFFF, 0xFFFF},      {"RgSm", 0x06, 0xFFFF, 0xFFFF},
    {"RgE", 0x08, 0x000F, 0xF},         {"RgTTL1", 0x0A, 0x00FF, 0xFF},
    {"RgTTL2", 0x0C, 0x0FFF, 0xFFF},    {"RgTTL3", 0x0E, 0x0FFF, 0xFFF},
    {"RgPr_E", 0x20, NOT_READ, 0x1F},   {"RgD_E", 0x22, NOT_READ, 0xFF},
    {"RgZagr", 0x24, NOT_READ, 0xFFFF},
};

// Registers 1..32 of the two controllers of the logic signals: read mask and field maximum.
struct ControllerRegister {
    // Kept apart from the maximum because a register can be writable without being read: registers
    // 13 to 16 of kRegistration have the mask NOT_READ, yet their fields take all 32 bits.
    uint32_t readMask;
    uint32_t fieldMax;
};
// The position is the register's number, with entry 0 being register 1. Inserting or moving an
// entry shifts the name, offset and button of those that follow.
constexpr ControllerRegister kRegistration[32] = {
    {0x1FFFFF, 0x1FFFFF}, {0x1, 0x1},         {0x1FFFF, 0x1FFFF}, {0x7, 0x7},
    {0xFFFFFF, 0xFFFFFF}, {ALL, ALL},         {0x1, 0x1},         {0x3FF, 0x3FF},
    {0x1, 0x1},           {0x3FF, 0x3FF},     {0xFFFF, 0x1},      {0xFFFF, ALL},
    {NOT_READ, ALL},      {NOT_READ, ALL},    {NOT_READ, ALL},    {NOT_READ, ALL},
    {ALL, ALL},           {ALL, ALL},         {ALL, ALL},         {ALL, ALL},
    {ALL, ALL},           {ALL, ALL},         {ALL, ALL},         {0xFFFF, ALL},
    {ALL, ALL},           {ALL, ALL},         {NOT_READ, 0x3FF},  {0x3FFF, 0x3FFF},
    {0xFFFF, 0xFFFF},     {0x7FFF, 0x7FFFFF}, {ALL, ALL},         {ALL, ALL},
};
constexpr ControllerRegister kForming[32] = {
    {0x1FFFFF, 0x1FFFFF}, {0x1, 0x1},           {0x1FFFF, 0x1FFFF},   {0x7, 0x7},
    {0xFFFFFF, 0xFFFFFF}, {ALL, ALL},           {0x1, 0x1},           {0x3FF, 0x3FF},
    {0x1, 0x1},           {0x3FF, 0x3FF},       {0x1, 0x1},           {0x3FF, 0x3FF},
    {0x3FFFFF, 0x3FFFFF}, {0xFFFF, 0xFFFF},     {0x7FFFFF, 0x7FFFFF}, {ALL, ALL},
    {NOT_READ, ALL},      {NOT_READ, ALL},      {NOT_READ, ALL},      {NOT_READ, ALL},
    {NOT_READ, 0xF},      {ALL, ALL},           {ALL, ALL},           {ALL, ALL},
    {ALL, ALL},           {ALL, ALL},           {0x3FF, 0x3FF},       {0x3FFFFF, 0x3FFFFF},
    {0xFFFF, 0xFFFF},     {0x7FFFFF, 0x7FFFFF}, {ALL, ALL},           {ALL, ALL},
};

// The load and power controller's registers: read 16 bits wide, and written so too, which
// its register map accepts and which holds every value its fields take.
constexpr InterfaceRegister kLoadPower[] = {
    {"Rg2_KZ", 0x102, 0xFFFF, 0xFFFF},
    {"Rg3_KZ", 0x104, 0x3FF, 0x3FF},
    {"Rg4_KZ", 0x106, 0x3FF, 0x3FF},
};

std::vector<RegisterField> buildFields()
{
    std::vector<RegisterField> fields;
    int place = 0;
    for (const InterfaceRegister &r : kInterface) {
        RegisterField f;
        f.name = r.name;
        f.field = PR_Rgla + place;
        // RgS (the third) and the ones after it have the buttons W_1..W_9.
        if (place >= 2) {
            // Place 2 gives PR_W_1 and "W_1", place 10 gives PR_W_1 + 8 and "W_9".
            f.writeButton = PR_W_1 + place - 2;
            f.buttonName = "W_" + std::to_string(place - 1);
        }
        f.group = RegisterGroup::Interface;
        // Increments last, since the field and button numbers above use the same place.
        f.place = place++;
        f.space = VI_A16_SPACE;
        f.offset = r.offset;
        // Width 0 goes with mask 0, marking a register that is not read; writing stays possible at
        // 16 bits.
        f.readWidth = r.readMask == NOT_READ ? 0 : 16;
        f.readMask = r.readMask;
        f.fieldMax = r.fieldMax;
        f.writeWidth = 16;
        fields.push_back(f);
    }
    struct Controller {
        const ControllerRegister *registers;
        RegisterGroup group;
        const char *suffix;
        const char *buttonPrefix;
        int firstField, firstButton;
        uint32_t base;
    };
    const Controller controllers[] = {
        {kRegistration, RegisterGroup::Registration, "_KR", "R_", PR_Rg1_KR, PR_R_1, 0x400},
        {kForming, RegisterGroup::Forming, "_KF", "RR_", PR_Rg1_KF, PR_RR_1, 0x200},
    };
    for (const Controller &c : controllers)
        for (int n = 1; n <= 32; ++n) {
            const ControllerRegister &r = c.registers[n - 1];
            RegisterField f;
            f.name = "Rg" + std::to_string(n) + c.suffix;
            f.field = c.firstField + n - 1;
            f.buttonName = c.buttonPrefix + std::to_string(n);
            f.writeButton = c.firstButton + n - 1;
            f.group = c.group;
            f.place = n - 1;
            f.space = VI_A24_SPACE;
            // Registers are 4 bytes apart: with base 0x400, register 1 is at 0x400 and register 32
            // at 0x47C. The other controller covers 0x200 to 0x27C.
            f.offset = c.base + 4u * static_cast<uint32_t>(n - 1);
            f.readWidth = r.readMask == NOT_READ ? 0 : 32;
            f.readMask = r.readMask;
            f.fieldMax = r.fieldMax;
            f.writeWidth = 32;
            fields.push_back(f);
        }
    place = 0;
    for (const InterfaceRegister &r : kLoadPower) {
        RegisterField f;
        f.name = r.name;
        f.field = PR_Rg2_KZ + place;
        // Button numbers start at 1 while register names start at 2, so Rg2_KZ goes with RRR_1 and
        // Rg4_KZ with RRR_3.
        f.buttonName = "RRR_" + std::to_string(place + 1);
        f.writeButton = PR_RRR_1 + place;
        f.group = RegisterGroup::LoadPower;
        f.place = place++;
        f.space = VI_A24_SPACE;
        f.offset = r.offset;
        f.readWidth = 16;
        f.readMask = r.readMask;
        f.fieldMax = r.fieldMax;
        f.writeWidth = 16;
        fields.push_back(f);
    }
    return fields;
}

} // namespace

std::span<const RegisterField> registerFields()
{
    // Built on the first call and kept until the program ends, so spans and row pointers handed
    // out stay valid. C++ makes this initialization happen once even with several threads.
    static const std::vector<RegisterField> fields = buildFields();
    return fields;
}

const RegisterField *registerOfButton(int control)
{
    // The test against 0 keeps a control number of 0 from matching a row without a button. The
    // result points into the shared list and must not be freed; it is null when no row has that
    // button.
    for (const RegisterField &r : registerFields())
        if (r.writeButton != 0 && r.writeButton == control)
            return &r;
    return nullptr;
}

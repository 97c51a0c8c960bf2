// The module's registers as the register panel PR shows them: one entry per field, with the
// address the field's register has, how the refresh reads it and how its button writes it.
// The panel's resource is built from this table and the panel's callbacks walk it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

enum class RegisterGroup {
    Interface,    // the interface part, A16
    Registration, // the registration controller of the logic signals, A24
    Forming,      // the forming controller of the logic signals, A24
    LoadPower,    // the load and power controller, A24
};

struct RegisterField {
    std::string name;       // the field's constant name on PR and its label ("Rg5_KR")
    int field = 0;          // PR control of the field
    std::string buttonName; // the write button's constant name; empty: none
    int writeButton = 0;    // PR control of the write button; 0: none
    RegisterGroup group = RegisterGroup::Interface;
    int place = 0;         // 0-based position of the field within its group on the panel
    uint16_t space = 0;    // VI_A16_SPACE or VI_A24_SPACE
    uint32_t offset = 0;   // within the module's area of that space
    int readWidth = 0;     // 16 or 32 bits; 0: the refresh does not read the register
    uint32_t readMask = 0; // what the field shows of the value read
    uint32_t fieldMax = 0; // the largest value the operator enters
    int writeWidth = 0;    // 16 or 32 bits
};

// Every field of PR, in the order the refresh reads them.
std::span<const RegisterField> registerFields();
// The field whose write button is control, or nullptr.
const RegisterField *registerOfButton(int control);

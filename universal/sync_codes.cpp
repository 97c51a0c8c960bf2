/*
 * Keeps the start and stop codes and masks of both directions in step between the shared arrays
 * syncCode and syncMask, the tables of the code panels and the module. Slot 2 * direction + kind
 * selects both the array row and the panel. An edit changes the array first; ApplySyncCode then
 * shows the edited part, packs the slot's code and mask into 32-bit words, sends them and reads
 * back that kind for both directions. A successful readback refills arrays and tables from the
 * words received, so the edited bits are replaced by them.
 */
#include "universal/sync_codes.h"

#include <array>
#include <cstdint>
#include <string>

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "datafiles/channel_data.h"
#include "platform/driver.h"
#include "platform/ui.h"
#include "universal/universal_state.h"

namespace {

using Bits = std::int16_t[SYNC_BITS];

// Bit 63 - i of a bit table stands in column i + i / 4 + 1.
int bitColumn(int i)
{
    // The term i / 4 skips one spacer per four bits: i = 4 (bit 59) lands in column 6, and i = 63
    // (bit 0) in column 79.
    return i + i / 4 + 1;
}

// The bit of a bit-table column: -1 for the spacers after every fourth bit and for the
// spare cell.
int bitOfColumn(int column)
{
    if (column < 1 || column >= SYNC_SPARE_COLUMN || column % 5 == 0)
        return -1;
    // Inverse of bitColumn: column 1 gives 64 + 0 - 1 = 63, column 6 gives 64 + 1 - 6 = 59, column
    // 79 gives 64 + 15 - 79 = 0.
    return 64 + column / 5 - column;
}

// The digit of a digit-table column: column 2 j + 1 holds digit 15 - j; -1 for the others.
int digitOfColumn(int column)
{
    if (column < 1 || column > 31 || column % 2 == 0)
        return -1;
    return 15 - (column - 1) / 2;
}

void showBits(int panel, int table, const Bits &bits)
{
    for (int i = 0; i < SYNC_BITS; ++i)
        ui::setCellInt(panel, table, bitColumn(i), 1, bits[63 - i]);
}

void showDigits(int panel, int table, const Bits &bits)
{
    static const char *hex = "0123456789ABCDEF";
    for (int j = 0; j < 16; ++j) {
        // Column 1 (j = 0) starts at base 60, so bits 63 to 60 of 1, 0, 1, 1 add up to 8 + 2 + 1 =
        // 11 and show as B.
        const int base = 4 * (15 - j);
        const int digit = 8 * bits[base + 3] + 4 * bits[base + 2] + 2 * bits[base + 1] + bits[base];
        ui::setCellText(panel, table, 2 * j + 1, 1, std::string(1, hex[digit & 0xF]));
    }
}

void showCellBackgrounds(int panel, const Bits &mask)
{
    for (int i = 0; i < SYNC_BITS; ++i)
        ui::setCellColours(panel, EKR_TABLE_1, bitColumn(i), 1, COLOUR_BLACK,
                           mask[63 - i] != 0 ? SYNC_CELL_MASKED : SYNC_CELL_IGNORED);
}

void showPart(int slot, int part)
{
    const int panel = panelEKR[slot];
    if (part == SYNC_PART_CODE) {
        showBits(panel, EKR_TABLE_1, syncCode[slot]);
        showDigits(panel, EKR_TABLE_2, syncCode[slot]);
    } else {
        showBits(panel, EKR_TABLE_3, syncMask[slot]);
        showDigits(panel, EKR_TABLE_4, syncMask[slot]);
        // The mask colours the cells of the code table, so a changed mask must repaint TABLE_1 as
        // well as its own tables.
        showCellBackgrounds(panel, syncMask[slot]);
    }
}

// Bit k goes to word k / 32 at position k % 32, so bit 35 is bit 3 of the second word. Any
// non-zero element counts as 1.
std::array<std::uint32_t, 2> pack(const Bits &bits)
{
    std::array<std::uint32_t, 2> words{0, 0};
    for (int k = 0; k < SYNC_BITS; ++k)
        if (bits[k] != 0)
            words[k / 32] |= 1u << (k % 32);
    return words;
}

void unpack(const std::uint32_t (&words)[2], Bits &bits)
{
    for (int k = 0; k < SYNC_BITS; ++k)
        bits[k] = static_cast<std::int16_t>((words[k / 32] >> (k % 32)) & 1u);
}

// Where the operator edits a slot: TABLE_1/TABLE_2 the code, TABLE_3/TABLE_4 the mask.
int partOfTable(int control)
{
    return control == EKR_TABLE_1 || control == EKR_TABLE_2 ? SYNC_PART_CODE : SYNC_PART_MASK;
}

// Returns a reference into the shared arrays, so callers edit the slot in place before
// ApplySyncCode sends it.
Bits &bitsOf(int slot, int part)
{
    return part == SYNC_PART_CODE ? syncCode[slot] : syncMask[slot];
}

void fillPattern(Bits &bits, std::uint64_t pattern)
{
    for (int k = 0; k < SYNC_BITS; ++k)
        bits[k] = static_cast<std::int16_t>((pattern >> k) & 1u);
}

// A pattern button: the code button gives codePattern, the mask button maskPattern.
int applyPattern(int panel, int control, int event, int codeButton, std::uint64_t codePattern,
                 std::uint64_t maskPattern)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int slot = slotOfPanel(panel);
    if (slot < 0)
        return 0;
    const int part = control == codeButton ? SYNC_PART_CODE : SYNC_PART_MASK;
    fillPattern(bitsOf(slot, part), part == SYNC_PART_CODE ? codePattern : maskPattern);
    ApplySyncCode(slot, part);
    return 0;
}

constexpr std::uint64_t ALL_ONES = 0xFFFFFFFFFFFFFFFFull;
constexpr std::uint64_t EVEN_BITS = 0x5555555555555555ull;
constexpr std::uint64_t ODD_BITS = 0xAAAAAAAAAAAAAAAAull;

} // namespace

// During the first screen's build this is reached before the code panels are loaded;
// FinishUniversalPanels calls it again for each slot once they are.
void ShowSyncCodes(int slot)
{
    showPart(slot, SYNC_PART_CODE);
    showPart(slot, SYNC_PART_MASK);
}

int ApplySyncCode(int slot, int part)
{
    showPart(slot, part);
    // Code and mask go out in one driver call, so both are packed even when only one part was
    // edited. If the send fails, the arrays and the table keep the edit.
    const std::array<std::uint32_t, 2> code = pack(syncCode[slot]);
    const std::array<std::uint32_t, 2> mask = pack(syncMask[slot]);
    const int direction = slot / 2;
    if (slot % 2 == SYNC_KIND_START) {
        if (sendToModule(krudrv_config_trigger, sharedSettingCode(direction), code.data(),
                         mask.data()) != 0)
            return -1;
        return ReadBackSyncCodes(SYNC_KIND_START);
    }
    if (sendToModule(krudrv_config_stop, directionCode(direction), code.data(), mask.data()) != 0)
        return -1;
    return ReadBackSyncCodes(SYNC_KIND_STOP);
}

void ApplyZeroSyncCodes(std::int16_t maskBit)
{
    // Each slot must be filled just before it is applied. Applying slot 0 also reads back slot 2,
    // the other direction's start code, so filling all slots beforehand would let that readback
    // overwrite values not yet sent.
    for (int slot = 0; slot < SYNC_SLOTS; ++slot) {
        for (int bit = 0; bit < SYNC_BITS; ++bit) {
            syncCode[slot][bit] = 0;
            syncMask[slot][bit] = maskBit;
        }
        ApplySyncCode(slot, SYNC_PART_CODE);
        ApplySyncCode(slot, SYNC_PART_MASK);
    }
}

int ReadBackSyncCodes(int kind)
{
    for (int d = 0; d < 2; ++d) {
        const int slot = 2 * d + kind;
        std::uint32_t code[2] = {0, 0};
        std::uint32_t mask[2] = {0, 0};
        const int result = kind == SYNC_KIND_START
                               ? sendToModule(krudrv_config_trigger_Q, directionCode(d), code, mask)
                               : sendToModule(krudrv_config_stop_Q, directionCode(d), code, mask);
        // The arrays are touched only after a successful query. A failure for direction 1 leaves
        // its bits as they were, while direction 0 has already been refreshed.
        if (result != 0)
            return -1;
        unpack(code, syncCode[slot]);
        unpack(mask, syncMask[slot]);
        ShowSyncCodes(slot);
    }
    return 0;
}

int CollbackSinchrZap(int panel, int control, int event, void *, int, int)
{
    const int slot = slotOfPanel(panel);
    if (slot < 0)
        return 0;
    if (event == EVENT_COMMIT) {
        // A value typed into a bit cell is not an edit: the cell shows the bit again.
        ShowSyncCodes(slot);
        return 0;
    }
    if (event != EVENT_ACTIVE_CELL_CHANGE)
        return 0;
    int column = 0, row = 0;
    ui::activeCell(panel, control, &column, &row);
    const int bit = bitOfColumn(column);
    // Spacers and the spare cell give -1, so landing there, as the move at the end of this
    // callback does, toggles nothing.
    if (bit >= 0) {
        const int value = ui::cellInt(panel, control, column, 1) == 0 ? 1 : 0;
        ui::setCellInt(panel, control, column, 1, value);
        const int part = partOfTable(control);
        bitsOf(slot, part)[bit] = static_cast<std::int16_t>(value);
        ApplySyncCode(slot, part);
    }
    // The next click on the same bit is again a change of the active cell.
    ui::setActiveCell(panel, control, SYNC_SPARE_COLUMN, 1);
    return 0;
}

int CollbakVvodKod(int panel, int control, int event, void *, int, int eventData2)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int slot = slotOfPanel(panel);
    if (slot < 0)
        return 0;
    // The commit names the edited cell (the active cell has already moved right of it).
    const int column = eventData2;
    const int digit = digitOfColumn(column);
    const std::string text = ui::cellText(panel, control, column, 1);
    int value = -1;
    if (text.size() == 1) {
        const char ch = text[0];
        if (ch >= '0' && ch <= '9')
            value = ch - '0';
        else if (ch >= 'A' && ch <= 'F')
            value = ch - 'A' + 10;
        else if (ch >= 'a' && ch <= 'f')
            value = ch - 'a' + 10;
    }
    if (digit < 0 || value < 0) {
        // Not a hexadecimal digit in a digit column: the table shows the slot again.
        ShowSyncCodes(slot);
        return 0;
    }
    const int part = partOfTable(control);
    // Digit d covers bits 4 * d to 4 * d + 3, lowest first: B typed in column 3 is digit 14, so
    // bits 56 to 59 become 1, 1, 0, 1.
    Bits &bits = bitsOf(slot, part);
    for (int i = 0; i < 4; ++i)
        bits[4 * digit + i] = static_cast<std::int16_t>((value >> i) & 1);
    ApplySyncCode(slot, part);
    return 0;
}

int CollbakKod11(int panel, int control, int event, void *, int, int)
{
    return applyPattern(panel, control, event, EKR_COMMANDBUTTON_1, ALL_ONES, ALL_ONES);
}

int CollbakKod00(int panel, int control, int event, void *, int, int)
{
    // Code and mask patterns differ here: the mask gets 1, not 0, which leaves bit 0 as the one
    // bit compared.
    return applyPattern(panel, control, event, EKR_COMMANDBUTTON_2, 0, 1);
}

int CollbakKod10(int panel, int control, int event, void *, int, int)
{
    return applyPattern(panel, control, event, EKR_COMMANDBUTTON_3, EVEN_BITS, EVEN_BITS);
}

int CollbakKod01(int panel, int control, int event, void *, int, int)
{
    return applyPattern(panel, control, event, EKR_COMMANDBUTTON_4, ODD_BITS, ODD_BITS);
}

int ZapuskrCollback(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int d = directionOfPanel(panel);
    const int slot = 2 * d + (control == OSN_KodOstanova ? SYNC_KIND_STOP : SYNC_KIND_START);
    // The code panels may still be unloaded after the first screen; the press then does nothing.
    if (panelEKR[slot] > 0)
        ui::displayPanel(panelEKR[slot]);
    return 0;
}

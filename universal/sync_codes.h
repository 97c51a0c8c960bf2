// The start and stop codes and masks of both directions on the four code panels EKR.
#pragma once

#include <cstdint>

constexpr int SYNC_PART_CODE = 0;
constexpr int SYNC_PART_MASK = 1;
constexpr int SYNC_KIND_START = 0;
constexpr int SYNC_KIND_STOP = 1;

// Table layout: bit 63 - i of a bit table is in column i + i / 4 + 1 (four bits, then a
// spacer; column 81 is a spare cell); digit 15 - j of a digit table is in column 2 j + 1.
constexpr int SYNC_BIT_COLUMNS = 81;
constexpr int SYNC_SPARE_COLUMN = 81;
constexpr int SYNC_DIGIT_COLUMNS = 33;
constexpr int SYNC_CELL_MASKED = 0xFFFFFF; // mask bit 1: compared
constexpr int SYNC_CELL_IGNORED = 0xAAAAAA;

// Shows one part (code or mask) of slot s on its panel, sends the slot's code and mask and
// reads back all codes of the same kind. Returns 0, or -1 after a reported driver failure.
int ApplySyncCode(int slot, int part);
// Code zero with every mask bit maskBit in each slot, applied part by part as ApplySyncCode
// does (the code, then the mask); a failure is reported and the next part still applied.
void ApplyZeroSyncCodes(std::int16_t maskBit);
// Reads back the start (kind 0) or stop (kind 1) codes of both directions and shows them.
// Returns 0, or -1 after a reported failure.
int ReadBackSyncCodes(int kind);
// Shows syncCode and syncMask of slot s on panelEKR[s], without sending.
void ShowSyncCodes(int slot);

// TABLE_1 and TABLE_3 (active-cell change): toggles the clicked bit.
int CollbackSinchrZap(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2);
// TABLE_2 and TABLE_4 (commit): a hexadecimal digit.
int CollbakVvodKod(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
// The pattern buttons "1111....", "0000....", "1010....", "0101...." of the code and
// "1111....", "....0001", "1010....", "0101...." of the mask (commit).
int CollbakKod11(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);
int CollbakKod00(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);
int CollbakKod10(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);
int CollbakKod01(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);
// KodZapuska and KodOstanova of both work panels (commit): shows the slot's code panel.
int ZapuskrCollback(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);

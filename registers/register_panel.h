// The register panel PR: reads and writes the module's registers directly through VISA,
// past the driver, with the instrument handle as the module's VISA session.
#pragma once

// A field whose register the last refresh did not read shows its value in this colour; it
// takes the normal colour again when a refresh reads it.
constexpr int REGISTER_NOT_CURRENT_COLOUR = 0xA0A0A0;
constexpr int REGISTER_CURRENT_COLOUR = 0x000000;

// Shows PR as it is: the values of the last refresh (nothing is read on opening).
void OpenRegisterPanel();

// "Считать состояния регистров": reads every readable register into its field, in the order
// of the register map. Returns 0, or the negative VISA status that ended the refresh.
int CollbakRegister(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
// W_1..W_9: writes the field of the button to its interface-part register (A16, 16 bits).
int CollbakRegisterSave1(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);
// Every writable field: what the operator enters is cut to the field's maximum (a value read
// wider than that is shown as read until the operator changes it).
int CollbakRegisterField(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);
// R_n, RR_n, RRR_n: writes the field of the button to its controller register (A24).
int CollbakRegisterSave(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2);

// Module search, selection and session, and the commands that end the program.
#pragma once

#include <cstdint>

struct ModuleRecord {
    char resourceName[32]; // VISA resource name, at most 31 characters
    uint16_t modelCode;    // VXI model code, low 12 bits
    int16_t interfaceNumber;
    uint16_t mainframeLA;    // "КрЛА"
    uint16_t logicalAddress; // "ЛА"
    uint16_t slot;
};

constexpr int MODULE_TABLE_SIZE = 256;
constexpr uint16_t KRU_MODEL_CODE = 360;

extern ModuleRecord moduleTable[MODULE_TABLE_SIZE];
extern uint32_t RM;                // VISA default resource manager, open for the whole run
extern char moduleDesignation[64]; // names the open module in video-mode messages
extern int markedLine;             // index + 1 of the marked line of the SI list

int FindVISAinstruments();
int ListModules();
int OpenSelectedModule();
// Asks the open module for its personality into programMode; a failed query is reported and
// leaves the program mode as it was (false).
bool QueryModuleType();
// Asks the open module for its personality and enters it (true). A failed query is reported
// once and the personality is unknown: the session ends and SI is shown for another choice
// (false); after a bus error demo mode's universal panels are built instead (true).
bool EnterModulePersonality();
// Shows and builds the panels of the current program mode (0 universal, 1 video output).
void EnterProgramMode();
// Ends the session, ends the user interface and sets the quit flag.
void QuitProgram();

int SI_ok(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int CollbakcSI(int panel, int control, int event, void *callbackData, int eventData1,
               int eventData2);
int CloseCallback(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);
int CloseCallbackVR(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
// Hides the panel that holds the button ("Закрыть").
int ClosePanel(int panel, int control, int event, void *callbackData, int eventData1,
               int eventData2);
int OpenPanelReg(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);

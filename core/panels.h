// Handles of the panels that start-up loads, named after their resource constants. Pairs
// are indexed by direction (0 registration, 1 forming).
#pragma once

extern int panelMP, panelSI, panelABOUT, panelPR, panelHINT, panelMS, panelFF, panelCREATE;
extern int panelCREATE2[2]; // folder choosers of frame output [0] and frame reception [1]
extern int panelVR, soo, panelNF, panelPRM, panelWYD, panelSOO2[2], panelIMAGES;
extern int panelDAN[2], panelWW[2], panelWWW[2], panelRED[2], panelSRAVN[2], panelDanFF[2];
extern int panelTD[2]; // timing diagrams

// Panels of the universal-mode build (OpenUniversalMode, BuildUniversalPanels); 0 until
// that build has loaded them.
extern int panelOSN[2];         // work panels inside MP
extern int panelEKR[4];         // synchronisation codes, by slot 2 * direction + (0 start, 1 stop)
extern int panelM[2];           // bit grids inside DAN
extern int panelPTB[2];         // hosts of the module RAM toolbars inside DAN
extern int toolbarDAN[2];       // the module RAM toolbars
extern int panelDM2, panelDM16; // data-and-mask popups, one for both directions
// The control copies in toolbar placeholders (start-up places them), each known by its host
// panel and its id.
struct PlacedControl {
    int panel;
    int control;
};
extern PlacedControl createModeRing; // "Режим" of the CREATE toolbar (copy of RING1)
extern PlacedControl createTypeRing; // "Тип" (copy of RING2)
extern PlacedControl prmFirstFrame; // "Номер первого кадра" of the PRM toolbar (NumKADR)
extern PlacedControl prmFrameCount; // "Количество читаемых кадров" (KolKADR)

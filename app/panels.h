// Handles of the panels that start-up loads, named after their resource constants. Pairs
// are indexed by direction (0 registration, 1 forming).
#pragma once

extern int panelMP, panelSI, panelABOUT, panelPR, panelHINT, panelMS, panelFF, panelCREATE;
extern int panelCREATE2[2]; // folder choosers of frame output [0] and frame reception [1]
extern int panelVR, soo, panelNF, panelPRM, panelWYD, panelSOO2[2], panelIMAGES;
extern int panelDAN[2], panelWW[2], panelWWW[2], panelRED[2], panelSRAVN[2], panelDanFF[2];

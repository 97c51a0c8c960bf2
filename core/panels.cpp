/*
 * Gives the program-wide panel handles and placed controls their single storage. All start at
 * zero, which stands for a panel not loaded yet, so code that may run early has to check for it.
 */
#include "core/panels.h"

int panelMP = 0, panelSI = 0, panelABOUT = 0, panelPR = 0, panelHINT = 0, panelMS = 0;
int panelFF = 0, panelCREATE = 0, panelCREATE2[2] = {0, 0}, panelVR = 0, soo = 0, panelNF = 0;
int panelPRM = 0, panelWYD = 0, panelSOO2[2] = {0, 0}, panelIMAGES = 0;
int panelDAN[2] = {0, 0}, panelWW[2] = {0, 0}, panelWWW[2] = {0, 0}, panelRED[2] = {0, 0};
int panelSRAVN[2] = {0, 0}, panelDanFF[2] = {0, 0};
int panelTD[2] = {0, 0};
int panelOSN[2] = {0, 0}, panelEKR[4] = {0, 0, 0, 0}, panelM[2] = {0, 0}, panelPTB[2] = {0, 0};
int toolbarDAN[2] = {0, 0}, panelDM2 = 0, panelDM16 = 0;
PlacedControl createModeRing{0, 0}, createTypeRing{0, 0}, prmFirstFrame{0, 0}, prmFrameCount{0, 0};

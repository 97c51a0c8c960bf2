// The reception settings that entering frame reception sends: frequency and frame count.
#pragma once

extern int receptionFrameCount; // frames to receive, from PRM KADR

int CollbakFregPRM(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
int CollbakKolKadrPRM(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2);
// Sends the reception frequency as PRM FREG shows it.
void SendReceptionFrequency();

// The work panels' controls that set how a direction runs: generator, start and stop
// sources, exchange mode, output levels and pre-history; and MP's input terminations and the
// external-generator switch F. Each commits its setting's row (universal/settings.h).
#pragma once

int GeneratorCollback(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2);
int SoursTriggerCollback(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);
int SoursStopCollback(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2);
int RejimObmenaCallback(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2);
int UroveniCollback(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
int PredCollback(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);
int Collback50(int panel, int control, int event, void *callbackData, int eventData1,
               int eventData2);
int CollbackF(int panel, int control, int event, void *callbackData, int eventData1,
              int eventData2);

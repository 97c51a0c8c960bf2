// The system's callbacks that the resource tables name. They are defined by the layers
// that own their panels; a callback is declared here when its control is bound in a table.
#pragma once

#include "platform/ui_resources.h"

// Instrument selection and session.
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

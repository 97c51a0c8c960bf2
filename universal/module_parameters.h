// MP's module-wide controls: the synchronisation mode, "Прерывание" (the driver's event
// handler, also on VR in video mode) and "Параметры модуля".
#pragma once

// The module-wide settings as the module reports them, each query returning 0, or -1 after a
// reported failure.
// The synchronisation mode, shown on MP's ring with its layout.
int readBackSyncMode();
// Whether an event handler is installed (MP's EVENT ring is left as the operator set it).
int readBackHandler();
// MP's input terminations; an unknown report leaves the switches as they are.
int readBackInputs();
// The three in this order; the first failure ends the queries.
int readBackModuleSettings();

int RejimSinchronizCallback(int panel, int control, int event, void *callbackData, int eventData1,
                            int eventData2);
int EventCallback(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);
int ParamModCallback(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);

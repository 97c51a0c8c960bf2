// MP's module-wide controls: the synchronisation mode, "Прерывание" (the driver's event
// handler, also on VR in video mode) and "Параметры модуля".
#pragma once

int RejimSinchronizCallback(int panel, int control, int event, void *callbackData, int eventData1,
                            int eventData2);
int EventCallback(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);
int ParamModCallback(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);

// The module's tests on both main panels: the cabled "ОК отключен" checks and the driver's
// self-test.
#pragma once

// MP TEST (value changed): checks 1 and 2 of "ОК отключен" in universal mode.
int TestCallback(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);
// VR TEST (value changed): checks 3 and 4 in video mode.
int TestCallbackWYD(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
// MP SELFTEST and VR SELFTEST (value changed): the driver's self-test. Also run by the menu.
int SelftestCallback(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);

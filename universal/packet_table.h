// The packet table of each direction on its work panel.
#pragma once

extern int editRow, editColumn; // TABLE cell that had the focus at the last key press

// Takes the packet count from KolPaket of direction d, fits the table and the range
// controls to it, recounts and, when send is non-zero, sends the table. Returns the last
// stored driver status (0 or more), or -1 after a reported failure.
int ApplyPacketCount(int direction, int send);
// Fits TABLE of direction d to packetCount rows and fills them from the packet table.
void ShowPacketTable(int direction);
// The reasons a data window is closed, told in the message list.
constexpr const char *CLOSED_PACKET_TABLE = "изменена таблица пакетов";
constexpr const char *CLOSED_MASK_SWITCH = "изменён режим маски формирования";
constexpr const char *CLOSED_CONFIGURATION = "загружена конфигурация";
// Hides direction d's data panel so that it recounts when opened again; with popups also
// the hint panel and the data-and-mask popups. When it was open, a line of the message list
// says so with the reason.
void CloseDataPanel(int direction, bool popups, const char *reason);

// KolPaket (value changed).
int CollbackPaket(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);
// The two "Задать" buttons COMMANDBUTTON_6 (periods) and COMMANDBUTTON_7 (cycles) (commit).
int NumPeriodCallback(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2);
// TABLE (key press and commit).
int NumPeriod2Callback(int panel, int control, int event, void *callbackData, int eventData1,
                       int eventData2);

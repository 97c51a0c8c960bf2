// The comparison panel's fail log and delay search: "Найти задержку" finds the delay of the
// device between forming and registration over the comparison's range and pairs and puts it
// into "Задержка"; "Журнал отказов..." writes the fail log at that delay with the panel's
// options. Both are told as lines of the operator message list.
#pragma once

int CollbakFindDelay(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);
int CollbakFailLog(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);

constexpr const char *FAIL_LOG_TITLE = "Журнал отказов";
constexpr const char *FAIL_LOG_PATTERN = "*.json";
constexpr const char *PROGRESS_FAIL_LOG = "Идёт запись журнала...";
constexpr const char *PROGRESS_DELAY = "Идёт поиск задержки...";
// The operator message lines, in the list's style (seven spaces).
constexpr const char *FAIL_LOG_WRITTEN =
    "       Журнал отказов записан в %s: %s, отказов: %lld, задержка: %d";
constexpr const char *DELAY_FOUND_LINE =
    "       Найдена задержка: %d (отказов: %lld из %lld сравнённых битов)";
// The panel's line under the search.
constexpr const char *DELAY_FOUND_TEXT = "Задержка %d: отказов %lld из %lld битов";
constexpr const char *DELAY_NOTHING_COMPARED = "Нет строк для сравнения";

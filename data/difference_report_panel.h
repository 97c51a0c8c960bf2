// The comparison panel's difference commands: "Отчёт о различиях..." writes every differing
// cell of the comparison's range to a file; "Следующее различие" brings the data panel and
// the open timing diagram of the panel's direction to the next one.
#pragma once

// The comparison's subscription to the image notices (start-up makes it, see
// data/image_views.h): a change of the periods or of the channel set makes the next
// "Следующее различие" start again from the top.
void SubscribeComparison();

int CollbakDiffReport(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2);
int CollbakNextDiff(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);

constexpr const char *REPORT_TITLE = "Отчёт о различиях";
constexpr const char *REPORT_PATTERN = "*.csv";
constexpr const char *PROGRESS_REPORTING = "Идёт запись отчёта...";
// The operator message line of a written report, in the list's style (seven spaces).
constexpr const char *REPORT_WRITTEN = "       Отчёт о различиях записан в %s. Различий: %lld";
constexpr const char *NO_MORE_DIFFERENCES = "Различий больше нет";

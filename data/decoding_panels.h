// The panels of protocol decoding, one of each per data panel: the chooser ("Данные" -
// "Декодирование протоколов...": a decoder, its channels mapped to the 64 channels by the
// strip names, its options, a decoder stacked on it; "Декодировать" with its progress and
// "Отмена") and the annotation table (time, row, text; a click shows that period in the
// timing diagram and the data panel; "Экспорт аннотаций..."). Both follow the decoding's
// results through its listener.
#pragma once

#include <string>

// ---- callbacks ------------------------------------------------------------------------------
void D_ProtocolDecoding(int menuBar, int menuItem, void *callbackData, int panel);
int CollbakDecoderChoice(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);
int CollbakDecoderChannel(int panel, int control, int event, void *callbackData, int eventData1,
                          int eventData2);
int CollbakDecoderChannelMap(int panel, int control, int event, void *callbackData, int eventData1,
                             int eventData2);
int CollbakDecoderStack(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2);
int CollbakDecoderOption(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);
int CollbakDecoderOptionValue(int panel, int control, int event, void *callbackData, int eventData1,
                              int eventData2);
int CollbakDecoderRun(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2);
int CollbakDecoderCancel(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);
int CollbakAnnotationTable(int panel, int control, int event, void *callbackData, int eventData1,
                           int eventData2);
int CollbakAnnotationCell(int panel, int control, int event, void *callbackData, int eventData1,
                          int eventData2);
int CollbakAnnotationExport(int panel, int control, int event, void *callbackData, int eventData1,
                            int eventData2);

// The panels of direction d (0 until first opened).
extern int panelPD[2], panelAN[2];

// Rows of the annotation table at the most; the export writes them all.
constexpr int ANNOTATION_TABLE_ROWS = 5000;

constexpr const char *DECODING_TITLES[2] = {"РЕГИСТРАЦИЯ. Декодирование протоколов",
                                            "ФОРМИРОВАНИЕ. Декодирование протоколов"};
constexpr const char *ANNOTATION_TITLES[2] = {"РЕГИСТРАЦИЯ. Аннотации", "ФОРМИРОВАНИЕ. Аннотации"};
constexpr const char *DECODING_NO_LIST = "Список декодеров недоступен: %s";
constexpr const char *DECODING_NO_CHANNEL = "Не назначен канал «%s» декодера %s";
constexpr const char *DECODING_NO_DECODER = "Не выбран декодер";
constexpr const char *DECODING_NOT_SET = "—";
constexpr const char *DECODING_NO_STACK = "нет";
constexpr const char *ANNOTATION_COUNT = "Аннотаций: %lld";
constexpr const char *ANNOTATION_COUNT_CUT = "Аннотаций: %lld (в таблице первые %d)";
constexpr const char *ANNOTATION_PATTERN = "*.csv;*.json";
constexpr const char *ANNOTATION_EXPORT_TITLE = "Экспорт аннотаций";
constexpr const char *ANNOTATION_WRITTEN = "Аннотации записаны в файл %s: %lld";

// The comparison panel SRAVN of each data panel: forming data against registration data.
#pragma once

#include <vector>

#include "datafiles/compare.h"

// What the comparison panel's commands share: the direction of the panel (registration for
// the registration data panel's SRAVN), the channel pairs (none after telling the operator
// why) and the range ("Все строки": every row of the registration data).
int ComparisonDirection(int panel);
std::vector<ChannelPair> ComparisonPairs();
struct ComparisonRange {
    int start, count;
};
ComparisonRange ComparisonRangeOf(int panel);

// "Все строки": the row count field is dimmed while it is checked.
int CollbakAllAkt(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);
// "Сравнить".
int CollbakDanSravn(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);

constexpr const char *NO_FORMING_CHANNEL = "Не выбран ни один канал в ФОРМИРОВАНИИ";
constexpr const char *NO_REGISTRATION_CHANNEL = "Не выбран ни один канал в РЕГИСТРАЦИИ";
constexpr const char *COMPARE_MISMATCH =
    "Не совпадают данные в строке %d.\n        Формирование:   канал %d,  значение %d\n"
    "        Регистрация:       канал %d,  значение %d";
constexpr const char *COMPARE_EQUAL = "Сравнение данных завершено. Проверяемые данные совпадают";
constexpr const char *COMPARE_DONE = "Сравнение данных завершено.";
constexpr const char *COMPARE_FEWER_REGISTRATION =
    "Включено каналов формирования: %d, регистрации: %d.\nСравниваются только первые %d "
    "каналов формирования.";
constexpr const char *BUTTON_CONTINUE = "Продолжить";
constexpr const char *BUTTON_EXIT = "Выйти";

// The data panel's "Файл" menu: data text files of a direction ("Сохранить", "Открыть"),
// and the main menu's raw file for the forming RAM.
#pragma once

#include <cstddef>

void D_Save(int menuBar, int menuItem, void *callbackData, int panel);
void D_Open(int menuBar, int menuItem, void *callbackData, int panel);
void OZU_Save(int menuBar, int menuItem, void *callbackData, int panel);

// The bytes of a raw RAM file that go to the forming RAM (zero-padded when shorter).
constexpr std::size_t RAW_RAM_BYTES = 800000;
constexpr unsigned RAW_RAM_COUNT = 20000;

constexpr const char *SAVE_TITLE = "Записать в файл";
constexpr const char *OPEN_TITLE = "Читать из файла";
constexpr const char *TEXT_PATTERN = "*.txt";
constexpr const char *CONFIRM_REGISTRATION_LOAD =
    "Вы действительно хотите читать файл в режиме регистрации?";

// What the application's tests share: the bus descriptions of a video module and of a bus
// without one, the bus error's popup, and the driver's text of a status.
#pragma once

#include <cstdint>
#include <string>

#include "platform/driver.h"

namespace kru::testing {

inline constexpr const char *VIDEO_MODULE = "instrument VXI0::24::INSTR slot=4 personality=video\n";
inline constexpr const char *NO_MODULE = "instrument VXI0::0::INSTR slot=0 model=0x0FF\n";
inline constexpr const char *BUS_ERROR_TEXT =
    "Управляющая панель инструмента КРЮ | Ошибка шины данных.\nУправляющая панель далее будет "
    "работать в демо-режиме";

inline std::string driverText(std::int32_t status)
{
    char text[256] = "";
    krudrv_error_message(0, status, text);
    return text;
}

} // namespace kru::testing

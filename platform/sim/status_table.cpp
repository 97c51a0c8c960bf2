/*
 * Pairs the status codes of the driver and VISA headers with their symbolic names and Russian
 * message texts in one constant array, and gives read access to it in two ways. A caller can walk
 * the whole array through a span or look up one code and get a pointer to its entry. Both ways
 * hand out the array itself, not a copy, so nothing has to be freed and no lock or set-up call is
 * needed. Limits quoted in the texts are typed by hand: a changed limit elsewhere, such as the 150
 * of VIDEO_MAX_RECEPTION_FRAMES, needs its text changed here too.
 */
#include "platform/sim/status_table.h"

#include "platform/driver.h"
#include "platform/visa.h"

namespace sim {
namespace {

// Append only: application texts and tests refer to these codes.
constexpr StatusText kStatuses[] = {
    {KRUDRV_SUCCESS, "KRUDRV_SUCCESS", "Операция выполнена успешно"},
    {KRUDRV_ERROR_BUS, "KRUDRV_ERROR_BUS", "Ошибка шины VXI: модуль не отвечает"},
    {KRUDRV_ERROR_RSRC_NFOUND, "KRUDRV_ERROR_RSRC_NFOUND",
     "Ресурс VISA не найден: нет инструмента с таким именем"},
    {KRUDRV_ERROR_NOT_IMPLEMENTED, "KRUDRV_ERROR_NOT_IMPLEMENTED",
     "Функция не реализована данным модулем"},
    {KRUDRV_ERROR_INVALID_HANDLE, "KRUDRV_ERROR_INVALID_HANDLE",
     "Недействительный дескриптор инструмента: сеанс не открыт"},
    {KRUDRV_ERROR_WRONG_MODE, "KRUDRV_ERROR_WRONG_MODE",
     "Функция недоступна в текущем режиме работы модуля"},
    {KRUDRV_ERROR_SELF_TEST, "KRUDRV_ERROR_SELF_TEST", "Самоконтроль модуля не пройден"},
    {KRUDRV_ERROR_TEST_SYNC, "KRUDRV_ERROR_TEST_SYNC",
     "Тест \"ОК отключен\": ошибка в цепях синхронизации и запуска"},
    {KRUDRV_ERROR_TEST_CHANNELS, "KRUDRV_ERROR_TEST_CHANNELS",
     "Тест \"ОК отключен\": ошибка в каналах модуля"},
    {KRUDRV_ERROR_TEST_CONTROLLER, "KRUDRV_ERROR_TEST_CONTROLLER",
     "Тест: ошибка контроллера модуля"},
    {KRUDRV_ERROR_TEST_VIDEO_LOW, "KRUDRV_ERROR_TEST_VIDEO_LOW",
     "Тест \"ОК отключен\": ошибка в каналах 1-32 видеорежима"},
    {KRUDRV_ERROR_TEST_VIDEO_HIGH, "KRUDRV_ERROR_TEST_VIDEO_HIGH",
     "Тест \"ОК отключен\": ошибка в каналах 33-64 видеорежима"},
    {KRUDRV_ERROR_NOT_KRU, "KRUDRV_ERROR_NOT_KRU",
     "Инструмент не является модулем КРЮ (неверный код модели)"},
    {KRUDRV_ERROR_DIRECTION, "KRUDRV_ERROR_DIRECTION", "Недопустимый код направления или группы"},
    {KRUDRV_ERROR_EXCHANGE_MODE, "KRUDRV_ERROR_EXCHANGE_MODE",
     "Недопустимый режим обмена (допустимы 1, 2, 4)"},
    {KRUDRV_ERROR_FLAG, "KRUDRV_ERROR_FLAG", "Недопустимое значение признака (допустимы 0 и 1)"},
    {KRUDRV_ERROR_PACKET_COUNT, "KRUDRV_ERROR_PACKET_COUNT",
     "Недопустимое количество пакетов (допустимо 1..1024)"},
    {KRUDRV_ERROR_PACKET_PERIODS, "KRUDRV_ERROR_PACKET_PERIODS",
     "Недопустимое количество периодов в пакете (допустимо 1..4194304)"},
    {KRUDRV_ERROR_PACKET_CYCLES, "KRUDRV_ERROR_PACKET_CYCLES",
     "Недопустимое количество циклов пакета (допустимо 1..65536)"},
    {KRUDRV_ERROR_PACKET_TOTAL, "KRUDRV_ERROR_PACKET_TOTAL",
     "Суммарное количество периодов пакетов формирования превышает ёмкость ОЗУ (2097152 периода)"},
    {KRUDRV_ERROR_CLOCK_SOURCE, "KRUDRV_ERROR_CLOCK_SOURCE",
     "Недопустимый источник частоты (допустимы 0 и 1)"},
    {KRUDRV_ERROR_PERIOD_RANGE, "KRUDRV_ERROR_PERIOD_RANGE",
     "Недопустимый диапазон периода (допустимы 0, 1, 2)"},
    {KRUDRV_ERROR_PERIOD, "KRUDRV_ERROR_PERIOD", "Период вне границ выбранного диапазона"},
    {KRUDRV_ERROR_TRIGGER_SOURCE, "KRUDRV_ERROR_TRIGGER_SOURCE",
     "Недопустимый источник запуска (допустимы 0..3)"},
    {KRUDRV_ERROR_LEVEL, "KRUDRV_ERROR_LEVEL",
     "Недопустимый уровень выходного напряжения (допустимы 0; 2,5; 3,3; 5,0 В)"},
    {KRUDRV_ERROR_END_STATE, "KRUDRV_ERROR_END_STATE",
     "Недопустимое состояние каналов по завершению формирования (допустимы 0 и 1)"},
    {KRUDRV_ERROR_INPUT, "KRUDRV_ERROR_INPUT", "Недопустимый номер входа (допустимы 1 и 2)"},
    {KRUDRV_ERROR_SYNC_MODE, "KRUDRV_ERROR_SYNC_MODE",
     "Недопустимый режим синхронизации (допустимы 0 и 1)"},
    {KRUDRV_ERROR_EVENT_MASK, "KRUDRV_ERROR_EVENT_MASK", "Недопустимая маска событий"},
    {KRUDRV_ERROR_RAM_RANGE, "KRUDRV_ERROR_RAM_RANGE",
     "Обращение за пределы ОЗУ модуля (2097152 периода)"},
    {KRUDRV_ERROR_NULL_POINTER, "KRUDRV_ERROR_NULL_POINTER",
     "Нулевой указатель в параметрах функции"},
    {KRUDRV_ERROR_VIDEO_SUBMODE, "KRUDRV_ERROR_VIDEO_SUBMODE",
     "Недопустимый режим выдачи кадров (допустимы 0, 1 и 2)"},
    {KRUDRV_ERROR_VIDEO_FREQUENCY, "KRUDRV_ERROR_VIDEO_FREQUENCY",
     "Недопустимая частота приёма кадров (допустимы 0 и 1)"},
    {KRUDRV_ERROR_VIDEO_FRAME_COUNT, "KRUDRV_ERROR_VIDEO_FRAME_COUNT",
     "Недопустимое количество кадров приёма (допустимы 1..150)"},
    {KRUDRV_ERROR_VIDEO_EXT_CODE, "KRUDRV_ERROR_VIDEO_EXT_CODE",
     "Недопустимое значение внешнего кода (допустимы 0..2147483647)"},
    {KRUDRV_WARN_UNKNOWN_STATUS, "KRUDRV_WARN_UNKNOWN_STATUS", "Неизвестный код состояния"},
    {VI_ERROR_INV_OBJECT, "VI_ERROR_INV_OBJECT", "Недействительный сеанс VISA"},
    {VI_ERROR_INV_EXPR, "VI_ERROR_INV_EXPR", "Недопустимое выражение поиска ресурсов VISA"},
    {VI_ERROR_NSUP_ATTR, "VI_ERROR_NSUP_ATTR", "Атрибут не поддерживается данным сеансом VISA"},
    {VI_ERROR_INV_SPACE, "VI_ERROR_INV_SPACE", "Недопустимое адресное пространство"},
    {VI_ERROR_INV_OFFSET, "VI_ERROR_INV_OFFSET",
     "Недопустимое смещение регистра (вне области модуля или не выровнено)"},
    {VI_ERROR_NSUP_WIDTH, "VI_ERROR_NSUP_WIDTH", "Регистр не допускает обращения такой ширины"},
    {VI_ERROR_NULL_POINTER, "VI_ERROR_NULL_POINTER", "Нулевой указатель в параметрах функции"},
    {KRUDRV_ERROR_FLASH_MISMATCH, "KRUDRV_ERROR_FLASH_MISMATCH",
     "Коды контроллеров в РПЗУ не совпадают с кодами драйвера"},
    {KRUDRV_ERROR_FLASH_OTHER_MODE, "KRUDRV_ERROR_FLASH_OTHER_MODE",
     "РПЗУ содержит коды контроллеров другого режима работы модуля"},
    {KRUDRV_ERROR_VIDEO_FILE, "KRUDRV_ERROR_VIDEO_FILE",
     "Файл кадра отсутствует, не читается или пуст"},
    {KRUDRV_ERROR_VIDEO_MEMORY_FULL, "KRUDRV_ERROR_VIDEO_MEMORY_FULL",
     "Память кадров модуля заполнена"},
    {KRUDRV_ERROR_VIDEO_OUTPUT_COUNT, "KRUDRV_ERROR_VIDEO_OUTPUT_COUNT",
     "Количество кадров выдачи больше количества кадров в памяти модуля"},
    {KRUDRV_ERROR_VIDEO_NO_FRAME, "KRUDRV_ERROR_VIDEO_NO_FRAME",
     "Кадр с таким номером в памяти модуля отсутствует"},
    {KRUDRV_ERROR_VIDEO_WRITE, "KRUDRV_ERROR_VIDEO_WRITE", "Не удалось записать файл кадра"},
};

} // namespace

// The span carries the array's length, which the compiler counts from the initializer, so an
// appended entry is seen by callers without a size to update. Its order is the order of appending,
// not of the numeric codes: VISA entries stand between groups of driver entries, so a caller must
// not run a binary search on it.
std::span<const StatusText> statusTable()
{
    // The array is constexpr at namespace scope and so lives as long as the program; the span and
    // the pointers in its entries can be kept without a lifetime concern.
    return kStatuses;
}

// Compares the code with the entries from the first to the last and returns the address of the
// first match inside the table. The caller must not delete it, and may keep it as long as it
// likes. The match is on the exact number, so the sign of a code (error or warning) plays no part
// in the search.
const StatusText *findStatus(int32_t status)
{
    // The loop variable has to stay a reference: the address of a by-value copy would dangle as
    // soon as the function returned. If two constants ever had the same number, the one listed
    // first would win and the later text would not be found through this function, though
    // statusTable would still show both.
    for (const StatusText &entry : kStatuses)
        if (entry.status == status)
            return &entry;
    // An unlisted code does not fall back to the entry of KRUDRV_WARN_UNKNOWN_STATUS; that entry
    // is found only by its own code. A caller must therefore test for nullptr before it reads name
    // or text, and choose its own substitute.
    return nullptr;
}

} // namespace sim

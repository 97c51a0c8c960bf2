// The texts of the module's status words (krudrv_status_Q): the state, event and fault bits
// as the operator message list shows them, each beginning with seven spaces. Plain data of
// the driver's words, so that every user of the driver names the bits alike.
#pragma once

namespace status_words {

inline constexpr const char *STATE_TEXTS[] = {
    "       ОСТАНОВ (после сброса илиостанова)",
    "       ОЖИДАНИЕ (ожидание событиязапуска)",
    "       РАБОТА (было событие запуска, идет регистрация /формирование)",
};
inline constexpr const char *NOT_READY_TEXT = "       не готов";

inline constexpr const char *REGISTRATION_EVENT_TEXTS[] = {
    "       Окончание очередного цикла пакетов регристрации",
    "       Окончание заданного количества пакетов регристрации",
    "       Cобытие запуска регристрации",
    "       Cобытие завершения регристрации",
    "       Cобытие переполнения ОЗУ регристрации",
};
inline constexpr const char *FORMING_EVENT_TEXTS[] = {
    "       Окончание формирования всех циклов очередного пакета",
    "       Окончание формирования заданного числа пакетов",
    "       Cобытие запуска формирования",
    "       Cобытие завершения формирования",
};

} // namespace status_words

// The state bit's text: bits 0 and 1 when set, bit 2 set or clear; nullptr otherwise.
inline const char *stateBitText(int bit, bool set)
{
    if (bit == 2)
        return set ? status_words::STATE_TEXTS[2] : status_words::NOT_READY_TEXT;
    if ((bit == 0 || bit == 1) && set)
        return status_words::STATE_TEXTS[bit];
    return nullptr;
}

// Event bit texts of a direction (0 registration: bits 0..4; 1 forming: bits 0..3); nullptr
// for a bit without a text.
inline const char *eventBitText(int direction, int bit)
{
    if (direction == 0 && bit >= 0 && bit < 5)
        return status_words::REGISTRATION_EVENT_TEXTS[bit];
    if (direction == 1 && bit >= 0 && bit < 4)
        return status_words::FORMING_EVENT_TEXTS[bit];
    return nullptr;
}

// Fault bit texts (bits 0, 1, 8, 9); nullptr for other bits.
inline const char *faultBitText(int bit)
{
    switch (bit) {
    case 0:
        return "       Неисправен канал питания 1,8 В";
    case 1:
        return "       Неисправен канал питания 3,3 В";
    case 8:
        return "       Неисправно ОЗУ регистрации";
    case 9:
        return "       Неисправно ОЗУ формирования";
    default:
        return nullptr;
    }
}

// Constants of the resource file "decoding.uir": the panels of protocol decoding, the
// decoder chooser (PD) and the annotation table (AN), one of each per data panel, loaded
// when first opened. The tables behind them are in resources/panels_decoding.cpp.
#pragma once

constexpr const char *DECODING_UIR = "decoding.uir";

// ---- panels -----------------------------------------------------------------------------
constexpr int PD = 1;
constexpr int AN = 2;

// ---- PD: "Декодирование протоколов" ------------------------------------------------------
constexpr int PD_DECODERS = 2;    // the decoders that read channels
constexpr int PD_DESCRIPTION = 3; // what the chosen decoder decodes
constexpr int PD_CHANNELS = 4;    // its channels with the channel each is mapped to
constexpr int PD_CHANNEL = 5;     // the channel of the channel chosen above ("—" none)
constexpr int PD_STACK = 6;       // the decoder stacked on it ("нет")
constexpr int PD_OPTIONS = 7;     // the options of both with their values
constexpr int PD_CHOICE = 8;      // the value of the option chosen above, from its choices
constexpr int PD_VALUE = 9;       // ... or typed, when it has no choices
constexpr int PD_DECODE = 10;     // "Декодировать"
constexpr int PD_CANCEL = 11;     // "Отмена"
constexpr int PD_PROGRESS = 12;   // the state of the decode
constexpr int PD_TABLE = 13;      // "Таблица аннотаций..."
constexpr int PD_CLOSE = 14;      // "Закрыть"

// ---- AN: "Аннотации" ---------------------------------------------------------------------
constexpr int AN_TABLE = 2;  // time, row, text a line
constexpr int AN_COUNT = 3;  // how many there are
constexpr int AN_EXPORT = 4; // "Экспорт аннотаций..."
constexpr int AN_CLOSE = 5;  // "Закрыть"

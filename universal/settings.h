// The universal-mode settings, one row each: what the operator sets on the work panels and MP,
// where it is kept, how it goes to the module and how the module's view of it comes back. The
// callbacks, the readback, the configuration load and the run lock all walk these rows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/kru_uir.h"

// The rows' steps (universal/setting_steps.cpp): how the operator's controls go into the record,
// how the record goes to the module, and how the module's view comes back into the record and
// onto the panel. Sends and readbacks return 0, or -1 after a reported driver failure.
// Takes: the row's controls on panel (the commit's control) into the record of direction d.
void takeChannelEndState(int direction, int panel, int control);
// In synchronous mode both directions run from one generator: registration takes forming's
// clock, forming the registration's sampling edge.
void takeGenerator(int direction, int panel, int control);
void takeStartSource(int direction, int panel, int control);
void takeStopByCode(int direction, int panel, int control);
// The exchange mode's view may force forming's start source to the program start, which is
// then committed as the operator's.
void takeExchangeMode(int direction, int panel, int control);
void takeLevels(int direction, int panel, int control);
void takePreTrigger(int direction, int panel, int control);
void takeFormingWithoutMask(int direction, int panel, int control);
void takeInput(int direction, int panel, int control);
void takeSyncMode(int direction, int panel, int control);
void takeHandler(int direction, int panel, int control);
void takeExternalGenerator(int direction, int panel, int control);

// Sends (the code is the driver code of the direction or of both; module settings ignore it).
int sendChannels(int direction, std::uint16_t code);
int sendExchangeMode(int direction, std::uint16_t code);
int sendPacketTable(int direction, std::uint16_t code);
int sendGenerator(int direction, std::uint16_t code);
int sendStartSource(int direction, std::uint16_t code);
int sendStopByCode(int direction, std::uint16_t code);
int sendPreTrigger(int direction, std::uint16_t code);
int sendLevels(int direction, std::uint16_t code);
int sendInput1(int direction, std::uint16_t code);
int sendInput2(int direction, std::uint16_t code);
int sendSyncMode(int direction, std::uint16_t code);
int sendHandler(int direction, std::uint16_t code);
int sendExternalGenerator(int direction, std::uint16_t code);
// The load's channels: shown, sent and the group buttons refreshed (ApplyChannels).
int loadChannels(int direction);

// After a send: what both directions now hold comes back.
void readBackBothGenerators();
void readBackBothStartSources();
// A new synchronisation mode changes everything the module holds: all settings, the
// module-wide ones and the codes come back, and the panels take the mode's layout.
void syncModeChanged();

// Readbacks of direction d's settings (module settings are read for any direction).
int readBackExchangeMode(int direction);
int readBackPacketTable(int direction);
int readBackGenerator(int direction);
int readBackStartSource(int direction);
int readBackStopByCode(int direction);
int readBackChannels(int direction);
// Only with the forming direction, whose panel shows the levels.
int readBackLevels(int direction);
int readBackPreTrigger(int direction);
// The synchronisation mode into the record only (MP's ring shows it by readBackSyncMode).
int refreshSyncMode(int direction);
int readBackHandlerSetting(int direction);
int readBackInputSettings(int direction);

enum class Setting {
    Channels,
    ExchangeMode,
    Generator,
    StartSource,
    StopByCode,
    PacketTable,
    PreTrigger,
    Levels,
    FormingWithoutMask,
    Input1,
    Input2,
    SyncMode,
    Handler,
    ExternalGenerator,
};

// Where a setting lives: one value per direction (sent with the direction's code), or one for
// the module.
enum class SettingScope { Direction, Module };

// Which run-lock list a control is in: dimmed on each work panel being locked (Direction,
// Period), only on the registration or only on the forming work panel, on MP while either
// direction is locked (Module), or never.
enum class RunLock { None, Direction, Period, Registration, Forming, Module };

struct LockedControl {
    int id;
    RunLock lock;
};

// The readback groups of the rows, which ReadBackSettings (universal/readback.h) reads.
constexpr int READBACK_ALL = 0;
constexpr int READBACK_CHANNELS = 1;    // channel enables and the channel end state
constexpr int READBACK_PACKETS = 2;     // packet count and table
constexpr int READBACK_EXCHANGE = 3;    // exchange mode, endless and step-by-step running
constexpr int READBACK_GENERATOR = 4;   // clock, edge, range, period; then ShowSyncModeView
constexpr int READBACK_TRIGGER = 5;     // start source
constexpr int READBACK_STOP = 6;        // stop by code
constexpr int READBACK_LEVELS = 7;      // output levels (forming only)
constexpr int READBACK_PRETRIGGER = 11; // pre-history

// Readback groups beyond those of ReadBackSettings: read by every call of it, or only by the
// module-wide readback (readBackModuleSettings), or never.
constexpr int READBACK_EVERY = -1;
constexpr int READBACK_MODULE = -2;
constexpr int READBACK_NONE = -3;

struct SettingRow {
    Setting setting;
    const char *name;
    SettingScope scope;
    // The controls that set it: on the work panels for a direction's setting (and the module
    // settings shown there), on MP otherwise.
    std::span<const LockedControl> controls;
    const char *record; // where the program keeps it
    // The operator's change: the controls into the record, with the row's own steps.
    void (*take)(int direction, int panel, int control);
    // The record to the module with a driver code; nullptr for what only the program keeps.
    // Returns 0, or -1 after a reported failure.
    int (*send)(int direction, std::uint16_t code);
    // In synchronous mode the callback sends it with the group code of both directions.
    bool sharedInSync;
    // After the callback's successful send (the callback then returns 0 whatever the send
    // returned); nullptr: the callback returns the send's status.
    void (*afterSend)();
    // The callback reports a failed send and goes on as if it had worked.
    bool failureIgnored;
    // The module's view into the record and the panel. Returns 0, or -1 after a reported
    // failure.
    int (*readBack)(int direction);
    int readbackGroup;
    // The configuration load's send, when it is not send with the direction's code.
    int (*load)(int direction);
};

namespace setting_rows {

inline constexpr std::array<LockedControl, 70> CHANNELS = [] {
    std::array<LockedControl, 70> list{};
    for (int k = 0; k < 69; ++k)
        list[k] = {OSN_KANAL_1 + k, RunLock::Direction}; // the channels, the groups and "все"
    list[69] = {OSN_KK, RunLock::Forming};               // the end state, shared by both
    return list;
}();
inline constexpr LockedControl EXCHANGE_MODE[] = {{OSN_RING, RunLock::Direction},
                                                  {OSN_BESKON, RunLock::Direction},
                                                  {OSN_POSCHAG, RunLock::Direction}};
inline constexpr LockedControl GENERATOR[] = {{OSN_SOURS, RunLock::Direction},
                                              {OSN_FAZA, RunLock::Direction},
                                              {OSN_DIAPAZON, RunLock::Direction},
                                              {OSN_PERIOD, RunLock::Period}};
inline constexpr LockedControl START_SOURCE[] = {{OSN_SoursTRIGGER, RunLock::Direction}};
inline constexpr LockedControl STOP_BY_CODE[] = {{OSN_SoursSTOP, RunLock::Direction}};
// The count, the range and the values to give, and the "Задать" buttons and cells that send
// the table.
inline constexpr LockedControl PACKET_TABLE[] = {
    {OSN_KolPaket, RunLock::Direction},        {OSN_KolPeriod, RunLock::Direction},
    {OSN_KolCikl, RunLock::Direction},         {OSN_PAKET1, RunLock::Direction},
    {OSN_PAKET2, RunLock::Direction},          {OSN_COMMANDBUTTON_6, RunLock::Direction},
    {OSN_COMMANDBUTTON_7, RunLock::Direction}, {OSN_TABLE, RunLock::Direction}};
inline constexpr LockedControl PRE_TRIGGER[] = {{OSN_PRED, RunLock::Registration}};
inline constexpr LockedControl LEVELS[] = {{OSN_R_1, RunLock::Forming},
                                           {OSN_R_2, RunLock::Forming},
                                           {OSN_R_3, RunLock::Forming},
                                           {OSN_R_4, RunLock::Forming}};
inline constexpr LockedControl FORMING_WITHOUT_MASK[] = {{OSN_BINARYSWITCH, RunLock::Forming}};
inline constexpr LockedControl INPUT_1[] = {{MP_Om_1, RunLock::Module}};
inline constexpr LockedControl INPUT_2[] = {{MP_Om_2, RunLock::Module}};
// The mode, and the count of program starts that synchronous running issues.
inline constexpr LockedControl SYNC_MODE[] = {{MP_RING, RunLock::Module},
                                              {MP_KolZapuck, RunLock::Module}};
inline constexpr LockedControl HANDLER[] = {{MP_EVENT, RunLock::Module}};
inline constexpr LockedControl EXTERNAL_GENERATOR[] = {{MP_F, RunLock::None}};

} // namespace setting_rows

// The rows, in the order of the run-lock lists.
inline constexpr SettingRow SETTINGS[] = {
    {Setting::Channels, "каналы", SettingScope::Direction, setting_rows::CHANNELS,
     "dirData[d].channelOn, universalSettings.channelEndState", takeChannelEndState, sendChannels,
     false, nullptr, false, readBackChannels, READBACK_CHANNELS, loadChannels},
    {Setting::ExchangeMode, "режим обмена", SettingScope::Direction, setting_rows::EXCHANGE_MODE,
     "dirData[d].exchangeMode, infiniteRun, stepRun", takeExchangeMode, sendExchangeMode, false,
     nullptr, false, readBackExchangeMode, READBACK_EXCHANGE, nullptr},
    {Setting::Generator, "генератор", SettingScope::Direction, setting_rows::GENERATOR,
     "dirData[d].clockSource, phaseEdge, periodRange, period", takeGenerator, sendGenerator, true,
     readBackBothGenerators, false, readBackGenerator, READBACK_GENERATOR, nullptr},
    {Setting::StartSource, "источник запуска", SettingScope::Direction, setting_rows::START_SOURCE,
     "dirData[d].triggerSource", takeStartSource, sendStartSource, true, readBackBothStartSources,
     false, readBackStartSource, READBACK_TRIGGER, nullptr},
    {Setting::StopByCode, "останов по коду", SettingScope::Direction, setting_rows::STOP_BY_CODE,
     "dirData[d].stopByCode", takeStopByCode, sendStopByCode, false, nullptr, false,
     readBackStopByCode, READBACK_STOP, nullptr},
    {Setting::PacketTable, "таблица пакетов", SettingScope::Direction, setting_rows::PACKET_TABLE,
     "dirData[d].packetCount, packetPeriods, packetCycles", nullptr, sendPacketTable, false,
     nullptr, false, readBackPacketTable, READBACK_PACKETS, nullptr},
    {Setting::PreTrigger, "предыстория", SettingScope::Module, setting_rows::PRE_TRIGGER,
     "universalSettings.preTrigger", takePreTrigger, sendPreTrigger, false, nullptr, false,
     readBackPreTrigger, READBACK_PRETRIGGER, nullptr},
    {Setting::Levels, "уровни выходов", SettingScope::Module, setting_rows::LEVELS,
     "universalSettings.outputLevel", takeLevels, sendLevels, false, nullptr, false, readBackLevels,
     READBACK_LEVELS, nullptr},
    {Setting::FormingWithoutMask, "формирование без маски", SettingScope::Module,
     setting_rows::FORMING_WITHOUT_MASK, "formNoMask", takeFormingWithoutMask, nullptr, false,
     nullptr, false, nullptr, READBACK_NONE, nullptr},
    {Setting::Input1, "вход 1 50 Ом", SettingScope::Module, setting_rows::INPUT_1,
     "universalSettings.input50Ohm[0]", takeInput, sendInput1, false, nullptr, false,
     readBackInputSettings, READBACK_MODULE, nullptr},
    // The one query of the inputs reports both: it is the first input's.
    {Setting::Input2, "вход 2 50 Ом", SettingScope::Module, setting_rows::INPUT_2,
     "universalSettings.input50Ohm[1]", takeInput, sendInput2, false, nullptr, false, nullptr,
     READBACK_MODULE, nullptr},
    {Setting::SyncMode, "режим синхронизации", SettingScope::Module, setting_rows::SYNC_MODE,
     "universalSettings.syncMode", takeSyncMode, sendSyncMode, false, syncModeChanged, false,
     refreshSyncMode, READBACK_EVERY, nullptr},
    {Setting::Handler, "прерывание", SettingScope::Module, setting_rows::HANDLER,
     "universalSettings.handlersOn", takeHandler, sendHandler, false, nullptr, true,
     readBackHandlerSetting, READBACK_MODULE, nullptr},
    {Setting::ExternalGenerator, "внешний генератор", SettingScope::Module,
     setting_rows::EXTERNAL_GENERATOR, "dirData[0].periodRange, period; MP's F is not kept",
     takeExternalGenerator, sendExternalGenerator, false, nullptr, true, nullptr, READBACK_NONE,
     nullptr},
};

// The order of ReadBackSettings (each row of the asked group, READBACK_EVERY rows always).
inline constexpr Setting READBACK_ORDER[] = {
    Setting::ExchangeMode, Setting::SyncMode,    Setting::PacketTable,
    Setting::Generator,    Setting::StartSource, Setting::StopByCode,
    Setting::Channels,     Setting::Levels,      Setting::PreTrigger};

// The fixed order of the configuration load: the module's mode first, then each direction's
// settings, then the module's other settings.
inline constexpr Setting LOAD_FIRST[] = {Setting::SyncMode};
inline constexpr Setting LOAD_PER_DIRECTION[] = {Setting::Channels,    Setting::ExchangeMode,
                                                 Setting::PacketTable, Setting::Generator,
                                                 Setting::StartSource, Setting::StopByCode};
inline constexpr Setting LOAD_AFTER[] = {Setting::Handler, Setting::Input1, Setting::Input2,
                                         Setting::PreTrigger, Setting::Levels};

constexpr const SettingRow &settingRow(Setting setting)
{
    for (const SettingRow &row : SETTINGS)
        if (row.setting == setting)
            return row;
    return SETTINGS[0]; // every setting has its row
}

// The controls of one run-lock list, in row order.
constexpr std::size_t lockCount(RunLock lock)
{
    std::size_t n = 0;
    for (const SettingRow &row : SETTINGS)
        for (const LockedControl &control : row.controls)
            n += control.lock == lock ? 1 : 0;
    return n;
}
template <RunLock lock> constexpr std::array<int, lockCount(lock)> lockList()
{
    std::array<int, lockCount(lock)> list{};
    std::size_t n = 0;
    for (const SettingRow &row : SETTINGS)
        for (const LockedControl &control : row.controls)
            if (control.lock == lock)
                list[n++] = control.id;
    return list;
}

// The operator's commit of a setting's control: the row's take, its send with the direction's
// code (the group code in synchronous mode where the row shares it), then its afterSend.
// Other events are ignored (0).
int commitSetting(Setting setting, int panel, int control, int event);
// The row's send for direction d with the direction's code.
int sendSetting(Setting setting, int direction);
// The configuration load's sends in their fixed order, with progress() after the first ones
// and after the last; stops where a bus error drops the module (gone() true) on the way
// through the directions.
void loadSettings(bool (*gone)(), void (*progress)());

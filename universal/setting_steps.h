// The steps of the settings' rows (universal/settings.h): for each setting how the operator's
// controls go into the record, how the record goes to the module, and how the module's view
// comes back into the record and onto the panel. Sends and readbacks return 0, or -1 after a
// reported driver failure.
#pragma once

#include <cstdint>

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

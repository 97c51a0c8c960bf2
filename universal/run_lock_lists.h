// The controls a run locks (dims) while it is open, each list built from the settings' rows:
// ALL_3 and ALL2_3 on each work panel being locked, ALL_1 on the registration and ALL_2 on the
// forming work panel, the edits of the direction's two code panels, ALL_0 on MP.
#pragma once

#include <array>

#include "core/kru_uir.h"
#include "universal/settings.h"

inline constexpr auto ALL_3 = lockList<RunLock::Direction>();
inline constexpr auto ALL2_3 = lockList<RunLock::Period>();
inline constexpr auto ALL_1 = lockList<RunLock::Registration>();
inline constexpr auto ALL_2 = lockList<RunLock::Forming>();
inline constexpr auto ALL_0 = lockList<RunLock::Module>();
// What edits a code panel: its bit and digit tables and its pattern buttons, each of which
// sends the slot's code and mask.
inline constexpr std::array<int, 12> CODE_PANEL_EDITS = {
    EKR_TABLE_1,         EKR_TABLE_2,         EKR_TABLE_3,         EKR_TABLE_4,
    EKR_COMMANDBUTTON_1, EKR_COMMANDBUTTON_2, EKR_COMMANDBUTTON_3, EKR_COMMANDBUTTON_4,
    EKR_COMMANDBUTTON_5, EKR_COMMANDBUTTON_6, EKR_COMMANDBUTTON_7, EKR_COMMANDBUTTON_8};

// The controls a run locks (dims) while it is open: ALL_3 and ALL2_3 on each work panel
// being locked, ALL_1 on the registration and ALL_2 on the forming work panel, the edits of
// the direction's two code panels, ALL_0 on MP.
#pragma once

#include <array>

#include "core/kru_uir.h"

inline constexpr std::array<int, 64 + 4 + 1 + 16> ALL_3 = [] {
    std::array<int, 64 + 4 + 1 + 16> list{};
    int n = 0;
    for (int k = 0; k < 69; ++k)
        list[n++] = OSN_KANAL_1 + k; // the channels, the groups and "все"
    for (int id :
         {OSN_KolPaket, OSN_KolPeriod, OSN_KolCikl, OSN_PAKET1, OSN_PAKET2, OSN_RING, OSN_BESKON,
          OSN_POSCHAG, OSN_SOURS, OSN_FAZA, OSN_DIAPAZON, OSN_SoursTRIGGER, OSN_SoursSTOP,
          // the packet table's "Задать" buttons and cells send the table too
          OSN_COMMANDBUTTON_6, OSN_COMMANDBUTTON_7, OSN_TABLE})
        list[n++] = id;
    return list;
}();
inline constexpr std::array<int, 1> ALL2_3 = {OSN_PERIOD};
inline constexpr std::array<int, 1> ALL_1 = {OSN_PRED};
inline constexpr std::array<int, 6> ALL_2 = {OSN_KK,  OSN_R_1, OSN_R_2,
                                             OSN_R_3, OSN_R_4, OSN_BINARYSWITCH};
inline constexpr std::array<int, 5> ALL_0 = {MP_Om_1, MP_Om_2, MP_RING, MP_EVENT, MP_KolZapuck};
// What edits a code panel: its bit and digit tables and its pattern buttons, each of which
// sends the slot's code and mask.
inline constexpr std::array<int, 12> CODE_PANEL_EDITS = {
    EKR_TABLE_1,         EKR_TABLE_2,         EKR_TABLE_3,         EKR_TABLE_4,
    EKR_COMMANDBUTTON_1, EKR_COMMANDBUTTON_2, EKR_COMMANDBUTTON_3, EKR_COMMANDBUTTON_4,
    EKR_COMMANDBUTTON_5, EKR_COMMANDBUTTON_6, EKR_COMMANDBUTTON_7, EKR_COMMANDBUTTON_8};

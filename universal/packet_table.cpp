/*
 * Keeps the packet table of each direction in step between the arrays of dirData, the table on the
 * work panel and the module. A new count or an edit first closes the data window, then changes the
 * state, and recounts the data lines before the table is sent. Packets count from 1 on the panel
 * and from 0 in the arrays, so row r shows entry r - 1.
 */
#include "universal/packet_table.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/operator_messages.h"
#include "core/panels.h"
#include "datafiles/channel_data.h"
#include "datafiles/line_words.h"
#include "platform/driver.h"
#include "platform/ui.h"
#include "universal/settings.h"
#include "universal/universal_state.h"

int editRow = 0, editColumn = 0;

namespace {

constexpr int COLUMN_NUMBER = 1, COLUMN_PERIODS = 2, COLUMN_CYCLES = 3;
constexpr std::uint32_t MAX_PACKET_PERIODS = 4194304;
constexpr std::uint32_t MAX_PACKET_CYCLES = 65536;

int packetsInUse(int d)
{
    // The stored count is clamped before it is used as a row count, so loops over the rows stay
    // within MAX_PACKETS entries. A negative count gives 0, an empty table.
    return std::clamp<int>(dirData[d].packetCount, 0, MAX_PACKETS);
}

int sendPacketTable(int d)
{
    return sendSetting(Setting::PacketTable, d);
}

void refuse(const std::string &text)
{
    ui::messagePopup(PANEL_TITLE, text);
}

} // namespace

void ShowPacketTable(int d)
{
    const DirectionData &dir = dirData[d];
    const int panel = panelOSN[d];
    const int packets = packetsInUse(d);
    ui::setTableSize(panel, OSN_TABLE, packets, 3);
    for (int r = 1; r <= packets; ++r) {
        ui::setCellInt(panel, OSN_TABLE, COLUMN_NUMBER, r, r);
        ui::setCellInt(panel, OSN_TABLE, COLUMN_PERIODS, r,
                       static_cast<int>(dir.packetPeriods[r - 1]));
        ui::setCellInt(panel, OSN_TABLE, COLUMN_CYCLES, r,
                       static_cast<int>(dir.packetCycles[r - 1]));
    }
    // The upper limit is kept at 1 or more: with no packets the range is 1 to 1, not 1 to 0.
    ui::setLimits(panel, OSN_PAKET1, 1, std::max(packets, 1));
    ui::setLimits(panel, OSN_PAKET2, 1, std::max(packets, 1));
}

void CloseDataPanel(int d, bool popups, const char *reason)
{
    fileLines[DIR_FORMING] = 0;
    // The message is tied to the window being visible, so a data window that is already hidden is
    // passed over without a line.
    if (panelDAN[d] > 0 && ui::isPanelVisible(panelDAN[d])) {
        ui::hidePanel(panelDAN[d]);
        // The operator learns why the window went away.
        printMessage(std::string("       Окно данных ") +
                     (d == DIR_REGISTRATION ? "РЕГИСТРАЦИИ" : "ФОРМИРОВАНИЯ") +
                     " закрыто: " + reason);
    }
    if (!popups)
        return;
    for (int panel : {panelHINT, panelDM2, panelDM16})
        if (panel > 0)
            ui::hidePanel(panel);
}

int ApplyPacketCount(int d, int send)
{
    DirectionData &dir = dirData[d];
    // Clamping before the narrowing cast keeps the count usable as a row count: an entry of 0
    // becomes 1. The count must be stored before the next two calls, as ShowPacketTable reads it
    // from dirData.
    dir.packetCount = static_cast<std::int16_t>(
        std::clamp(ui::getInt(panelOSN[d], OSN_KolPaket), 1, MAX_PACKETS));
    ShowPacketTable(d);
    CountDataLines(d);
    // In demo mode, or when the caller asks for no sending, the panel and the line count are still
    // updated.
    if (send == 0 || demoMode)
        return 0;
    if (sendPacketTable(d) != 0)
        return -1;
    return lastStatus;
}

int CollbackPaket(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_VAL_CHANGED)
        return 0;
    const int d = directionOfPanel(panel);
    CloseDataPanel(d, false, CLOSED_PACKET_TABLE);
    ApplyPacketCount(d, 1);
    return 0;
}

int NumPeriodCallback(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int d = directionOfPanel(panel);
    DirectionData &dir = dirData[d];
    CloseDataPanel(d, false, CLOSED_PACKET_TABLE);
    // The clamps keep p - 1 between 0 and MAX_PACKETS - 1. A reversed range, such as 5 to 3,
    // changes no entry, because the loop below does not run.
    const int from = std::max(ui::getInt(panel, OSN_PAKET1), 1);
    const int to = std::min(ui::getInt(panel, OSN_PAKET2), MAX_PACKETS);
    const bool periods = control == OSN_COMMANDBUTTON_6;
    const auto value =
        static_cast<std::uint32_t>(ui::getInt(panel, periods ? OSN_KolPeriod : OSN_KolCikl));
    // One pointer serves both buttons; periods also picks the source control above and the column
    // below.
    std::uint32_t *entries = periods ? dir.packetPeriods : dir.packetCycles;
    for (int p = from; p <= to; ++p) {
        entries[p - 1] = value;
        // An entry past the last row is stored without touching the control, which has no cell for
        // it.
        if (p <= ui::tableRows(panel, OSN_TABLE))
            ui::setCellInt(panel, OSN_TABLE, periods ? COLUMN_PERIODS : COLUMN_CYCLES, p,
                           static_cast<int>(value));
    }
    CountDataLines(d);
    sendPacketTable(d);
    return 0;
}

int NumPeriod2Callback(int panel, int control, int event, void *, int eventData1, int eventData2)
{
    if (event == EVENT_KEYPRESS) {
        // A key press only records the focused cell. The column is passed before the row here,
        // while a commit delivers the row first.
        ui::activeCell(panel, control, &editColumn, &editRow);
        return 0;
    }
    if (event != EVENT_COMMIT)
        return 0;
    const int d = directionOfPanel(panel);
    DirectionData &dir = dirData[d];
    CloseDataPanel(d, true, CLOSED_PACKET_TABLE);
    // The commit names the edited cell: a commit without a key press before it still
    // writes that cell's packet, never one before the table.
    editRow = eventData1;
    editColumn = eventData2;
    // Row 0 or a row past the packets in use would index outside the entries of the table, so such
    // a commit ends here.
    if (editRow < 1 || editRow > packetsInUse(d))
        return 0;
    const int value = ui::cellInt(panel, control, editColumn, editRow);
    if (editColumn == COLUMN_PERIODS) {
        // The signed test comes first, so the cast sees positive values only. 4194304 is accepted;
        // 4194305 puts the stored number back into the cell and returns before the recount and the
        // send.
        if (value < 1 || static_cast<std::uint32_t>(value) > MAX_PACKET_PERIODS) {
            ui::setCellInt(panel, control, editColumn, editRow,
                           static_cast<int>(dir.packetPeriods[editRow - 1]));
            refuse("Количество периодов пакета: от 1 до 4194304");
            return 0;
        }
        dir.packetPeriods[editRow - 1] = static_cast<std::uint32_t>(value);
    } else if (editColumn == COLUMN_CYCLES) {
        // Cycles follow the same pattern with their own limit: 65536 is stored, while 0 or 65537
        // restores the cell and sends nothing.
        if (value < 1 || static_cast<std::uint32_t>(value) > MAX_PACKET_CYCLES) {
            ui::setCellInt(panel, control, editColumn, editRow,
                           static_cast<int>(dir.packetCycles[editRow - 1]));
            refuse("Количество циклов пакета: от 1 до 65536");
            return 0;
        }
        dir.packetCycles[editRow - 1] = static_cast<std::uint32_t>(value);
    } else {
        // The packet number is not the operator's to change.
        ui::setCellInt(panel, control, editColumn, editRow, editRow);
    }
    // Reached by accepted values and by an edit of the number column, which leaves the entries as
    // they were.
    CountDataLines(d);
    sendPacketTable(d);
    return 0;
}

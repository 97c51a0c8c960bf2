#include "universal/universal_mode.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "data/channel_strips.h"
#include "data/module_ram.h"
#include "data/view_state.h"
#include "datafiles/channel_data.h"
#include "platform/driver.h"
#include "platform/ui.h"
#include "universal/poll_memory.h"
#include "universal/readback.h"
#include "universal/run_buttons.h"
#include "universal/sync_codes.h"
#include "universal/universal_state.h"
#include "universal/view_hooks.h"

namespace {

constexpr const char *UIR = "kru.uir";

// Work panels inside MP: registration from top 77, forming 5 pixels below it.
constexpr int WORK_PANEL_TOP = 77;
constexpr int WORK_PANEL_HEIGHT = 234;
constexpr int WORK_PANEL_GAP = 5;

// The data panel's initial geometry: 700 x 375, nine channel columns in view showing the
// right-most slots, the bit grid from top 45 beside the listing (183) and the hex view (146).
constexpr int DATA_PANEL_WIDTH = 700;
constexpr int DATA_PANEL_HEIGHT = 375;
constexpr int VISIBLE_COLUMNS = 9;
constexpr int GRID_TOP = 45;
constexpr int LISTING_WIDTH = 183;
constexpr int HEX_WIDTH = 146;
constexpr int SCROLL_BAR = 16;

const char *const SYNC_TITLES[4] = {
    "   РЕГИСТРАЦИЯ.  Синхронизация запуска",
    "   РЕГИСТРАЦИЯ.  Синхронизация останова",
    "   ФОРМИРОВАНИЕ.  Синхронизация запуска",
    "   ФОРМИРОВАНИЕ.  Синхронизация останова",
};

bool loadChild(int &handle, int parent, int resource)
{
    // A panel from an earlier entry is kept; loading it again would lose the handle of the first
    // copy.
    if (handle > 0)
        return true;
    handle = ui::loadPanel(parent, UIR, resource);
    return handle > 0;
}

void prepareWorkPanel(int d)
{
    DirectionData &dir = dirData[d];
    const int panel = panelOSN[d];
    if (d == DIR_REGISTRATION)
        ui::setPanelSize(panel, WORK_PANEL_HEIGHT, ui::panelWidth(panel));
    // Registration lands at top 77, forming at 77 + 234 + 5 = 316.
    ui::setPanelPos(panel, WORK_PANEL_TOP + d * (WORK_PANEL_HEIGHT + WORK_PANEL_GAP), 0);
    dimProgramStart(panel, true);
    ui::setColumnWidth(panel, OSN_TABLE, 1, 70);
    ui::setColumnWidth(panel, OSN_TABLE, 2, 62);
    ui::setColumnWidth(panel, OSN_TABLE, 3, 40);
    // These defaults return at every entry into the mode. The channel names have to be set before
    // buildBitGrid copies them into the strips.
    for (int p = 0; p < MAX_PACKETS; ++p) {
        dir.packetPeriods[p] = 1;
        dir.packetCycles[p] = 1;
    }
    topLine[d] = 0;
    for (int c = 0; c < CHANNELS; ++c)
        std::snprintf(dir.channelName[c], CHANNEL_NAME_SIZE, "Line %d", c + 1);
}

void hidePerDirectionControls()
{
    for (int control : {OSN_R_1, OSN_R_2, OSN_R_3, OSN_R_4, OSN_T_65, OSN_T_66, OSN_T_67, OSN_T_68,
                        OSN_TEXTMSG_27, OSN_TEXTMSG_28, OSN_TEXTMSG_29, OSN_TEXTMSG_30,
                        OSN_TEXTMSG_31, OSN_BINARYSWITCH})
        ui::setVisible(panelOSN[DIR_REGISTRATION], control, false);
    for (int control : {OSN_FAZA, OSN_PRED})
        ui::setVisible(panelOSN[DIR_FORMING], control, false);
}

// The code tables' spacer columns and the spare cell carry no bit: the operator cannot
// edit them.
void prepareSyncPanel(int slot)
{
    const int panel = panelEKR[slot];
    for (int table : {EKR_TABLE_1, EKR_TABLE_3}) {
        for (int column = 1; column <= SYNC_BIT_COLUMNS; ++column) {
            const bool spacer = column % 5 == 0;
            ui::setColumnWidth(panel, table, column, spacer ? 4 : 14);
            ui::setCellDimmed(panel, table, column, 1, spacer);
        }
    }
    for (int table : {EKR_TABLE_2, EKR_TABLE_4}) {
        for (int column = 1; column <= SYNC_DIGIT_COLUMNS; ++column) {
            const bool digit = column % 2 == 1 && column <= 31;
            ui::setColumnWidth(panel, table, column, digit ? 22 : 6);
            ui::setCellDimmed(panel, table, column, 1, !digit);
        }
    }
    // The spacer after the last bit or digit and the spare cell, where the active cell
    // waits between clicks, are not shown: the rows end with channel 1 and the last digit
    // (beside channel 1 the spare would read as a 65th bit).
    for (int table : {EKR_TABLE_2, EKR_TABLE_4})
        for (int column = SYNC_DIGIT_COLUMNS - 1; column <= SYNC_DIGIT_COLUMNS; ++column)
            ui::setColumnWidth(panel, table, column, 0);
    for (int table : {EKR_TABLE_1, EKR_TABLE_3}) {
        ui::setColumnWidth(panel, table, SYNC_SPARE_COLUMN - 1, 0);
        ui::setColumnWidth(panel, table, SYNC_SPARE_COLUMN, 0);
        ui::setCellColours(panel, table, SYNC_SPARE_COLUMN, 1, COLOUR_LIGHT_GRAY,
                           COLOUR_LIGHT_GRAY);
        ui::setActiveCell(panel, table, SYNC_SPARE_COLUMN, 1);
    }
    if (slot % 2 == SYNC_KIND_STOP) {
        ui::setText(panel, EKR_TEXTMSG, " Код ОСТАНОВА");
        ui::setText(panel, EKR_TEXTMSG_2, " Маска ОСТАНОВА");
    }
}

void fillTestTree()
{
    // Entering the mode again must not add the checks twice.
    ui::clearTree(panelMP, MP_TREE);
    const int top = ui::insertTreeItem(panelMP, MP_TREE, ui::TreeRelation::Child, -1,
                                       ui::TreePosition::Last, "ОК отключен", "", 0);
    ui::insertTreeItem(panelMP, MP_TREE, ui::TreeRelation::Child, top, ui::TreePosition::Last,
                       "Проверка 1", "", 1);
    ui::insertTreeItem(panelMP, MP_TREE, ui::TreeRelation::Child, top, ui::TreePosition::Last,
                       "Проверка 2", "", 2);
}

void checkUniversalInMenus()
{
    for (int panel : {panelMP, panelVR}) {
        // A panel that is not loaded, or has no menu bar, is skipped.
        const int bar = panel > 0 ? ui::menuBarOfPanel(panel) : 0;
        if (bar <= 0)
            continue;
        // All five are cleared first, so that no check mark of another mode stays beside the two
        // set below.
        for (int item : {MENU_INSTR_SELECT_REJIM0, MENU_INSTR_SELECT_REJIM1,
                         MENU_INSTR_SELECT_REJIM2, MENU_EXE_UNIV, MENU_EXE_VID})
            ui::setMenuChecked(bar, item, false);
        ui::setMenuChecked(bar, MENU_INSTR_SELECT_REJIM0, true);
        ui::setMenuChecked(bar, MENU_EXE_UNIV, true);
    }
    DiscardVideoMenuItems();
}

// The module RAM toolbar of each data panel, with its pictures from IMAGES.
void buildOzuToolbar(int d)
{
    // The toolbar survives from an earlier entry; a second one would replace the handles of the
    // first.
    if (panelPTB[d] > 0)
        return;
    const int toolbar = ui::loadToolbar(panelDAN[d], UIR, TB_MODULE_RAM, panelIMAGES);
    if (toolbar <= 0)
        return; // the data panel then has no RAM buttons; the rest of the build goes on
    toolbarDAN[d] = toolbar;
    panelPTB[d] = ui::toolbarPanel(toolbar);
    ozuToolbarPanel[d] = panelPTB[d];
    ui::toolbarShow(toolbar);
    ui::displayPanel(panelPTB[d]);
}

// The channel's number as its 13-pixel strip shows it: one digit above the other.
std::string stripNumber(int c)
{
    std::string digits = std::to_string(c + 1);
    std::string text;
    // Channel index 11 is number 12 and becomes "1", a line break, "2"; a single digit gets no
    // break.
    for (char digit : digits) {
        if (!text.empty())
            text += '\n';
        text += digit;
    }
    return text;
}

bool buildBitGrid(int d)
{
    if (panelM[d] > 0)
        return true;
    if (!loadChild(panelM[d], panelDAN[d], M))
        return false;
    if (d == DIR_FORMING && (!loadChild(panelDM2, 0, DM2) || !loadChild(panelDM16, 0, DM16)))
        return false;
    const int firstColumn = CHANNELS - VISIBLE_COLUMNS;
    // The grid is as wide as all channels, so its left edge is shifted until column firstColumn
    // stands at 146 + 4 + 183 = 333, right of the listing and the hex view. The earlier columns
    // lie to the left of that point.
    ui::setPanelPos(panelM[d], GRID_TOP, HEX_WIDTH - STRIP_PITCH * firstColumn + 4 + LISTING_WIDTH);
    ui::setPanelSize(panelM[d], DATA_PANEL_HEIGHT - GRID_TOP - SCROLL_BAR,
                     STRIP_PITCH * (firstColumn + VISIBLE_COLUMNS));
    ui::displayPanel(panelM[d]);

    DirectionData &dir = dirData[d];
    for (int c = 0; c < CHANNELS; ++c) {
        const int strip = ui::loadPanel(panelM[d], UIR, CH);
        if (strip <= 0)
            return false;
        ui::setPanelPos(strip, STRIP_TOP, STRIP_PITCH * c);
        ui::setText(strip, CH_STRING, dir.channelName[c]);
        ui::setText(strip, CH_TEXTMSG, stripNumber(c));
        ui::displayPanel(strip);
        dir.chanPanel[c] = static_cast<std::uint16_t>(strip);
    }
    SetSlotOrder(d, SlotOrder::Descending);
    return true;
}

// Where the code panels, the data panels' toolbars and bit grids and the RAM clear are
// built: by the mode's entry itself, or, for start-up's first screen, by FinishUniversalPanels
// (asked for by DeferUniversalSidePanels; left pending once an entry has skipped them).
enum class SidePanels { BuiltOnEntry, Deferred, Pending };
SidePanels sidePanels = SidePanels::BuiltOnEntry;

// The code panels not loaded yet, each prepared; false when one cannot be loaded.
bool loadSyncPanels()
{
    for (int s = 0; s < SYNC_SLOTS; ++s) {
        if (panelEKR[s] > 0)
            continue;
        if (!loadChild(panelEKR[s], 0, EKR)) {
            panelEKR[s] = 0;
            return false;
        }
        prepareSyncPanel(s);
    }
    for (int s = 0; s < SYNC_SLOTS; ++s)
        ui::setPanelTitle(panelEKR[s], SYNC_TITLES[s]);
    return true;
}

bool buildDataPanelParts(int d)
{
    if (panelDAN[d] <= 0)
        return false;
    buildOzuToolbar(d);
    return buildBitGrid(d);
}

void readBackDirection(int d)
{
    dirData[d].cycleEnded = 0;
    dirData[d].packetsEnded = 0;
    forgetReportedEvents(d);
    ReadBackSettings(d, READBACK_ALL);
}

// The module-wide settings the main panel shows. The failure rule: the query is reported
// (the cursor set back by keepStatus), the rest are not asked, the build goes on.
void queryModuleWideSettings()
{
    startCount = ui::getInt(panelMP, MP_KolZapuck);
    forgetPollFailure();

    if (sendToModule(krudrv_set_synhro_mode_Q, &universalSettings.syncMode) != 0)
        return;
    ui::setInt(panelMP, MP_RING, universalSettings.syncMode);
    ShowSyncModeView();

    std::uint32_t handler[4] = {0, 0, 0, 0};
    if (sendToModule(krudrv_config_handler_Q, &handler[0], &handler[1], &handler[2], &handler[3]) !=
        0)
        return;
    universalSettings.handlersOn = handler[0] != 0 ? 1 : 0;

    std::uint32_t inputs = 0;
    if (sendToModule(krudrv_config_inpExt_Q, &inputs) != 0)
        return;
    if ((inputs & 0xFFFFu) != UNKNOWN_INPUTS) {
        ui::setInt(panelMP, MP_Om_1, (inputs & 1u) != 0 ? 1 : 0);
        ui::setInt(panelMP, MP_Om_2, (inputs & 2u) != 0 ? 1 : 0);
    }
}

// The first screen's share of the build: the codes sent (shown once their panels are
// loaded), both directions and the module-wide settings read back.
void buildFirstScreen()
{
    ApplyZeroSyncCodes(1); // every bit compared
    for (int d = 0; d < 2; ++d)
        readBackDirection(d);
    queryModuleWideSettings();
}

// The wait message is taken down on every way out of the mode build.
class WaitMessage {
public:
    WaitMessage()
    {
        if (panelMS <= 0)
            return;
        ui::setText(panelMS, MS_TEXTMSG, "Ждите, идёт загрузка...");
        ui::displayPanel(panelMS);
        // The build below runs without returning to the event loop, so pending events are handled
        // here to let the message appear first.
        ui::processSystemEvents();
    }
    ~WaitMessage()
    {
        if (panelMS > 0)
            ui::hidePanel(panelMS);
        ui::processSystemEvents();
    }
    WaitMessage(const WaitMessage &) = delete;
    WaitMessage &operator=(const WaitMessage &) = delete;
};

} // namespace

int OpenUniversalMode()
{
    // The first screen of start-up has no wait message: it would stand over the main panel
    // before that is painted.
    const bool deferred = sidePanels != SidePanels::BuiltOnEntry;
    std::optional<WaitMessage> wait;
    if (!deferred)
        wait.emplace();
    programMode = PROGRAM_UNIVERSAL;
    for (int d = 0; d < 2; ++d) {
        if (!loadChild(panelOSN[d], panelMP, OSN)) {
            panelOSN[d] = 0;
            return -1;
        }
        prepareWorkPanel(d);
    }
    formNoMask = ui::getInt(panelOSN[DIR_FORMING], OSN_BINARYSWITCH);
    ui::setText(panelOSN[DIR_FORMING], OSN_TEXT, "ФОРМИРОВАНИЕ");
    hidePerDirectionControls();
    universalSettings.syncMode = static_cast<std::int16_t>(ui::getInt(panelMP, MP_RING));
    activeCellCol = 0;
    activeCellRow = 0;
    if (!deferred && !loadSyncPanels())
        return -1;
    fillTestTree();
    for (int d = 0; d < 2; ++d)
        ui::displayPanel(panelOSN[d]);
    if (deferred) {
        buildFirstScreen();
        sidePanels = SidePanels::Pending;
    } else if (BuildUniversalPanels() < 0) {
        return -1;
    }
    checkUniversalInMenus();
    return 0;
}

int BuildUniversalPanels()
{
    ApplyZeroSyncCodes(1); // every bit compared
    for (int d = 0; d < 2; ++d) {
        if (!buildDataPanelParts(d))
            return -1;
        readBackDirection(d);
    }
    queryModuleWideSettings();
    OZU_Clear();
    return 0;
}

void DeferUniversalSidePanels()
{
    sidePanels = SidePanels::Deferred;
}

int FinishUniversalPanels()
{
    const bool pending = sidePanels == SidePanels::Pending;
    sidePanels = SidePanels::BuiltOnEntry;
    if (!pending)
        return 0;
    if (!loadSyncPanels())
        return -1;
    for (int s = 0; s < SYNC_SLOTS; ++s)
        ShowSyncCodes(s);
    for (int d = 0; d < 2; ++d)
        if (!buildDataPanelParts(d))
            return -1;
    OZU_Clear();
    return 0;
}

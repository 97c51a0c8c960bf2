#include "app/menu_commands.h"

#include <cstdint>
#include <string>

#include "app/module_tests.h"
#include "app/resets.h"
#include "app/session.h"
#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "platform/driver.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "universal/universal_mode.h"
#include "video/video_mode.h"

char driverRevision[256] = "";
char instrumentRevision[256] = "";

namespace {

constexpr const char *MENU_TITLE = "КРЮ";
constexpr const char *PROGRAMMING_TITLE = "Загрузка РПЗУ и контроллеров из драйвера";
constexpr const char *PROGRAMMING_DONE =
    "Загрузка РПЗУ и контроллеров из драйвера произведена успешно";
constexpr const char *LOADING_TITLE = "Загрузка контроллеров из РПЗУ";
constexpr const char *LOADING_DONE = "Загрузка контроллеров из РПЗУ произведена успешно";
// The title begins with a Latin "C", as the module's documentation spells it.
constexpr const char *VERIFY_TITLE =
    "Cравнение кодов контроллера, содержащихся в драйвере и в РПЗУ";
constexpr const char *VERIFY_MATCH =
    "Данные контроллера, содержащиеся в драйвере и в РПЗУ, совпадают";
constexpr const char *WAIT_PROGRAMMING = "Ждите, идёт загрузка РПЗУ";
constexpr const char *WAIT_VERIFYING = "Ждите, идёт проверка РПЗУ";
constexpr const char *MODE_UNCHANGED = "\n\nРежим работы панели не изменён.";
constexpr int REVISION_FIELD_CHARS = 32;

constexpr int MODE_ITEMS[3] = {MENU_INSTR_SELECT_REJIM0, MENU_INSTR_SELECT_REJIM1,
                               MENU_INSTR_SELECT_REJIM2};

// Both main panels carry their own copy of the bar; the marks say the same on both.
template <typename Fn> void onBothBars(Fn fn)
{
    for (int panel : {panelMP, panelVR}) {
        const int bar = panel > 0 ? ui::menuBarOfPanel(panel) : 0;
        if (bar > 0)
            fn(bar);
    }
}

void checkModeItem(int chosen)
{
    onBothBars([chosen](int bar) {
        for (int item : MODE_ITEMS)
            ui::setMenuChecked(bar, item, item == chosen);
    });
}

void checkPersonality(bool video)
{
    onBothBars([video](int bar) {
        ui::setMenuChecked(bar, MENU_EXE_UNIV, !video);
        ui::setMenuChecked(bar, MENU_EXE_VID, video);
    });
}

int modeItemOf(int mode)
{
    return mode >= 0 && mode <= 2 ? MODE_ITEMS[mode] : MENU_INSTR_SELECT_REJIM0;
}

bool confirmModeChange()
{
    return ui::genericMessagePopup(MENU_TITLE, "Вы действительно хотите изменить режим работы КРЮа",
                                   "Да", "Нет", "", 1, 1, 2) == 1;
}

// The module reset of the current program mode, as its RESET button gives it.
void resetModule()
{
    if (programMode == PROGRAM_UNIVERSAL)
        ResetCallback(panelMP, MP_RESET, EVENT_COMMIT, nullptr, 0, 0);
    else
        ResetCallback(panelVR, VR_RESET, EVENT_COMMIT, nullptr, 0, 0);
}

void showWait(const char *text)
{
    ui::setText(panelMS, MS_TEXTMSG, text);
    ui::displayPanel(panelMS);
    ui::processSystemEvents();
}

std::string driverText(int32_t status)
{
    krudrv_error_message(instrumentHandle, status, messageBuffer);
    return messageBuffer;
}

void enterUniversal()
{
    OpenUniversalMode();
    ui::displayPanel(panelMP);
    ui::hidePanel(panelVR);
}

// "Универсальный" / "Видео" of "Загрузка РПЗУ": programs the flash memory and the controllers
// with the personality and enters it. A failed programming leaves the module as it was, so
// the panels stay as they are and the popup says so.
void programPersonality(uint16_t personality)
{
    if (refuseInDemoMode(MENU_TITLE) || !confirmModeChange())
        return;
    resetModule();
    showWait(WAIT_PROGRAMMING);
    const int32_t status = krudrv_mPrgPLD(instrumentHandle, personality);
    lastStatus = status;
    if (status < 0) {
        ui::messagePopup(PROGRAMMING_TITLE, driverText(status) + MODE_UNCHANGED);
        ui::hidePanel(panelMS);
        return;
    }
    ui::messagePopup(PROGRAMMING_TITLE, PROGRAMMING_DONE);
    if (personality == 0) {
        ui::hidePanel(panelMS);
        enterUniversal();
        return;
    }
    OpenVideoOutput();
    checkModeItem(MENU_INSTR_SELECT_REJIM1);
    checkPersonality(true);
    ui::displayPanel(panelVR);
    ui::hidePanel(panelMP);
    ui::hidePanel(panelMS);
}

void loadControllers()
{
    if (refuseInDemoMode(MENU_TITLE))
        return;
    resetModule();
    const int32_t status = krudrv_loadPLD(instrumentHandle);
    lastStatus = status;
    // The reloaded controllers start from their power-on settings.
    if (status >= 0)
        SendVideoProcessSettings();
    ui::messagePopup(LOADING_TITLE, status < 0 ? driverText(status) : std::string(LOADING_DONE));
}

void verifyFlash()
{
    if (refuseInDemoMode(MENU_TITLE))
        return;
    resetModule();
    showWait(WAIT_VERIFYING);
    const int32_t status =
        krudrv_mVrfPLD(instrumentHandle, programMode != PROGRAM_UNIVERSAL ? 1 : 0);
    lastStatus = status;
    ui::messagePopup(VERIFY_TITLE, status == 0 ? std::string(VERIFY_MATCH) : driverText(status));
    ui::hidePanel(panelMS);
}

void showHelp()
{
    const std::string document = files::programDirectory() + HELP_DOCUMENT;
    if (ui::showHelpDocument(files::nativePath(document)) != 0)
        ui::messagePopup(MENU_TITLE, "Не удалось открыть справку: нет файла \"" + document +
                                         "\".\nПереустановите программу вместе с папкой "
                                         "справки kru_help.");
}

// The first n characters of a UTF-8 text.
std::string firstCharacters(const char *text, int n)
{
    std::string out;
    for (const char *p = text; *p; ++p) {
        const bool startsCharacter = (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
        if (startsCharacter && n-- == 0)
            break;
        out += *p;
    }
    return out;
}

void showVersions()
{
    // Made with no session too: the driver then tells its own revision only.
    krudrv_revision_query(instrumentHandle, driverRevision, instrumentRevision);
    ui::setText(panelABOUT, ABOUT_DRVR_VERSION,
                firstCharacters(driverRevision, REVISION_FIELD_CHARS));
    ui::setText(panelABOUT, ABOUT_SOFT_VERSION, PANEL_VERSION);
    ui::setText(panelABOUT, ABOUT_DEV_VERSION, instrumentRevision);
    ui::displayPanel(panelABOUT);
}

// The controllers are programmed for the chosen personality; true when the module now has
// it (or no module is used), false after a failure while the session stays open.
bool programForMode(uint16_t personality)
{
    showWait(WAIT_PROGRAMMING);
    if (instrumentHandle == 0)
        return true;
    const int32_t status = krudrv_mPrgPLD(instrumentHandle, personality);
    lastStatus = status;
    if (status < 0)
        ReportStatus(status);
    // A bus error has dropped the module: the panels go on in demo mode.
    return status >= 0 || instrumentHandle == 0;
}

void failedModeChange()
{
    ui::hidePanel(panelMS);
    checkModeItem(modeItemOf(programMode));
}

} // namespace

namespace menu_commands {

void MenuCallback(int, int menuItem, void *, int)
{
    switch (menuItem) {
    case MENU_FILE_EXIT:
        CloseCallback(panelMP, MP_CLOSE, EVENT_COMMIT, nullptr, 0, 0);
        break;
    case MENU_INSTR_SELECT:
        ui::displayPanel(panelSI);
        break;
    case MENU_EXE_RESET:
        resetModule();
        break;
    case MENU_EXE_SELFTEST:
        ui::setInt(panelMP, MP_SELFTEST, 1);
        SelftestCallback(panelMP, MP_SELFTEST, EVENT_VAL_CHANGED, nullptr, 0, 0);
        break;
    case MENU_EXE_RECONFIG_RPZU:
        loadControllers();
        break;
    case MENU_EXE_UNIV:
        programPersonality(0);
        break;
    case MENU_EXE_VID:
        programPersonality(1);
        break;
    case MENU_EXE_VRF:
        verifyFlash();
        break;
    case MENU_ABOUT_PANEL:
        showHelp();
        break;
    case MENU_ABOUT_VERS:
        showVersions();
        break;
    default:
        break;
    }
}

} // namespace menu_commands

void MenuCallbackRejim(int, int menuItem, void *, int)
{
    if (!confirmModeChange())
        return;
    checkModeItem(menuItem);
    if (menuItem == MENU_INSTR_SELECT_REJIM0 && programMode != PROGRAM_UNIVERSAL) {
        resetModule();
        if (!programForMode(0)) {
            failedModeChange();
            return;
        }
        checkPersonality(false);
        ui::hidePanel(panelMS);
        enterUniversal();
    } else if ((menuItem == MENU_INSTR_SELECT_REJIM1 && programMode != PROGRAM_VIDEO_OUTPUT) ||
               (menuItem == MENU_INSTR_SELECT_REJIM2 && programMode != PROGRAM_VIDEO_RECEPTION)) {
        const bool reception = menuItem == MENU_INSTR_SELECT_REJIM2;
        if (programMode == PROGRAM_UNIVERSAL) {
            // Reception is entered without the reset: the programming resets the module.
            if (!reception)
                resetModule();
            if (!programForMode(1)) {
                failedModeChange();
                return;
            }
            checkPersonality(true);
            ui::displayPanel(panelVR);
            ui::hidePanel(panelMP);
            ui::hidePanel(panelMS);
        }
        OpenVideoOutput();
        if (reception)
            OpenVideoReception();
    }
}

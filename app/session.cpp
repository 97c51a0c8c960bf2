#include "app/session.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/panel_loads.h"
#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "platform/driver.h"
#include "platform/ui.h"
#include "platform/visa.h"
#include "universal/configuration_commands.h"
#include "universal/universal_mode.h"
#include "video/video_mode.h"

ModuleRecord moduleTable[MODULE_TABLE_SIZE] = {};
uint32_t RM = 0;
char moduleDesignation[64] = "КРЮ (кр.9,сл.9)";
int markedLine = 1;

namespace {

constexpr const char *VXI_PATTERN = "?*VXI[0-9]*::?*INSTR";
constexpr ViInt16 FIRST_SLOT_NOT_RECORDED = 13;

// The decimal number after the leading letters of the name, up to the first ':';
// 0 when the name has no ':'.
int16_t interfaceNumberOf(const char *name)
{
    const char *colon = std::strchr(name, ':');
    if (!colon)
        return 0;
    const char *p = name;
    while (p < colon && std::isalpha(static_cast<unsigned char>(*p)))
        ++p;
    int number = 0;
    for (; p < colon && std::isdigit(static_cast<unsigned char>(*p)); ++p)
        number = number * 10 + (*p - '0');
    return static_cast<int16_t>(number);
}

ViStatus abandonSearch(ViFindList list, ViStatus status)
{
    viClose(list);
    viClose(RM);
    RM = 0;
    lastStatus = status;
    return status;
}

// The slot as VISA gave it: an unknown slot (-1) is shown as -1, not as its 16-bit pattern.
int shownSlot(const ModuleRecord &module)
{
    return static_cast<int16_t>(module.slot);
}

void showAddress(int panel, const ModuleRecord &module)
{
    ui::setInt(panel, panel == panelMP ? MP_I : VR_I, module.interfaceNumber);
    ui::setInt(panel, panel == panelMP ? MP_K : VR_K, module.mainframeLA);
    ui::setInt(panel, panel == panelMP ? MP_S : VR_S, shownSlot(module));
    ui::setInt(panel, panel == panelMP ? MP_LED : VR_LED, 1);
}

} // namespace

int FindVISAinstruments()
{
    ViSession rm = 0;
    ViStatus status = viOpenDefaultRM(&rm);
    lastStatus = status;
    if (status < 0)
        return status;
    RM = rm;

    ViFindList list = 0;
    ViUInt32 count = 0;
    char name[VI_FIND_BUFLEN] = "";
    status = viFindRsrc(RM, VXI_PATTERN, &list, &count, name);
    if (status < 0) {
        viClose(RM);
        RM = 0;
        lastStatus = status;
        return status;
    }

    ModuleRecord found[MODULE_TABLE_SIZE] = {};
    int recorded = 0;
    for (ViUInt32 i = 0; i < count && i < static_cast<ViUInt32>(MODULE_TABLE_SIZE); ++i) {
        if (i > 0) {
            status = viFindNext(list, name);
            if (status < 0)
                return abandonSearch(list, status);
        }
        ViSession session = 0;
        status = viOpen(RM, name, VI_NULL, VI_NULL, &session);
        if (status < 0)
            return abandonSearch(list, status);

        ViInt16 slot = 0;
        viGetAttribute(session, VI_ATTR_SLOT, &slot);
        // A name that does not fit the record could only be opened truncated, which would
        // address another resource: such an instrument is not recorded.
        const bool nameFits = std::strlen(name) < sizeof(ModuleRecord::resourceName);
        // VISA reports an unknown slot as -1: such an instrument is recorded too.
        if (slot < FIRST_SLOT_NOT_RECORDED && nameFits) {
            ModuleRecord &record = found[recorded++];
            ViInt16 mainframe = 0, la = 0;
            ViUInt16 model = 0;
            viGetAttribute(session, VI_ATTR_MAINFRAME_LA, &mainframe);
            std::memcpy(record.resourceName, name, std::strlen(name) + 1); // fits, checked above
            viGetAttribute(session, VI_ATTR_VXI_LA, &la);
            viGetAttribute(session, VI_ATTR_MODEL_CODE, &model);
            record.interfaceNumber = interfaceNumberOf(name);
            record.mainframeLA = static_cast<uint16_t>(mainframe);
            record.logicalAddress = static_cast<uint16_t>(la);
            record.modelCode = model & 0x0FFF;
            record.slot = static_cast<uint16_t>(slot);
        }
        viClose(session);
    }
    viClose(list);

    int kept = 0;
    for (int i = 0; i < recorded; ++i)
        if (found[i].slot != 0)
            moduleTable[kept++] = found[i];
    return kept;
}

namespace {

bool isListed(const ModuleRecord &module)
{
    return module.logicalAddress != 0 && module.modelCode == KRU_MODEL_CODE;
}

// What a module of the list works as, asked through a session of its own that neither
// resets it nor asks its identity; a module that does not answer is shown with a dash
// (opening it, when chosen, reports why).
const char *personalityOf(const ModuleRecord &module)
{
    int32_t handle = 0;
    lastStatus = krudrv_init(module.resourceName, 0, 0, &handle);
    if (lastStatus < 0 || handle == 0)
        return "—";
    int32_t personality = -1;
    lastStatus = krudrv_mModuleType_Q(handle, &personality);
    krudrv_close(handle);
    if (lastStatus < 0)
        return "—";
    return personality == PROGRAM_UNIVERSAL ? "универс." : "видео";
}

} // namespace

int ListModules()
{
    ui::clearItems(panelSI, SI_LIST);
    int listed = 0;
    for (const ModuleRecord &module : moduleTable)
        listed += isListed(module) ? 1 : 0;
    int lines = 0;
    for (int i = 0; i < MODULE_TABLE_SIZE; ++i) {
        const ModuleRecord &module = moduleTable[i];
        if (!isListed(module))
            continue;
        char line[160];
        int length = std::snprintf(line, sizeof line, "  %4i%15i%13i%12i        %Xh",
                                   module.interfaceNumber, module.mainframeLA, shownSlot(module),
                                   module.logicalAddress, module.modelCode);
        // The operator chooses among several: each line tells its module's personality.
        if (listed > 1)
            std::snprintf(line + length, sizeof line - length, "   %s", personalityOf(module));
        ui::insertItem(panelSI, SI_LIST, -1, line, i);
        ++lines;
    }
    if (lines > 0) {
        ui::setChecked(panelSI, SI_LIST, 0, true);
        ui::setCurrentIndex(panelSI, SI_LIST, 0); // the highlight stands on the marked line
    }
    return lines;
}

int OpenSelectedModule()
{
    if (instrumentHandle != 0)
        EndSession();

    const int line = markedLine - 1;
    if (line < 0 || line >= ui::itemCount(panelSI, SI_LIST))
        return 1;
    const ModuleRecord &module = moduleTable[ui::itemValue(panelSI, SI_LIST, line)];

    int32_t handle = 0;
    const int status = krudrv_init(module.resourceName, 1, 1, &handle);
    lastStatus = status;
    if (status >= 0)
        instrumentHandle = handle;
    if (status != 0)
        ReportStatus(status);
    if (status < 0) {
        instrumentHandle = 0;
        ui::setInt(panelMP, MP_LED, 0);
        return -1;
    }

    demoMode = 0;
    ShowDemoModeInTitles();
    std::snprintf(instrumentResource, sizeof instrumentResource, "%s", module.resourceName);
    std::snprintf(moduleDesignation, sizeof moduleDesignation, "КРЮ (кр.%d,сл.%d)",
                  module.mainframeLA, shownSlot(module));
    showAddress(panelMP, module);
    showAddress(panelVR, module);
    return instrumentHandle != 0 ? 0 : 1;
}

bool QueryModuleType()
{
    int32_t personality = 0;
    const int status = krudrv_mModuleType_Q(instrumentHandle, &personality);
    lastStatus = status;
    if (status < 0) {
        ReportStatus(status);
        return false;
    }
    programMode = personality;
    return true;
}

bool EnterModulePersonality()
{
    if (QueryModuleType()) {
        EnterProgramMode();
        return true;
    }
    if (demoMode) {
        // A bus error gave the module up: demo mode works in universal mode.
        ui::displayPanel(panelMP);
        ui::hidePanel(panelVR);
        OpenUniversalMode();
        return true;
    }
    // Neither personality's panels are built for a module that cannot say which it has: the
    // session ends, as for a module that does not answer, and the operator chooses again.
    EndSession();
    ui::setInt(panelMP, MP_LED, 0);
    ui::setInt(panelVR, VR_LED, 0);
    // The choice is made over the main panel shown, or MP at start-up as with several modules.
    if (!ui::isPanelVisible(panelVR))
        ui::displayPanel(panelMP);
    ui::displayPanel(panelSI);
    return false;
}

void EnterProgramMode()
{
    if (programMode == PROGRAM_UNIVERSAL) {
        ui::displayPanel(panelMP);
        ui::hidePanel(panelVR);
        OpenUniversalMode();
    } else if (programMode == PROGRAM_VIDEO_OUTPUT) {
        ui::displayPanel(panelVR);
        ui::hidePanel(panelMP);
        LoadVideoPanels(); // start-up's first screen; a failed load ends the start
        OpenVideoOutput();
    }
}

void QuitProgram()
{
    if (instrumentHandle != 0)
        EndSession();
    ui::quitUserInterface();
    quitFlag = 1;
}

int SI_ok(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int result = OpenSelectedModule();
    lastStatus = result;
    if (result != 0) {
        ui::messagePopup(PANEL_TITLE, result == 1 ? "Выберите модуль КРЮ" : "Ошибка ввода/вывода");
        return 0;
    }
    if (EnterModulePersonality())
        ui::hidePanel(panelSI);
    return 0;
}

// Exactly one line is marked, and the highlight stands on it: a click on a line's box marks
// that line, and so does moving the highlight to a line (a click on its text, the arrows),
// so that the highlighted line is always the choice.
int CollbakcSI(int panel, int control, int event, void *, int, int eventData2)
{
    int line;
    if (event == EVENT_MARK_STATE_CHANGE)
        line = eventData2;
    else if (event == EVENT_COMMIT)
        line = ui::currentIndex(panel, control);
    else
        return 0;
    if (line < 0)
        return 0;
    if (markedLine != 0)
        ui::setChecked(panel, control, markedLine - 1, false);
    markedLine = line + 1;
    ui::setChecked(panel, control, line, true);
    ui::setCurrentIndex(panel, control, line);
    return 0;
}

int CloseCallback(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int button = ui::genericMessagePopup("КРЮ", "Завершение работы с Инструментом.",
                                               "С сохранением конфигурации",
                                               "Без сохранения конфигурации", "Отмена", 1, 2, 3);
    if (button == 1) {
        // A save that failed or was cancelled keeps the program open, so that the
        // configuration and the data are not lost with it; in demo mode there is nothing to
        // save and the program ends.
        if (SaveConfiguration() != 0 && !demoMode)
            return 0;
        QuitProgram();
    } else if (button == 2) {
        QuitProgram();
    }
    return 0;
}

int CloseCallbackVR(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const int button = ui::genericMessagePopup("КРЮ", "Завершение работы с Инструментом.",
                                               "Завершить", "Отменить", "", 1, 1, 2);
    if (button == 1)
        QuitProgram();
    return 0;
}

int ClosePanel(int panel, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT)
        ui::hidePanel(panel);
    return 0;
}

int OpenPanelReg(int, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT)
        ui::displayPanel(panelPR);
    return 0;
}

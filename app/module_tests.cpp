#include "app/module_tests.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/resets.h"
#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/operator_messages.h"
#include "core/panels.h"
#include "datafiles/channel_data.h"
#include "platform/driver.h"
#include "platform/ui.h"
#include "universal/run_control.h"

namespace {

using CheckFunction = int32_t (*)(int32_t handle, int16_t *result, char *text);

// One cabled check: its number, the operator's instruction, the driver call and the two
// statuses whose text the driver writes itself.
struct CabledCheck {
    int number;
    const char *title;
    std::string instruction;
    CheckFunction run;
    int32_t ownCodes[2];
    const char *disconnect; // video checks: what to unplug afterwards
};

constexpr const char *CHECK_1_TEXT =
    "Отключите все кабели от ОК. \n\nПодключите кабель КРЮ-СИНХРО QXV4.853.703:\n   - "
    "соединитель \"КОНТРОЛЬ\" кабеля к соединителю \"Контроль\" модуля;\n   - соединитель "
    "\"ЗАПУСК\" кабеля к соединителю \"ЗАПУСК\" модуля;\n   - соединитель \"СИНХР.\" кабеля к "
    "соединителю \"СИНХР.\" модуля.\n";
constexpr const char *CHECK_2_CABLE =
    "Подключите кабель КРЮ-3 QXV4.853.702:\n  - соединитель \"Х1\" кабеля к соединителю "
    "\"КАНАЛЫ 1-32\" модуля;\n   - соединитель \"Х2\" кабеля к соединителю \"КАНАЛЫ 33-64\" "
    "модуля.\n";

const CabledCheck &universalCheck(int i)
{
    static const CabledCheck checks[2] = {
        {1,
         "   КРЮ.     Проверка 1 теста \"ОК отключен\"",
         CHECK_1_TEXT,
         krudrv_testOK_off_1,
         {KRUDRV_ERROR_TEST_SYNC, KRUDRV_ERROR_TEST_CHANNELS},
         nullptr},
        {2,
         "   КРЮ.     Проверка 2 теста \"ОК отключен\"",
         std::string(CHECK_1_TEXT) + CHECK_2_CABLE,
         krudrv_testOK_off_2,
         {KRUDRV_ERROR_TEST_SYNC, KRUDRV_ERROR_TEST_CHANNELS},
         nullptr},
    };
    return checks[i];
}

const CabledCheck &videoCheck(int i)
{
    static const CabledCheck checks[2] = {
        {3,
         PANEL_TITLE,
         "Подключите устройство КРЮ-R к одному из крайних соединителей кабеля КРЮ-3.\nПодключите "
         "другой крайний соединитель кабеля КРЮ-3 к соединителю \"Каналы 1-32\" модуля КРЮ.\n",
         krudrv_mTestOK_off_3,
         {KRUDRV_ERROR_TEST_VIDEO_LOW, KRUDRV_ERROR_TEST_VIDEO_HIGH},
         "Отключите кабель \"КРЮ-3\" от соединителя \"Каналы 1-32\" модуля КРЮ."},
        {4,
         PANEL_TITLE,
         "Подключите устройство КРЮ-R к одному из крайних соединителей кабеля КРЮ-3.\nПодключите "
         "средний соединитель кабеля КРЮ-3 к соединителю \"Каналы 33-64\" модуля КРЮ.\nПодключите "
         "другой крайний соединитель кабеля КРЮ-3 к соединителю \"Каналы 1-32\" модуля КРЮ.\n",
         krudrv_mTestOK_off_4,
         {KRUDRV_ERROR_TEST_VIDEO_LOW, KRUDRV_ERROR_TEST_VIDEO_HIGH},
         "Отключите кабель \"КРЮ-3\" от соединителей \"Каналы 1-32\" и \"Каналы 33-64\" модуля "
         "КРЮ."},
    };
    return checks[i];
}

// The test list's pictures (its items are in app/resets.h) are the failure (0) and the
// success (1) marks of IMAGES.
constexpr int PICTURE_FAILED = 0;
constexpr int PICTURE_PASSED = 1;

// Shows a check's result mark; a tree that has not got the two pictures yet gets them first.
void showMark(int panel, int tree, int item, int picture)
{
    if (ui::setTreeItemImage(panel, tree, item, picture) != UIE_BAD_ARGUMENT)
        return;
    ui::addTreeImage(panel, tree, ui::getCtrlBitmap(panelIMAGES, IMAGES_TEST_FAILED));
    ui::addTreeImage(panel, tree, ui::getCtrlBitmap(panelIMAGES, IMAGES_TEST_PASSED));
    ui::setTreeItemImage(panel, tree, item, picture);
}

// The controls of one main panel's service corner.
struct ServicePanel {
    int panel, tree, lamp, toggle;
};

bool isOwnCode(const CabledCheck &check, int32_t status)
{
    return status == check.ownCodes[0] || status == check.ownCodes[1];
}

// Runs one check the operator agreed to; true when it failed.
bool runCheck(const ServicePanel &service, int item, const CabledCheck &check)
{
    ui::setInt(service.panel, service.lamp, 0);
    int16_t result = 0;
    msgText[0] = '\0';
    const int32_t status = check.run(instrumentHandle, &result, msgText);
    lastStatus = status;
    const bool failed = status < 0;
    if (failed) {
        showMark(service.panel, service.tree, item, PICTURE_FAILED);
        if (!isOwnCode(check, status))
            krudrv_error_message(instrumentHandle, status, msgText);
        ui::setInt(service.panel, service.lamp, 1);
    } else {
        showMark(service.panel, service.tree, item, PICTURE_PASSED);
    }
    char title[128];
    std::snprintf(title, sizeof title, "Результат проверки %d теста \"ОК отключен\"", check.number);
    ui::messagePopup(title, msgText);
    if (check.disconnect)
        ui::messagePopup(PANEL_TITLE, check.disconnect);
    return failed;
}

// The "ОК отключен" sequence on one main panel. Returns false when it was refused for want
// of a marked check: the toggle is then back off and nothing else is reset.
bool runCabledTest(const ServicePanel &service, const CabledCheck &(*checkOf)(int))
{
    ui::setInt(service.panel, service.lamp, 0);
    for (int item : TREE_CHECKS)
        ui::setTreeItemImage(service.panel, service.tree, item, -1);
    if (demoMode) {
        ui::messagePopup(PANEL_TITLE, DEMO_MESSAGE);
        return true;
    }
    bool anyMarked = false;
    for (int item : TREE_CHECKS)
        anyMarked = anyMarked || ui::isTreeItemMarked(service.panel, service.tree, item);
    if (!anyMarked) {
        ui::messagePopup(PANEL_TITLE, "Не выбран ни один тест. Выберите тесты и запустите "
                                      "проверку сначала");
        ui::setInt(service.panel, service.toggle, 0);
        return false;
    }
    bool ran = false, failure = false;
    for (int i = 0; i < 2; ++i) {
        if (!ui::isTreeItemMarked(service.panel, service.tree, TREE_CHECKS[i]))
            continue;
        const CabledCheck &check = checkOf(i);
        if (ui::genericMessagePopup(check.title, check.instruction, "Да", "Нет", "", 1, 1, 2) != 1)
            continue;
        ran = true;
        failure = runCheck(service, TREE_CHECKS[i], check) || failure;
    }
    ui::setWaitCursor(false);
    const char *outcome = "ни одна проверка не выполнена";
    if (ran) {
        if (failure) {
            ui::setInt(service.panel, service.lamp, 1);
            ui::messagePopup(PANEL_TITLE, "Тест \"ОК отключен\" завершен с ошибкой");
            outcome = "завершен с ошибкой";
        } else {
            ui::messagePopup(PANEL_TITLE, "Тест \"ОК отключен\" успешно завершен");
            outcome = "успешно завершен";
        }
    }
    // The finished test is told in the panel's message list, as every finished job is.
    const std::string line = std::string("       Тест \"ОК отключен\" ") + outcome;
    if (service.panel == panelMP)
        printMessage(line);
    else
        printVideoMessage(line);
    return true;
}

} // namespace

// The toggles start their command when the operator switches them on and are off again when
// it has ended or was refused; switching one off does nothing.
int TestCallback(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_VAL_CHANGED || ui::getInt(panel, control) == 0)
        return 0;
    if (!runCabledTest({panelMP, MP_TREE, MP_LED2, MP_TEST}, universalCheck))
        return 0;
    ShowRunLamps(DIR_REGISTRATION);
    ShowRunLamps(DIR_FORMING);
    ui::setInt(panelMP, MP_TEST, 0);
    return 0;
}

int TestCallbackWYD(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_VAL_CHANGED || ui::getInt(panel, control) == 0)
        return 0;
    if (!runCabledTest({panelVR, VR_TREE, VR_LED2, VR_TEST}, videoCheck))
        return 0;
    if (programMode == PROGRAM_VIDEO_OUTPUT)
        ResetOutput();
    else if (programMode == PROGRAM_VIDEO_RECEPTION)
        ResetReception();
    ui::setInt(panelVR, VR_TEST, 0);
    return 0;
}

int SelftestCallback(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_VAL_CHANGED || ui::getInt(panel, control) == 0)
        return 0;
    ShowFaultLamp(false);
    if (demoMode) {
        ui::messagePopup(PANEL_TITLE, DEMO_MESSAGE);
        ui::setInt(panel, control, 0);
        return 0;
    }
    ui::processSystemEvents();
    ui::setMode(panel, control, ui::CtrlMode::Indicator);
    ui::setWaitCursor(true);
    int16_t result = 0;
    msgText[0] = '\0';
    const int32_t status = krudrv_self_test(instrumentHandle, &result, msgText);
    lastStatus = status;
    if (status < 0 && status != KRUDRV_ERROR_SELF_TEST)
        krudrv_error_message(instrumentHandle, status, msgText);
    ui::setMode(panel, control, ui::CtrlMode::Normal);
    ui::setWaitCursor(false);
    ui::messagePopup("Результат самоконтроля", msgText);
    ui::setInt(panel, control, 0);
    if (programMode == PROGRAM_UNIVERSAL)
        ResetUniversalMode();
    // After the universal reset, which puts the lamp out: a failed self-test stays shown.
    if (status < 0)
        ShowFaultLamp(true);
    return 0;
}

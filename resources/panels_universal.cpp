// The universal-mode work panel OSN (one per direction) and the synchronisation-code panel
// EKR (one per start/stop slot).
#include "resources/callbacks.h"
#include "resources/resource_builders.h"

namespace kru_resources {

namespace {

PanelDef syncCode()
{
    // The title names the direction and the slot and is set by code.
    PanelDef p = KRU_PANEL(EKR, "   РЕГИСТРАЦИЯ.  Синхронизация запуска", 100, 150, 300, 900);
    p.controls = {
        KRU_CTRL(CommandButton, EKR, CLOSE, "Закрыть")
            .at(264, 810)
            .size(26, 80)
            .on(UI_CALLBACK(ClosePanel)),
    };
    return p;
}

PanelDef workPanel()
{
    // Placed inside MP by code: registration at top 77, forming below it.
    PanelDef p = KRU_PANEL(OSN, "", 77, 0, 234, 770);
    p.closeable = false;
    return p;
}

} // namespace

std::vector<PanelDef> universalPanels()
{
    return {syncCode(), workPanel()};
}

} // namespace kru_resources

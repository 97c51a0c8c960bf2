// The panel's start as the operator sees it: the program started, its first screen shown and
// painted by the main loop, then the process ends. kru_bench_startup times it beside a bare
// Qt window.
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include "app/startup.h"
#include "core/panels.h"
#include "platform/ui.h"
#include "platform/ui_testing.h"
#include "resources/kru_resources.h"

namespace {

bool firstScreenExposed()
{
    for (const int panel : ui::testing::visiblePanels()) {
        auto *window = static_cast<QWidget *>(ui::testing::panelWindow(panel));
        if (window && window->isWindow() &&
            (!window->windowHandle() || !window->windowHandle()->isExposed()))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    ui::registerResourceFile(kruUir());
    if (StartProgram(argc, argv) != 0)
        return 1;
    RunEventLoopUntil(firstScreenExposed);
    return 0;
}

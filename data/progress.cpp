/*
 * Moves the slides of the progress panels and repaints them at once, since the long operations
 * that call this do not return to the event loop between steps.
 */
#include "data/progress.h"

#include "core/kru_uir.h"
#include "core/panels.h"
#include "platform/ui.h"

namespace {

void addTo(int panel, int control, double step)
{
    // A panel that has not been created is skipped, so callers can report progress without
    // checking for it.
    if (panel <= 0)
        return;
    ui::setDouble(panel, control, ui::getDouble(panel, control) + step);
    // Shown now, without letting the operator's input run inside the operation.
    ui::processDrawEvents();
}

} // namespace

void ust_max(int direction, double step)
{
    addTo(panelDanFF[direction & 1], FF_NUM, step);
}

void ust_max2(double step)
{
    addTo(panelFF, FF_NUM, step);
}

void ust_max2_vr(int panel, int control, double value)
{
    // Negative values fall in this branch too, so the slide cannot be stepped backwards.
    if (value < 0.01)
        ui::setDouble(panel, control, 0.0);
    else if (value > 0.99)
        ui::setDouble(panel, control, 1.0);
    else
        ui::setDouble(panel, control, ui::getDouble(panel, control) + value);
    ui::processDrawEvents();
}

void ShowProgress(int direction, const std::string &text)
{
    const int panel = panelDanFF[direction & 1];
    if (panel <= 0)
        return;
    // Reset before the panel is displayed, so the end position of the previous operation does not
    // appear.
    ui::setDouble(panel, FF_NUM, 0.0);
    ui::setText(panel, FF_TEXTMSG, text);
    ui::displayPanel(panel);
    ui::processDrawEvents();
}

void HideProgress(int direction)
{
    if (panelDanFF[direction & 1] > 0)
        ui::hidePanel(panelDanFF[direction & 1]);
}

ProgressPanel::ProgressPanel(int direction, const std::string &text) : direction_(direction)
{
    ShowProgress(direction, text);
}

ProgressPanel::~ProgressPanel()
{
    HideProgress(direction_);
}

/*
 * Callers pass only a panel, and the matching button is chosen here; any handle other than panelMP
 * is taken for a work panel.
 */
#include "universal/run_buttons.h"

#include "core/kru_uir.h"
#include "core/panels.h"
#include "platform/ui.h"

namespace {

int runToggleOf(int panel)
{
    return panel == panelMP ? MP_ZAPUSK : OSN_ZAPUSK;
}

int programStartOf(int panel)
{
    return panel == panelMP ? MP_ZAPUSK2 : OSN_ZAPUSK2;
}

} // namespace

void dimProgramStart(int panel, bool dim)
{
    ui::setDimmed(panel, programStartOf(panel), dim);
}

void endRunOnToggle(int panel)
{
    ui::setInt(panel, runToggleOf(panel), 0);
    ui::setDimmed(panel, runToggleOf(panel), false);
    dimProgramStart(panel, true);
}

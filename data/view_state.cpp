/*
 * Holds the scroll position, size and active cell of the data panels as globals, and hides their
 * popups, skipping those whose handle is not positive.
 */
#include "data/view_state.h"

#include "core/panels.h"
#include "platform/ui.h"

int topLine[2] = {0, 0};
int firstColumn[2] = {0, 0};
int visRows[2] = {INITIAL_ROWS, INITIAL_ROWS};
int visColumns = 9;
int panelWidth[2] = {700, 700};
int panelHeight[2] = {375, 375};
int scrollDir = 0;
int scrollUp = 0;
int activeCellCol = 0, activeCellRow = 0;

void HideHint()
{
    if (panelHINT > 0)
        ui::hidePanel(panelHINT);
}

void HideDataPopups()
{
    if (panelDM2 > 0)
        ui::hidePanel(panelDM2);
    if (panelDM16 > 0)
        ui::hidePanel(panelDM16);
}

/*
 * Draws the diagram through the grid view, which calls back here.
 */
#include "views/diagram.h"

#include "views/grid.h"

void DrawDiagram()
{
    DrawGrid();
}

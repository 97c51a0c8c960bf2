/*
 * Draws the grid through the diagram view, closing the circle.
 */
#include "views/grid.h"

#include "views/diagram.h"

void DrawGrid()
{
    DrawDiagram();
}

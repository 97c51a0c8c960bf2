/*
 * Declares the diagram's drawing call, which the grid view also uses.
 */
#pragma once
void DrawDiagram();

/*
 * Declares one drawing function and includes nothing of its own.
 */
#pragma once
void DrawDiagram();

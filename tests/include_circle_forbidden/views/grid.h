// A view that calls another view: the circle the check refuses.
#pragma once
void DrawGrid();

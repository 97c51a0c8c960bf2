/*
 * Defines the view state of both data panels with its start values; two-element arrays are indexed
 * by direction.
 */
#include "data/view_state.h"

int topLine[2] = {0, 0};
int firstColumn[2] = {0, 0};
int visRows[2] = {INITIAL_ROWS, INITIAL_ROWS};
int visColumns = 9;
int panelWidth[2] = {700, 700};
int panelHeight[2] = {375, 375};
int fileLines[2] = {0, 0};
int scrollDir = 0;
int scrollUp = 0;
int activeCellCol = 0, activeCellRow = 0;

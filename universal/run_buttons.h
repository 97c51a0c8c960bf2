// The run buttons of MP and of the work panels: the run toggle "ЗАПУСК" and the program
// start "Прогр. ЗАПУСК", which stays dimmed until the module waits for a program start.
#pragma once

// Dims (or undims) the program start of panel (MP or a work panel).
void dimProgramStart(int panel, bool dim);
// The end of a run on panel's toggle: off, operable again, the program start dimmed.
void endRunOnToggle(int panel);

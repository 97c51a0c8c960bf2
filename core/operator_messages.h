// The operator message lists of the two main panels (MP LIST in universal mode, VR LIST in
// video mode): appending with wrapping, the shared line counter and its scroll rule, the
// texts of the module's status words, "Очистка" and "Состояние".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/status_words.h"

extern int msgVisibleLines; // visible lines of the universal list (MP LIST)
extern int msgLineCount;    // lines written into the list that is being scrolled
extern char msgText[1024];  // where composed messages are formatted

constexpr int faultColour = 0xFF0000;

// Longest line the lists take as it is, and the indent of a wrapped text's continuation.
constexpr int MESSAGE_LINE_CHARS = 390;
constexpr int MESSAGE_INDENT = 9;
// The line of a run or job the operator stopped.
constexpr const char *OPERATOR_STOP_LINE = "       Процесс остановлен оператором";

// The lines a text is shown as: itself when it has at most 390 characters; otherwise cut at
// the last space at positions 391..1 (0-based, in characters), the rest indented by nine
// spaces and cut again while longer than 390. A text without such a space is cut at 390
// characters. Cuts fall only between whole UTF-8 characters.
std::vector<std::string> wrapMessage(const std::string &text);

// Append text to MP LIST / VR LIST and return the number of lines added (1 or more).
int PechStr(const std::string &text);
int PechStr22(const std::string &text);

// The scroll rule every writer applies after counting its lines: when msgLineCount exceeds
// msgVisibleLines the list's first visible line becomes their difference.
void scrollMessages();      // MP LIST
void scrollVideoMessages(); // VR LIST

// PechStr / PechStr22 with the line counting and the scroll rule.
void printMessage(const std::string &text);
void printVideoMessage(const std::string &text);

// "N периодов" with the noun in the form its number takes ("1 период", "3 периода").
std::string periodCountText(long count);

// A text in the fault colour ("\033fgFF0000" + text).
std::string faultLine(const std::string &text);

// The texts of the status words (each begins with seven spaces).
extern const char *const MESSAGE_SEPARATOR;
// stateBitText, eventBitText and faultBitText: platform/status_words.h.

// The event lines of one direction's event word (every set bit with a text, in bit order),
// each counting one line, then the scroll rule. Returns the lines added.
int printEventLines(int direction, uint16_t events);
// The red supply-fault lines (bits 0 and 1) of a fault word, each counting one line.
int printSupplyFaultLines(uint16_t faults);

// "Очистка" on MP and VR.
int EkranButtonCallback(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2);
// "Состояние" on MP: the three status words of both directions as text.
int SostCallback(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);

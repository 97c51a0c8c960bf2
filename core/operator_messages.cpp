/*
 * Turns module status words and free text into lines of two on-screen lists. Each text is cut to
 * fit and appended to its list, and its lines go into one shared counter that decides the scroll
 * position. The order is append, count, scroll, because scrolling works from the updated count.
 * Composed lines pass through one shared buffer, so each must be used before the next is
 * formatted.
 */
#include "core/operator_messages.h"

#include <cstdio>
#include <string_view>

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "platform/driver.h"
#include "platform/ui.h"

int msgVisibleLines = 0;
int msgLineCount = 0;
char msgText[1024] = {};

const char *const MESSAGE_SEPARATOR = "       ";

namespace {

bool isContinuationByte(char c)
{
    // UTF-8 bytes after the first of a character have the form 10xxxxxx: the Cyrillic С is D0 A1,
    // and A1 & C0 gives 80, so the pair counts as one character.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte offsets of the characters of text, with text.size() at the end.
std::vector<std::size_t> characterOffsets(std::string_view text)
{
    std::vector<std::size_t> offsets;
    offsets.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!isContinuationByte(text[i]))
            offsets.push_back(i);
    offsets.push_back(text.size());
    return offsets;
}

// The position (in characters) of the last space at positions from..down (both inclusive,
// from >= down) of a text, or -1.
long lastSpace(std::string_view text, const std::vector<std::size_t> &offsets, long from, long down)
{
    const long chars = static_cast<long>(offsets.size()) - 1;
    for (long p = std::min(from, chars - 1); p >= down; --p)
        if (text[offsets[static_cast<std::size_t>(p)]] == ' ')
            return p;
    return -1;
}

int appendLines(int panel, int control, const std::string &text)
{
    const std::vector<std::string> lines = wrapMessage(text);
    for (const std::string &line : lines)
        ui::insertItem(panel, control, -1, line, 0);
    return static_cast<int>(lines.size());
}

void scrollList(int panel, int control)
{
    if (msgLineCount > msgVisibleLines)
        ui::setAttr(panel, control, ui::Attr::FirstVisibleLine, msgLineCount - msgVisibleLines);
}

constexpr int FAULT_BITS[] = {0, 1, 8, 9};

// One status-report line counted and scrolled.
void reportLine(const std::string &text)
{
    msgLineCount += PechStr(text);
    scrollMessages();
}

} // namespace

std::vector<std::string> wrapMessage(const std::string &text)
{
    std::vector<std::string> lines;
    std::string rest = text;
    bool first = true;
    for (;;) {
        const std::vector<std::size_t> offsets = characterOffsets(rest);
        const long chars = static_cast<long>(offsets.size()) - 1;
        if (chars <= MESSAGE_LINE_CHARS) {
            // Empty text also ends here, as one empty line, so a caller counts at least one.
            lines.push_back(std::move(rest));
            return lines;
        }
        // A continuation keeps its indent: a space inside it is no place to cut.
        const long lowest = first ? 1 : MESSAGE_INDENT + 1;
        // The lower limit also makes the loop end: a continuation cut at position 10 drops eleven
        // characters and gains nine, so the rest keeps shrinking.
        const long space = lastSpace(rest, offsets, MESSAGE_LINE_CHARS + 1, lowest);
        std::size_t cut = offsets[MESSAGE_LINE_CHARS];
        std::size_t resume = cut;
        // The space itself is dropped. With 400 characters and the last space at 380, the line
        // takes characters 0 to 379 and the rest is nine spaces plus 19 characters.
        if (space >= 0) {
            cut = offsets[static_cast<std::size_t>(space)];
            resume = offsets[static_cast<std::size_t>(space) + 1];
        }
        lines.push_back(rest.substr(0, cut));
        rest = std::string(MESSAGE_INDENT, ' ') + rest.substr(resume);
        first = false;
    }
}

int PechStr(const std::string &text)
{
    return appendLines(panelMP, MP_LIST, text);
}

int PechStr22(const std::string &text)
{
    return appendLines(panelVR, VR_LIST, text);
}

void scrollMessages()
{
    scrollList(panelMP, MP_LIST);
}

void scrollVideoMessages()
{
    scrollList(panelVR, VR_LIST);
}

void printMessage(const std::string &text)
{
    msgLineCount += PechStr(text);
    scrollMessages();
}

void printVideoMessage(const std::string &text)
{
    msgLineCount += PechStr22(text);
    scrollVideoMessages();
}

std::string faultLine(const std::string &text)
{
    // The prefix takes nine bytes, so text beyond 1014 bytes is cut off. The result is returned as
    // a copy, independent of later use of the buffer.
    std::snprintf(msgText, sizeof msgText, "\033fg%06X%s", faultColour, text.c_str());
    return msgText;
}

int printEventLines(int direction, uint16_t events)
{
    int lines = 0;
    for (int bit = 0; bit < 5; ++bit) {
        // A null text means the bit prints nothing and counts nothing, even when set.
        const char *text = eventBitText(direction, bit);
        if (text && (events >> bit) & 1u) {
            PechStr(text);
            ++msgLineCount;
            ++lines;
        }
    }
    scrollMessages();
    return lines;
}

// Leaves scrolling to the caller, unlike the event lines.
int printSupplyFaultLines(uint16_t faults)
{
    int lines = 0;
    for (int bit = 0; bit < 2; ++bit) {
        if ((faults >> bit) & 1u) {
            PechStr(faultLine(faultBitText(bit)));
            ++msgLineCount;
            ++lines;
        }
    }
    return lines;
}

int EkranButtonCallback(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    ui::clearItems(panel, panel == panelVR ? VR_LIST : MP_LIST);
    // Both lists share this count, so clearing either one restarts it, and scrolling waits until
    // the count exceeds the visible lines again.
    msgLineCount = 0;
    return 0;
}

int SostCallback(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    for (int d = 0; d < 2; ++d) {
        uint16_t state = 0, events = 0, faults = 0;
        // The module is asked with 1 for registration and 2 for forming. A failure ends the report
        // at once, leaving the lines already written.
        if (sendToModule(krudrv_status_Q, static_cast<uint16_t>(d + 1), &state, &events, &faults) <
            0)
            return -1;
        std::snprintf(msgText, sizeof msgText, "Слово состояния %s: %X",
                      d == 0 ? "регистрации" : "формирования", static_cast<unsigned>(state));
        reportLine(msgText);
        if (state != 0) {
            for (int bit = 0; bit < 2; ++bit) {
                if ((state >> bit) & 1u) {
                    PechStr(stateBitText(bit, true));
                    ++msgLineCount;
                }
            }
            // Bit 2 is reported for both values, unlike bits 0 and 1: state 1 gives the line of
            // bit 0 and then the text for a clear bit 2.
            PechStr(stateBitText(2, (state & 4u) != 0));
            ++msgLineCount;
            scrollMessages();
        }
        std::snprintf(msgText, sizeof msgText, "Слово состояния событий %s: %X",
                      d == 0 ? "регистрации" : "формированию", static_cast<unsigned>(events));
        reportLine(msgText);
        if (events != 0) {
            for (int bit = 0; bit < 5; ++bit) {
                const char *text = eventBitText(d, bit);
                if (text && (events >> bit) & 1u) {
                    PechStr(text);
                    ++msgLineCount;
                }
            }
            scrollMessages();
        }
        // Fault lines are counted here without scrolling; the separator below scrolls for them.
        if (faults != 0) {
            for (int bit : FAULT_BITS) {
                if ((faults >> bit) & 1u) {
                    PechStr(faultLine(faultBitText(bit)));
                    ++msgLineCount;
                }
            }
        }
        reportLine(MESSAGE_SEPARATOR);
    }
    return 0;
}

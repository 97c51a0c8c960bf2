// The operator message list of MP: wrapping, counting and scrolling, the status report of
// "Состояние" with every text of the status words, and "Очистка".
#include <gmock/gmock.h>

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/operator_messages.h"
#include "core/panels.h"
#include "platform/ui_testing.h"
#include "tests/support/program_fixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace kru::testing {
namespace {

// Puts texts and status words into the started program and reads the list back item by item, so
// the tests compare what the operator sees. Printed lines are also counted in msgLineCount, which
// the MP and VR lists share, and the tests check list and counter together. For the status report,
// words are set in the simulated module first and the button MP_RESET_3 is pressed afterwards.
// Each test body calls start() before it touches a panel.
std::vector<std::string> listLines(int panel, int control)
{
    std::vector<std::string> lines;
    for (int i = 0; i < ui::itemCount(panel, control); ++i)
        lines.push_back(ui::itemLabel(panel, control, i));
    return lines;
}

// Takes the length of a character from its lead byte, then wants the form 10xxxxxx in the bytes
// that follow. A cut inside ж (D0 B6) shows on both sides: a line ending in D0 lacks its second
// byte, and a B6 at the start of the next text is taken for a four-byte lead and fails at the
// following D0. An empty text is valid.
bool validUtf8(const std::string &text)
{
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // For a Cyrillic lead byte 0xD0 >> 5 is 6, which gives 2; a byte that none of the three
        // tests matches counts as 4.
        const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        // Has to come before the inner loop, which reads up to text[i + length - 1].
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// The unit may be several bytes long, so times counts characters here: 800 times ж makes 1600
// bytes.
std::string repeat(const std::string &unit, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

// A text with the exact list lines expected for it. A continuation line starts with nine spaces,
// which count towards its 390 characters.
struct WrapCase {
    // Becomes the suffix of the test name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    std::string text;
    std::vector<std::string> lines;
    // GoogleTest finds this by argument-dependent lookup and prints the short name instead of the
    // bytes of the struct.
    friend void PrintTo(const WrapCase &c, std::ostream *os) { *os << c.name; }
};

class Wrapping : public ProgramTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(Wrapping, ShowsEveryCharacterInLinesTheCountAgreesWith)
{
    ASSERT_EQ(start(), 0);
    const WrapCase &c = GetParam();
    // Leaves only the lines of this one call in the list, so that its size can be compared with
    // the count PechStr returns.
    ui::clearItems(panelMP, MP_LIST);
    const int counted = PechStr(c.text);
    const std::vector<std::string> shown = listLines(panelMP, MP_LIST);
    EXPECT_EQ(shown, c.lines);
    EXPECT_EQ(counted, static_cast<int>(shown.size()));
    // Line lengths are meant in characters while the strings hold bytes, so a character split at a
    // cut has to be looked for separately.
    for (const std::string &line : shown)
        EXPECT_TRUE(validUtf8(line)) << line;
}

const std::string A380 = repeat("a", 380);
const std::string Z19 = repeat("z", 19);
const std::string CYR = repeat("ж", 800); // two bytes a character, no space at all

// Without a usable space the first line takes 390 characters and a later one 9 of indent plus 381
// of text: 800 = 390 + 381 + 29, and 700 = 381 + 319 after the cut behind the ten g. The space at
// a cut is dropped. In spacesPast391AreNotUsed the spaces stand at 100 and 401, counted from 0, so
// the cut falls at 100 and the remainder of 302 characters fits on one line with its own space
// kept.
INSTANTIATE_TEST_SUITE_P(
    Texts, Wrapping,
    ::testing::Values(
        WrapCase{"exactly390", repeat("x", 390), {repeat("x", 390)}},
        WrapCase{"cutAtTheLastSpaceBefore392", A380 + " " + Z19, {A380, "         " + Z19}},
        // the space at position 391 is the highest place to cut
        WrapCase{"spaceAt391",
                 repeat("b", 391) + " " + repeat("c", 20),
                 {repeat("b", 391), "         " + repeat("c", 20)}},
        WrapCase{"spacesPast391AreNotUsed",
                 repeat("d", 100) + " " + repeat("e", 300) + " f",
                 {repeat("d", 100), "         " + repeat("e", 300) + " f"}},
        // no space: still shown, cut at 390 whole characters
        WrapCase{"noSpaceCyrillic",
                 CYR,
                 {repeat("ж", 390), "         " + repeat("ж", 381), "         " + repeat("ж", 29)}},
        // a remainder longer than a line is wrapped again, never cut inside its indent
        WrapCase{
            "longRemainder",
            repeat("g", 10) + " " + repeat("h", 700),
            {repeat("g", 10), "         " + repeat("h", 381), "         " + repeat("h", 319)}}),
    [](const auto &info) { return std::string(info.param.name); });

class Messages : public ProgramTest {};

TEST_F(Messages, ScrollRuleKeepsTheNewestLinesInView)
{
    ASSERT_EQ(start(), 0);
    // Fixes the height of the view for the calculation: 12 lines less 10 visible gives 2, the
    // zero-based index of the first line shown.
    msgVisibleLines = 10;
    for (int i = 1; i <= 12; ++i)
        printMessage("line " + std::to_string(i));
    EXPECT_EQ(msgLineCount, 12);
    EXPECT_EQ(ui::getAttrInt(panelMP, MP_LIST, ui::Attr::FirstVisibleLine), 2); // lines 3..12
}

TEST_F(Messages, ClearEmptiesTheListOfItsPanelAndTheSharedCounter)
{
    ASSERT_EQ(start(), 0);
    printMessage("universal");
    printVideoMessage("video");
    ASSERT_EQ(msgLineCount, 2);
    // Sets the shared counter to 0 although MP keeps its line, so from here the counter is lower
    // than the number of items in MP.
    EkranButtonCallback(panelVR, VR_COMMANDBUTTON_5, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_EQ(ui::itemCount(panelVR, VR_LIST), 0);
    EXPECT_EQ(ui::itemCount(panelMP, MP_LIST), 1);
    EXPECT_EQ(msgLineCount, 0);
    // MP now holds two lines with the counter at 1; a clear that subtracted the removed items
    // would end at -1 instead of 0.
    printMessage("again");
    ASSERT_EQ(ui::testing::press(panelMP, MP_COMMANDBUTTON_2), 0);
    EXPECT_EQ(ui::itemCount(panelMP, MP_LIST), 0);
    EXPECT_EQ(msgLineCount, 0);
}

TEST_F(Messages, StatusReportInDemoModeHasTheHeadersOnly)
{
    // Queued before start(), because the question comes up during the start.
    answer(1); // "Инструмент не найден"
    ASSERT_EQ(start("instrument VXI0::0::INSTR slot=0 model=0x0FF\n"), 0);
    ASSERT_TRUE(demoMode);
    // Drops what the start has shown, so that the last check covers the report alone.
    clearPopups();
    ASSERT_EQ(ui::testing::press(panelMP, MP_RESET_3), 0);
    // With all words at 0 no bit text follows a header: two headers and a blank line for each
    // direction make six.
    EXPECT_THAT(listLines(panelMP, MP_LIST),
                ElementsAre("Слово состояния регистрации: 0",
                            "Слово состояния событий регистрации: 0", "       ",
                            "Слово состояния формирования: 0",
                            "Слово состояния событий формированию: 0", "       "));
    EXPECT_EQ(msgLineCount, 6);
    EXPECT_TRUE(popups().empty());
}

// An octal escape ends after three digits; written as \x1b it would take the following f as one
// more hexadecimal digit.
const std::string RED = "\033fgFF0000";

TEST_F(Messages, StatusReportShowsEveryBitOfTheWords)
{
    ASSERT_EQ(start(), 0);
    sim::UniversalState state = sim::universalState(DEFAULT_MODULE);
    // Bits 0 and 2 here and bit 1 in the forming word together bring out the texts for stopped,
    // waiting and running.
    state.direction[0].state = 0x0005;
    // Five set bits for the five registration event texts; forming has four, hence 0x000F below.
    state.direction[0].events = 0x001F;
    state.direction[1].state = 0x0002;
    state.direction[1].events = 0x000F;
    // Four set bits give four fault lines. The field belongs to the module and not to a direction,
    // so the same lines are expected in both blocks.
    state.module.faults = 0x0303;
    sim::setUniversalState(DEFAULT_MODULE, state);
    clearJournal();
    ASSERT_EQ(ui::testing::press(panelMP, MP_RESET_3), 0);
    const std::vector<std::string> faults = {RED + "       Неисправен канал питания 1,8 В",
                                             RED + "       Неисправен канал питания 3,3 В",
                                             RED + "       Неисправно ОЗУ регистрации",
                                             RED + "       Неисправно ОЗУ формирования"};
    // Compared byte for byte, so a change to a report text, even to its spacing, must be made here
    // too. The headers show the words in hexadecimal without a prefix.
    std::vector<std::string> expected = {
        "Слово состояния регистрации: 5",
        "       ОСТАНОВ (после сброса илиостанова)",
        "       РАБОТА (было событие запуска, идет регистрация /формирование)",
        "Слово состояния событий регистрации: 1F",
        "       Окончание очередного цикла пакетов регристрации",
        "       Окончание заданного количества пакетов регристрации",
        "       Cобытие запуска регристрации",
        "       Cобытие завершения регристрации",
        "       Cобытие переполнения ОЗУ регристрации"};
    expected.insert(expected.end(), faults.begin(), faults.end());
    expected.insert(expected.end(), {"       ", "Слово состояния формирования: 2",
                                     "       ОЖИДАНИЕ (ожидание событиязапуска)", "       не готов",
                                     "Слово состояния событий формированию: F",
                                     "       Окончание формирования всех циклов очередного пакета",
                                     "       Окончание формирования заданного числа пакетов",
                                     "       Cобытие запуска формирования",
                                     "       Cобытие завершения формирования"});
    expected.insert(expected.end(), faults.begin(), faults.end());
    expected.push_back("       ");
    EXPECT_THAT(listLines(panelMP, MP_LIST), ElementsAreArray(expected));
    // 9 lines and 4 faults for registration, 9 lines and 4 faults from the first blank line on,
    // and the closing blank line: 27.
    EXPECT_EQ(msgLineCount, static_cast<int>(expected.size()));
    EXPECT_EQ(
        journalOf("krudrv_status_Q"),
        (std::vector<std::string>{
            "krudrv_status_Q(" + std::to_string(instrumentHandle) + ", 1, <out>, <out>, <out>)",
            "krudrv_status_Q(" + std::to_string(instrumentHandle) + ", 2, <out>, <out>, <out>)"}));
    // The Latin C of "Cобытие" is part of the text.
    EXPECT_EQ(listLines(panelMP, MP_LIST)[6][7], 'C');
}

TEST_F(Messages, RegistrationEventWordLinesComeInBitOrder)
{
    ASSERT_EQ(start(), 0);
    sim::UniversalState state = sim::universalState(DEFAULT_MODULE);
    // No state text is printed for 0, which puts the event header at index 1.
    state.direction[0].state = 0;
    // Bits 0 and 4: the unset bits between them must leave no line, so the two texts are
    // neighbours.
    state.direction[0].events = 0x0011;
    sim::setUniversalState(DEFAULT_MODULE, state);
    ASSERT_EQ(ui::testing::press(panelMP, MP_RESET_3), 0);
    const std::vector<std::string> lines = listLines(panelMP, MP_LIST);
    // Guards the indexing below, which reads up to lines[3].
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], "Слово состояния событий регистрации: 11");
    EXPECT_EQ(lines[2], "       Окончание очередного цикла пакетов регристрации");
    EXPECT_EQ(lines[3], "       Cобытие переполнения ОЗУ регристрации");
}

TEST_F(Messages, FailingStatusQueryIsReportedAndEndsTheReport)
{
    ASSERT_EQ(start(), 0);
    sim::UniversalState state = sim::universalState(DEFAULT_MODULE);
    // Keeps the registration block at two headers and a blank line, the 3 items expected when the
    // second query fails.
    state.direction[0].state = 0;
    sim::setUniversalState(DEFAULT_MODULE, state);
    for (int failing = 1; failing <= 2; ++failing) {
        SCOPED_TRACE(failing);
        ui::clearItems(panelMP, MP_LIST);
        // Clearing the items directly does not go through the program's own clear, so the counter
        // is reset by hand.
        msgLineCount = 0;
        clearPopups();
        sim::injectFault("krudrv_status_Q", KRUDRV_ERROR_DIRECTION, failing);
        answer(1);
        // Called directly and not through a button press, because the return value is checked.
        EXPECT_EQ(SostCallback(panelMP, MP_RESET_3, EVENT_COMMIT, nullptr, 0, 0), -1);
        ASSERT_EQ(popups().size(), 1u);
        EXPECT_EQ(popups()[0].title, "Предупреждение");
        // The directions before the failing query were reported in full.
        EXPECT_EQ(ui::itemCount(panelMP, MP_LIST), failing == 1 ? 0 : 3);
        // The early return must restore the cursor as well.
        EXPECT_FALSE(ui::waitCursor());
        sim::clearFaults();
    }
}

} // namespace
} // namespace kru::testing

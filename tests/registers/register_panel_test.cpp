// The register panel driven as the operator uses it: opened from MP, refreshed and written
// through its buttons, against the simulated module, with the exact VISA calls it makes and
// what its fields show; every read of the refresh and every write made to fail in turn.
#include <gmock/gmock.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "platform/visa.h"
#include "registers/register_panel.h"
#include "tests/support/program_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace kru::testing {
namespace {

constexpr uint32_t ALL = 0xFFFFFFFFu;

// One register as the panel must treat it, written out here apart from the program's map.
struct Reg {
    // Serves as the label of the field and as the name in the failure message, so its spelling
    // must match both exactly.
    std::string name;
    int field;
    int button; // 0: none
    int space;  // 1 A16, 2 A24
    uint32_t offset;
    int readWidth; // 0: the refresh skips it
    uint32_t mask; // of the read
    // Kept apart from the read mask because the two can differ: Rg11_KR is read with 0xFFFF but
    // accepts no more than 1.
    uint32_t max;  // what the operator enters
    int writeWidth;
};

// In the refresh's order.
std::vector<Reg> registers()
{
    // The order is part of the expectation, since tests compare whole journals against it. These
    // eleven entries come first, and one test relies on that count to find a later register by
    // position.
    std::vector<Reg> regs = {
        {"Rgla", PR_Rgla, 0, 1, 0x00, 16, 0xFFFF, 0xFFFF, 16},
        {"Rgmod", PR_Rgmod, 0, 1, 0x02, 16, 0xFFFF, 0xFFFF, 16},
        {"RgS", PR_RgS, PR_W_1, 1, 0x04, 16, 0xFFFF, 0xFFFF, 16},
        {"RgSm", PR_RgSm, PR_W_2, 1, 0x06, 16, 0xFFFF, 0xFFFF, 16},
        {"RgE", PR_RgE, PR_W_3, 1, 0x08, 16, 0x000F, 0xF, 16},
        {"RgTTL1", PR_RgTTL1, PR_W_4, 1, 0x0A, 16, 0x00FF, 0xFF, 16},
        {"RgTTL2", PR_RgTTL2, PR_W_5, 1, 0x0C, 16, 0x0FFF, 0xFFF, 16},
        {"RgTTL3", PR_RgTTL3, PR_W_6, 1, 0x0E, 16, 0x0FFF, 0xFFF, 16},
        {"RgPr_E", PR_RgPr_E, PR_W_7, 1, 0x20, 0, 0, 0x1F, 16},
        {"RgD_E", PR_RgD_E, PR_W_8, 1, 0x22, 0, 0, 0xFF, 16},
        {"RgZagr", PR_RgZagr, PR_W_9, 1, 0x24, 0, 0, 0xFFFF, 16},
    };
    // n: registration mask, registration maximum, forming mask, forming maximum (0 = not read).
    const uint32_t controllers[32][4] = {
        {0x1FFFFF, 0x1FFFFF, 0x1FFFFF, 0x1FFFFF},
        {0x1, 0x1, 0x1, 0x1},
        {0x1FFFF, 0x1FFFF, 0x1FFFF, 0x1FFFF},
        {0x7, 0x7, 0x7, 0x7},
        {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
        {ALL, ALL, ALL, ALL},
        {0x1, 0x1, 0x1, 0x1},
        {0x3FF, 0x3FF, 0x3FF, 0x3FF},
        {0x1, 0x1, 0x1, 0x1},
        {0x3FF, 0x3FF, 0x3FF, 0x3FF},
        {0xFFFF, 0x1, 0x1, 0x1},
        {0xFFFF, ALL, 0x3FF, 0x3FF},
        {0, ALL, 0x3FFFFF, 0x3FFFFF},
        {0, ALL, 0xFFFF, 0xFFFF},
        {0, ALL, 0x7FFFFF, 0x7FFFFF},
        {0, ALL, ALL, ALL},
        {ALL, ALL, 0, ALL},
        {ALL, ALL, 0, ALL},
        {ALL, ALL, 0, ALL},
        {ALL, ALL, 0, ALL},
        {ALL, ALL, 0, 0xF},
        {ALL, ALL, ALL, ALL},
        {ALL, ALL, ALL, ALL},
        {0xFFFF, ALL, ALL, ALL},
        {ALL, ALL, ALL, ALL},
        {ALL, ALL, ALL, ALL},
        {0, 0x3FF, 0x3FF, 0x3FF},
        {0x3FFF, 0x3FFF, 0x3FFFFF, 0x3FFFFF},
        {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
        {0x7FFF, 0x7FFFFF, 0x7FFFFF, 0x7FFFFF},
        {ALL, ALL, ALL, ALL},
        {ALL, ALL, ALL, ALL},
    };
    // Field and button ids are computed from the first of each row, so they must be consecutive in
    // the resource header. A zero mask also sets the read width to 0, which takes the register out
    // of the refresh.
    for (int n = 1; n <= 32; ++n) {
        const uint32_t *c = controllers[n - 1];
        regs.push_back({"Rg" + std::to_string(n) + "_KR", PR_Rg1_KR + n - 1, PR_R_1 + n - 1, 2,
                        0x400u + 4u * (n - 1), c[0] ? 32 : 0, c[0], c[1], 32});
    }
    // Same layout with the second pair of table columns. For n = 32 the offset is 0x200 + 4 * 31 =
    // 0x27C.
    for (int n = 1; n <= 32; ++n) {
        const uint32_t *c = controllers[n - 1];
        regs.push_back({"Rg" + std::to_string(n) + "_KF", PR_Rg1_KF + n - 1, PR_RR_1 + n - 1, 2,
                        0x200u + 4u * (n - 1), c[2] ? 32 : 0, c[2], c[3], 32});
    }
    // These are 16 bits wide although they lie in A24, so the access width cannot be derived from
    // the address space.
    regs.push_back({"Rg2_KZ", PR_Rg2_KZ, PR_RRR_1, 2, 0x102, 16, 0xFFFF, 0xFFFF, 16});
    regs.push_back({"Rg3_KZ", PR_Rg3_KZ, PR_RRR_2, 2, 0x104, 16, 0x3FF, 0x3FF, 16});
    regs.push_back({"Rg4_KZ", PR_Rg4_KZ, PR_RRR_3, 2, 0x106, 16, 0x3FF, 0x3FF, 16});
    return regs;
}

// Keeps the order of registers(), which makes this the exact sequence of reads expected from one
// full refresh: 11 of 16 bits and 54 of 32 bits.
std::vector<Reg> readable()
{
    std::vector<Reg> out;
    for (const Reg &r : registers())
        if (r.readWidth)
            out.push_back(r);
    return out;
}

// Unpadded, the form the journal uses for offsets and 16-bit data: 0 becomes 0x0.
std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// Padded to eight digits, the form the journal uses for 32-bit data: 5 becomes 0x00000005.
std::string word(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// The journal text of the refresh's read of r on session h.
std::string readCall(const Reg &r, int h)
{
    // For RgE on session 7 this gives viIn16(7, 1, 0x8, <out>). The value read is not part of the
    // text, so the expectation does not depend on what the module holds.
    return std::string(r.readWidth == 16 ? "viIn16(" : "viIn32(") + std::to_string(h) + ", " +
           std::to_string(r.space) + ", " + hex(r.offset) + ", <out>)";
}

std::string writeCall(const Reg &r, int h, uint32_t value)
{
    // The width selects both the function and the number format: 0xC to RgE ends in 0x8, 0xC,
    // while a 32-bit value is written with all eight digits.
    return std::string(r.writeWidth == 16 ? "viOut16(" : "viOut32(") + std::to_string(h) + ", " +
           std::to_string(r.space) + ", " + hex(r.offset) + ", " +
           (r.writeWidth == 16 ? hex(value) : word(value)) + ")";
}

// The popup's title and text as popupSummaries() joins them. A failed write shows just this; a
// failed refresh continues after the line break with the register's name.
const char *const BUS_ERROR = "Управляющая панель инструмента КРЮ | Ошибка шины данных.\n";

std::string refreshFailure(const std::string &name)
{
    return std::string(BUS_ERROR) + "Состояние регистра " + name +
           " не считано. Поля, выделенные серым цветом, показывают прежние значения.";
}

// Drives the panel through its buttons and looks at the module directly over VISA. Those direct
// calls are journalled like the panel's own, so the journal must be cleared between preparing the
// module and checking the panel.
class RegisterPanel : public ProgramTest {
protected:
    // Starts on the default bus and opens PR from MP as the operator does.
    void startAndOpen(const std::string &bus = "")
    {
        ASSERT_EQ(start(bus), 0);
        ASSERT_EQ(ui::testing::press(panelMP, MP_REGISTR), 0);
        ASSERT_TRUE(ui::isPanelVisible(panelPR));
        // Drops the calls made during start-up, so that the tests see only what the panel does.
        clearJournal();
    }

    static int refresh() { return ui::testing::press(panelPR, PR_CLOSE_2); }
    // The toolkit returns a signed int, so a full 32-bit reading arrives negative; the cast
    // restores the bits for comparison with masks and maxima.
    static uint32_t shown(const Reg &r)
    {
        return static_cast<uint32_t>(ui::getInt(panelPR, r.field));
    }
    // The text colour is how the panel tells a fresh reading from an old value.
    static bool current(const Reg &r)
    {
        return ui::getAttrInt(panelPR, r.field, ui::Attr::TextColour) == REGISTER_CURRENT_COLOUR;
    }

    // Puts a pattern into every writable register of the module, past the panel.
    static void fillModule(uint32_t pattern)
    {
        // Uses the program's own open session, so a module must already have been chosen when this
        // runs.
        const auto vi = static_cast<ViSession>(instrumentHandle);
        for (const Reg &r : registers()) {
            if (r.button == 0)
                continue;
            // Bit 0 of the VXI control register would reset the module.
            const uint32_t value = r.offset == 0x04 && r.space == 1 ? (pattern & ~1u) : pattern;
            // A 16-bit register takes the low half of the pattern: 0x0F0F0F0F is written as
            // 0x0F0F.
            ASSERT_EQ(r.writeWidth == 16
                          ? viOut16(vi, static_cast<ViUInt16>(r.space), r.offset,
                                    static_cast<ViUInt16>(value))
                          : viOut32(vi, static_cast<ViUInt16>(r.space), r.offset, value),
                      VI_SUCCESS)
                << r.name;
        }
        clearJournal();
    }

    // What the module holds in r, read past the panel.
    static uint32_t inModule(const Reg &r)
    {
        const auto vi = static_cast<ViSession>(instrumentHandle);
        uint32_t value = 0;
        // Uses the refresh's width where there is one, otherwise the write width, so registers the
        // panel never reads can still be checked: Rg13_KR with 32 bits, RgZagr with 16. Unlike
        // fillModule(), this leaves its call in the journal.
        if (r.readWidth == 32 || (r.readWidth == 0 && r.writeWidth == 32)) {
            EXPECT_EQ(viIn32(vi, static_cast<ViUInt16>(r.space), r.offset, &value), VI_SUCCESS);
        } else {
            // viIn16 stores through a pointer to 16 bits, so it needs a variable of that size
            // before widening.
            ViUInt16 half = 0;
            EXPECT_EQ(viIn16(vi, static_cast<ViUInt16>(r.space), r.offset, &half), VI_SUCCESS);
            value = half;
        }
        return value;
    }
};

TEST_F(RegisterPanel, OpensWithoutReadingShowingZerosThatAreNoReadings)
{
    startAndOpen();
    // Opening the panel must not touch the bus; the same check at the end covers hiding and
    // showing it.
    EXPECT_THAT(journal(), IsEmpty());
    for (const Reg &r : registers()) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(shown(r), 0u);
        // Fields the refresh reads are marked until it has; the others hold what is entered.
        EXPECT_EQ(current(r), r.readWidth == 0);
        EXPECT_EQ(ui::label(panelPR, r.field), r.name);
        EXPECT_EQ(ui::getAttrInt(panelPR, r.field, ui::Attr::HexFormat), 1);
        EXPECT_EQ(ui::getAttrDouble(panelPR, r.field, ui::Attr::MinValue), 0.0);
    }
    // Both "Закрыть" buttons hide the panel; MP shows it again as it was.
    ASSERT_EQ(ui::testing::press(panelPR, PR_CLOSE), 0);
    EXPECT_FALSE(ui::isPanelVisible(panelPR));
    OpenRegisterPanel();
    EXPECT_TRUE(ui::isPanelVisible(panelPR));
    ASSERT_EQ(ui::testing::press(panelPR, PR_CLOSE_3), 0);
    EXPECT_FALSE(ui::isPanelVisible(panelPR));
    // The window's close box does what "Закрыть" does.
    OpenRegisterPanel();
    ui::testing::closePanel(panelPR);
    EXPECT_FALSE(ui::isPanelVisible(panelPR));
    EXPECT_THAT(journal(), IsEmpty());
}

TEST_F(RegisterPanel, ReopeningShowsTheLastRefreshWithoutReading)
{
    startAndOpen();
    fillModule(0x0F0F0F0Fu);
    ASSERT_EQ(refresh(), 0);
    std::vector<uint32_t> values;
    for (const Reg &r : registers())
        values.push_back(shown(r));
    ASSERT_EQ(ui::testing::press(panelPR, PR_CLOSE), 0);
    // The new pattern is the complement of the first, so a read on reopening would change the
    // fields. It also clears the journal, leaving only the reopening to be checked.
    fillModule(0xF0F0F0F0u);
    ASSERT_EQ(ui::testing::press(panelMP, MP_REGISTR), 0);
    EXPECT_THAT(journal(), IsEmpty());
    // registers() returns the same order each time, so a running index pairs each field with its
    // saved value.
    std::size_t i = 0;
    for (const Reg &r : registers()) {
        EXPECT_EQ(shown(r), values[i++]) << r.name;
        EXPECT_TRUE(current(r) || r.readWidth == 0) << r.name;
    }
}

TEST_F(RegisterPanel, AWarningOfAReadDoesNotEndTheRefresh)
{
    startAndOpen();
    fillModule(0x33333333u);
    // VISA reports errors as negative codes and warnings as positive ones, and this one is
    // positive.
    const int32_t warning = 0x3FFF0001;
    // The first four 32-bit reads are Rg1_KR to Rg4_KR, so the fifth use falls on Rg5_KR.
    sim::injectFault("viIn32", warning, 5);
    EXPECT_EQ(refresh(), 0);
    EXPECT_EQ(journal().size(), readable().size());
    // The value that came with the warning is still shown, cut by the mask: 0x33333333 & 0xFFFFFF
    // = 0x333333.
    EXPECT_EQ(ui::getInt(panelPR, PR_Rg5_KR), 0x333333);
    // The last register being current shows that the refresh ran on to its end.
    EXPECT_TRUE(current(readable().back()));
    EXPECT_THAT(popups(), IsEmpty());
}

TEST_F(RegisterPanel, RefreshReadsEveryReadableRegisterInOrderAndShowsItMasked)
{
    startAndOpen();
    fillModule(0xA5A5A5A5u);
    std::vector<std::string> expected;
    std::vector<uint32_t> held;
    for (const Reg &r : readable()) {
        expected.push_back(readCall(r, instrumentHandle));
        // The expected values are read back rather than taken from the pattern, because some
        // registers do not return what was written; Rgmod, for one, gives the device type.
        held.push_back(inModule(r));
    }
    // The reads just made through inModule() would otherwise stand in front of the refresh's own.
    clearJournal();
    EXPECT_EQ(refresh(), 0);
    EXPECT_EQ(journal(), expected);
    EXPECT_EQ(lastStatus, 0);
    const std::vector<Reg> regs = readable();
    for (std::size_t i = 0; i < regs.size(); ++i) {
        SCOPED_TRACE(regs[i].name);
        EXPECT_EQ(shown(regs[i]), held[i] & regs[i].mask);
        EXPECT_TRUE(current(regs[i]));
    }
    EXPECT_THAT(popups(), IsEmpty());
    // Masks narrower than the register: the field shows only the masked bits.
    const auto field = [](int control) {
        return static_cast<uint32_t>(ui::getInt(panelPR, control));
    };
    EXPECT_EQ(field(PR_Rg24_KR), 0xA5A5u);
    // The mask 0x7FFF removes the top bit of the low half: 0xA5A5 becomes 0x25A5. For RgE the mask
    // 0xF leaves 5.
    EXPECT_EQ(field(PR_Rg30_KR), 0x25A5u);
    EXPECT_EQ(field(PR_Rg12_KR), 0xA5A5u);
    EXPECT_EQ(field(PR_Rg6_KF), 0xA5A5A5A5u);
    EXPECT_EQ(field(PR_RgE), 0x5u);
    EXPECT_EQ(field(PR_Rgmod), 360u); // the КРЮ's device type
}

TEST_F(RegisterPanel, FieldsTheRefreshDoesNotReadKeepWhatTheOperatorEntered)
{
    startAndOpen();
    // Takes samples from the three groups with a read width of 0: A16, KR and KF. The values lie
    // within the limits of their fields, so entering them does not alter them.
    const std::pair<int, int> entered[] = {{PR_RgPr_E, 0x1A},
                                           {PR_RgZagr, 0xBEEF},
                                           {PR_Rg13_KR, 0x12345678},
                                           {PR_Rg27_KR, 0x3FF},
                                           {PR_Rg21_KF, 0x7}};
    for (const auto &[control, value] : entered)
        ASSERT_EQ(ui::testing::operate(panelPR, control, value), 0);
    EXPECT_THAT(journal(), IsEmpty()); // entering a value sends nothing
    EXPECT_EQ(refresh(), 0);
    for (const auto &[control, value] : entered)
        EXPECT_EQ(ui::getInt(panelPR, control), value) << control;
}

TEST_F(RegisterPanel, AFieldTakesAtMostItsMaximumYetShowsAWiderReadingAsRead)
{
    startAndOpen();
    // Every writable field, typed one past its maximum (all ones where the maximum is the
    // whole word), holds its maximum.
    for (const Reg &r : registers()) {
        if (r.button == 0)
            continue;
        SCOPED_TRACE(r.name);
        // One bit more than the maximum allows: for 0xF this is 0x1F, and the field must end up
        // with 0xF.
        const uint32_t typed = r.max == ALL ? ALL : (r.max << 1) | 1u;
        ASSERT_EQ(ui::testing::operate(panelPR, r.field, static_cast<int>(typed)), 0);
        EXPECT_EQ(shown(r), r.max);
    }
    // What is typed there is written so.
    clearJournal();
    ASSERT_EQ(ui::testing::press(panelPR, PR_R_11), 0);
    // The eleven A16 entries come first, so index 11 is Rg1_KR and 11 + 10 is Rg11_KR, whose
    // maximum is 1.
    EXPECT_EQ(inModule(registers()[11 + 10]), 0x1u);
}

TEST_F(RegisterPanel, AReadingWiderThanItsFieldIsShownAsReadAndTypingCutsItAgain)
{
    // In demo mode every field shows its read mask: Rg11_KR, read 16 bits wide into a field
    // of one bit, shows all sixteen.
    answer(1);
    // Start-up with this bus ends in demo mode, which the assertion below makes sure of before
    // anything else is checked.
    startAndOpen("instrument VXI0::0::INSTR slot=0 model=0x0FF\n");
    ASSERT_EQ(demoMode, 1);
    EXPECT_EQ(refresh(), 0);
    EXPECT_EQ(ui::getInt(panelPR, PR_Rg11_KR), 0xFFFF);
    EXPECT_EQ(ui::testing::shownText(panelPR, PR_Rg11_KR), "FFFF");
    // Typing the very number on display is cut just like any other: the limit applies to entries,
    // not to values the program puts there.
    for (const int typed : {0xFFFF, 0x5}) {
        ASSERT_EQ(ui::testing::operate(panelPR, PR_Rg11_KR, typed), 0);
        EXPECT_EQ(ui::getInt(panelPR, PR_Rg11_KR), 0x1) << typed;
    }
}

TEST_F(RegisterPanel, InDemoModeTheRefreshReadsNothingAndEveryFieldShowsItsMask)
{
    // The answer has to be waiting before start-up, since that is when it is needed.
    answer(1);
    startAndOpen("instrument VXI0::0::INSTR slot=0 model=0x0FF\n");
    ASSERT_EQ(demoMode, 1);
    // Removes the messages of start-up, so the later check speaks for the refresh alone.
    clearPopups();
    // Rg15_KR has no read mask, so the demo refresh has nothing to show there and must leave this
    // entry standing.
    ASSERT_EQ(ui::testing::operate(panelPR, PR_Rg15_KR, 0x55), 0);
    EXPECT_EQ(refresh(), 0);
    EXPECT_THAT(journal(), IsEmpty());
    EXPECT_THAT(popups(), IsEmpty());
    for (const Reg &r : readable()) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(shown(r), r.mask);
        EXPECT_TRUE(current(r));
    }
    const auto field = [](int control) {
        return static_cast<uint32_t>(ui::getInt(panelPR, control));
    };
    EXPECT_EQ(field(PR_Rgla), 0xFFFFu);
    EXPECT_EQ(field(PR_RgE), 0xFu);
    EXPECT_EQ(field(PR_RgTTL1), 0xFFu);
    EXPECT_EQ(field(PR_Rg1_KR), 0x1FFFFFu);
    EXPECT_EQ(field(PR_Rg6_KF), 0xFFFFFFFFu);
    EXPECT_EQ(field(PR_Rg3_KZ), 0x3FFu);
    EXPECT_EQ(field(PR_Rg4_KZ), 0x3FFu);
    // Register 11 of registration is read with a wider mask than its entry range: the field
    // shows the whole value read, not one cut to 1.
    EXPECT_EQ(field(PR_Rg11_KR), 0xFFFFu);
    EXPECT_EQ(field(PR_Rg15_KR), 0x55u);
}

TEST_F(RegisterPanel, InDemoModeAWriteSendsAndShowsNothing)
{
    answer(1);
    startAndOpen("instrument VXI0::0::INSTR slot=0 model=0x0FF\n");
    clearPopups();
    for (const Reg &r : registers()) {
        if (r.button == 0)
            continue;
        // 1 is within the range of every writable field, so no entry is cut before its button is
        // pressed.
        ASSERT_EQ(ui::testing::operate(panelPR, r.field, 1), 0);
        EXPECT_EQ(ui::testing::press(panelPR, r.button), 0) << r.name;
    }
    EXPECT_THAT(journal(), IsEmpty());
    EXPECT_THAT(popups(), IsEmpty());
}

TEST_F(RegisterPanel, EachFailingReadEndsTheRefreshAndMarksWhatItDidNotRead)
{
    startAndOpen();
    const std::vector<Reg> regs = readable();
    // Faults are counted per VISA function, so each width has its own counter, starting at 1.
    // Rg1_KR is the ninth read of the refresh but the first use of viIn32, and Rg2_KZ the ninth of
    // viIn16.
    int uses16 = 0, uses32 = 0;
    for (std::size_t k = 0; k < regs.size(); ++k) {
        const Reg &failing = regs[k];
        SCOPED_TRACE(failing.name);
        const int use = failing.readWidth == 16 ? ++uses16 : ++uses32;
        // The fields show pattern A as current; the module then holds pattern B.
        fillModule(0x5A5A5A5Au);
        ASSERT_EQ(refresh(), 0);
        std::vector<uint32_t> before, after;
        for (const Reg &r : regs)
            before.push_back(shown(r));
        fillModule(0xA5A5A5A5u);
        // The second pattern is read back and masked as the panel would show it. This must come
        // before the fault is set, or these reads would use it up.
        for (const Reg &r : regs)
            after.push_back(inModule(r) & r.mask);
        clearJournal();
        // Alternating two codes shows that the panel passes on the status it received and not a
        // fixed one.
        const int32_t status = k % 2 ? VI_ERROR_BERR : VI_ERROR_INV_OFFSET;
        sim::injectFault(failing.readWidth == 16 ? "viIn16" : "viIn32", status, use);

        answer(1);
        EXPECT_EQ(refresh(), status);
        EXPECT_EQ(lastStatus, status);
        std::vector<std::string> calls;
        // The failing read is itself in the journal, hence up to and including k, and nothing may
        // follow it.
        for (std::size_t i = 0; i <= k; ++i)
            calls.push_back(readCall(regs[i], instrumentHandle));
        EXPECT_EQ(journal(), calls);
        for (std::size_t i = 0; i < regs.size(); ++i) {
            SCOPED_TRACE(regs[i].name);
            // Registers before the failing one show the new pattern and are current. The failing
            // one and those after it keep the old value and are marked as such, although the
            // previous refresh had made them current.
            EXPECT_EQ(shown(regs[i]), i < k ? after[i] : before[i]);
            EXPECT_EQ(current(regs[i]), i < k);
        }
        EXPECT_THAT(popupSummaries(), ElementsAre(refreshFailure(failing.name)));
        // The failure is the panel's own: no switch to demo mode, the session stays.
        EXPECT_EQ(demoMode, 0);
        EXPECT_NE(instrumentHandle, 0);
        // The next round begins with a refresh that must succeed, and its popup check expects a
        // single message.
        sim::clearFaults();
        clearPopups();
    }
    // A refresh that gets through makes every field current again.
    EXPECT_EQ(refresh(), 0);
    for (const Reg &r : regs)
        EXPECT_TRUE(current(r)) << r.name;
}

// A value the field takes that sets distinct bits, without the reset bit of the control register.
uint32_t valueFor(const Reg &r)
{
    // Bit 0 of this register is the reset bit, so the value leaves it clear.
    if (r.space == 1 && r.offset == 0x04)
        return 0x8002;
    // Trimming to the maximum keeps the value enterable, so the field does not change it: for
    // 0xFFF it is 0xC6D, for 0xF it is 0xD.
    return (0x9A5B3C6Du & r.max) | 1u;
}

TEST_F(RegisterPanel, EachWriteSendsItsFieldToItsRegister)
{
    startAndOpen();
    for (const Reg &r : registers()) {
        if (r.button == 0)
            continue;
        SCOPED_TRACE(r.name);
        const uint32_t value = valueFor(r);
        ASSERT_EQ(ui::testing::operate(panelPR, r.field, static_cast<int>(value)), 0);
        // Cleared after the entry and before the press, so exactly one call is expected from the
        // button.
        clearJournal();
        EXPECT_EQ(ui::testing::press(panelPR, r.button), 0);
        EXPECT_THAT(journal(), ElementsAre(writeCall(r, instrumentHandle, value)));
        EXPECT_EQ(lastStatus, 0);
        // The field keeps what was written.
        EXPECT_EQ(shown(r), value);
    }
    EXPECT_THAT(popups(), IsEmpty());
    // The module holds them.
    for (const Reg &r : registers()) {
        // RgS is left out because in VXI this offset is control when written and status when read.
        // Checking after all the writes also shows that none of them disturbed another register.
        if (r.button != 0 && r.name != "RgS") {
            EXPECT_EQ(inModule(r), valueFor(r)) << r.name;
        }
    }
}

TEST_F(RegisterPanel, WritesOfTheTwoExamplesReachTheirOffsets)
{
    startAndOpen();
    // The expected calls are spelled out below as literals, so this test also guards against a
    // mistake shared by the register table and the journal helpers.
    ASSERT_EQ(ui::testing::operate(panelPR, PR_RgE, 0xC), 0);
    ASSERT_EQ(ui::testing::operate(panelPR, PR_Rg32_KF, static_cast<int>(0xDEADBEEFu)), 0);
    ASSERT_EQ(ui::testing::press(panelPR, PR_W_3), 0);
    ASSERT_EQ(ui::testing::press(panelPR, PR_RR_32), 0);
    const std::string h = std::to_string(instrumentHandle);
    EXPECT_THAT(journal(), ElementsAre("viOut16(" + h + ", 1, 0x8, 0xC)",
                                       "viOut32(" + h + ", 2, 0x27C, 0xDEADBEEF)"));
}

TEST_F(RegisterPanel, EachFailingWriteShowsTheBusErrorAndChangesNothing)
{
    startAndOpen();
    // valueFor() is never 0, so a register that still reads 0 proves that the failed write did not
    // reach it.
    fillModule(0);
    for (const Reg &r : registers()) {
        if (r.button == 0)
            continue;
        SCOPED_TRACE(r.name);
        ASSERT_EQ(ui::testing::operate(panelPR, r.field, static_cast<int>(valueFor(r))), 0);
        // Each width fails with its own code, so the press must return the status of the call it
        // really made.
        const int32_t status = r.writeWidth == 16 ? VI_ERROR_BERR : VI_ERROR_NSUP_WIDTH;
        sim::injectFault(r.writeWidth == 16 ? "viOut16" : "viOut32", status, 1);
        clearJournal();
        answer(1);
        EXPECT_EQ(ui::testing::press(panelPR, r.button), status);
        EXPECT_EQ(lastStatus, status);
        // The attempt is journalled even though it fails, and there is no second try.
        EXPECT_THAT(journal(), ElementsAre(writeCall(r, instrumentHandle, valueFor(r))));
        EXPECT_THAT(popupSummaries(), ElementsAre(BUS_ERROR));
        EXPECT_EQ(demoMode, 0);
        EXPECT_NE(instrumentHandle, 0);
        if (r.name != "RgS") {
            EXPECT_EQ(inModule(r), 0u);
        }
        sim::clearFaults();
        clearPopups();
    }
}

TEST_F(RegisterPanel, BeforeAModuleIsChosenVisaRefusesAndThePanelSaysSo)
{
    // With two modules on the bus none has been chosen yet: the session is 0 but demo mode is off,
    // so the panel really does call VISA.
    startAndOpen("instrument VXI0::24::INSTR slot=4\ninstrument VXI0::40::INSTR slot=6\n");
    ASSERT_EQ(demoMode, 0);
    ASSERT_EQ(instrumentHandle, 0);
    answer(1);
    EXPECT_EQ(refresh(), VI_ERROR_INV_OBJECT);
    // The refresh stops at its first register, leaving one call with session 0 and no field
    // current.
    EXPECT_THAT(journal(), ElementsAre("viIn16(0, 1, 0x0, <out>)"));
    EXPECT_THAT(popupSummaries(), ElementsAre(refreshFailure("Rgla")));
    for (const Reg &r : readable())
        EXPECT_FALSE(current(r)) << r.name;
    clearPopups();
    clearJournal();
    ASSERT_EQ(ui::testing::operate(panelPR, PR_Rg1_KR, 0x5), 0);
    answer(1);
    EXPECT_EQ(ui::testing::press(panelPR, PR_R_1), VI_ERROR_INV_OBJECT);
    EXPECT_THAT(journal(), ElementsAre("viOut32(0, 2, 0x400, 0x00000005)"));
    EXPECT_THAT(popupSummaries(), ElementsAre(BUS_ERROR));
}

TEST_F(RegisterPanel, Screenshot)
{
    startAndOpen();
    fillModule(0x12345678u);
    ASSERT_EQ(refresh(), 0);
    // A full refresh reads 27 KR registers and then the KF ones, so the fortieth 32-bit read is
    // Rg13_KF. The picture thus shows current fields before it and marked ones from there on.
    sim::injectFault("viIn32", VI_ERROR_BERR, 40);
    answer(1);
    refresh();
    // The status of the failed refresh is ignored here; the test only requires that the picture
    // can be saved.
    const std::string path = screenshotDirectory() + "/pr.png";
    EXPECT_TRUE(ui::testing::grabPanel(panelPR, path)) << path;
}

} // namespace
} // namespace kru::testing

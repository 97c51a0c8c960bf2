// The module's services on the simulated bus: self-test, the cabled checks as the bus
// description cables the module, the flash memory's loading, programming and verification,
// and the revision texts.
#include <string>

#include <gtest/gtest.h>

#include "platform/driver.h"
#include "platform/sim/bus_description.h"
#include "platform/sim/sim_testing.h"

namespace {

// Some flash lines and the parser cases below spell this address out, so a change here has to be
// made there too.
const std::string kModule = "VXI0::24::INSTR";

// A driver session on one КРЮ module described by the given lines after its instrument line.
class ModuleServices : public ::testing::Test {
protected:
    // The simulator is shared by the whole process, so its bus and any injected fault must not
    // reach the next test.
    void TearDown() override { sim::resetSimulator(); }

    // Builds the bus text with the instrument first, since cabling and flash lines may only name
    // an instrument described above them. It may be called several times in one test; each call
    // starts from a reset simulator and replaces the handle.
    void open(const std::string &instrumentKeys = "", const std::string &lines = "")
    {
        sim::resetSimulator();
        const std::string bus =
            "instrument " + kModule + " slot=3 " + instrumentKeys + "\n" + lines;
        ASSERT_TRUE(sim::loadBusDescription(bus)) << sim::lastDescriptionError();
        ASSERT_EQ(krudrv_init(kModule.c_str(), 1, 1, &handle), KRUDRV_SUCCESS);
        // Forgets the krudrv_init call, so that entry 0 of the journal is the first call the test
        // itself makes.
        sim::clearJournal();
    }

    // Returns 0 for the universal and 1 for the video personality. The query is itself written to
    // the journal, which matters to tests that index it.
    int32_t moduleType()
    {
        int32_t type = -1;
        EXPECT_EQ(krudrv_mModuleType_Q(handle, &type), KRUDRV_SUCCESS);
        return type;
    }

    int32_t handle = 0;
    // A marker that shows whether a call wrote its text: it must survive a call that is refused
    // before it has anything to report.
    char text[KRUDRV_TEXT_SIZE] = "stale";
    // Neither 0 nor 1, the two values the cabled checks give, so an unwritten result stands out.
    int16_t result = -1;
};

// Asks with handle 0, as the message needs no session. The call still takes a place in the
// journal.
std::string statusText(int32_t status)
{
    char text[KRUDRV_TEXT_SIZE] = "";
    krudrv_error_message(0, status, text);
    return text;
}

TEST_F(ModuleServices, SelfTestPassesWithItsReport)
{
    open();
    EXPECT_EQ(krudrv_self_test(handle, &result, text), KRUDRV_SUCCESS);
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(text, "Самоконтроль модуля КРЮ: неисправностей не обнаружено");
    // Output arguments are journaled as a placeholder because their values do not exist yet when
    // the call is made. The exact list also proves that the self-test logs no inner calls.
    EXPECT_EQ(
        sim::journalTexts(),
        std::vector<std::string>{"krudrv_self_test(" + std::to_string(handle) + ", <out>, <out>)"});
}

TEST_F(ModuleServices, SelfTestNamesEveryFailedUnitInItsOwnText)
{
    // Each bit of the fault word adds one unit: 0x0302 has three bits set and the report lists
    // three names. The flash is not part of this word; its failure comes from the flash line, is
    // listed last and shows the address with six hex digits, so 0x1234 becomes 0x001234.
    struct Case {
        uint16_t faults;
        const char *flashLine;
        const char *report;
    };
    const Case cases[] = {
        {0x0001, "", "Самоконтроль модуля КРЮ: неисправны питание 1,8 В"},
        {0x0302, "",
         "Самоконтроль модуля КРЮ: неисправны питание 3,3 В, ОЗУ регистрации, ОЗУ формирования"},
        {0x0000, "flash VXI0::24::INSTR mismatch=0x1234\n",
         "Самоконтроль модуля КРЮ: неисправны РПЗУ (адрес 0x001234)"},
        {0x0001, "flash VXI0::24::INSTR mismatch=0x3FFFFF\n",
         "Самоконтроль модуля КРЮ: неисправны питание 1,8 В, РПЗУ (адрес 0x3FFFFF)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.report);
        // Opening anew for each case keeps the previous case's flash mismatch from leaking into
        // the next report.
        open("", c.flashLine);
        // The state is read, changed and written back whole, so everything but the fault word
        // stays as the description made it. It must follow open, which resets the simulator.
        sim::UniversalState state = sim::universalState(kModule);
        state.module.faults = c.faults;
        sim::setUniversalState(kModule, state);
        EXPECT_EQ(krudrv_self_test(handle, &result, text), KRUDRV_ERROR_SELF_TEST);
        EXPECT_NE(result, 0);
        EXPECT_STREQ(text, c.report);
    }
}

TEST_F(ModuleServices, SelfTestInTheVideoPersonalityAndWithoutSession)
{
    open("personality=video");
    EXPECT_EQ(krudrv_self_test(handle, &result, text), KRUDRV_SUCCESS);
    // Handle 0 stands for no session; the next call shows that the result pointer is mandatory.
    EXPECT_EQ(krudrv_self_test(0, &result, text), KRUDRV_ERROR_INVALID_HANDLE);
    EXPECT_EQ(krudrv_self_test(handle, nullptr, text), KRUDRV_ERROR_NULL_POINTER);
}

// One bench and one check with the expected outcome. Cabling can be given in two ways: as a line
// of its own, or as a key on the instrument line.
struct CheckCase {
    const char *name;
    // Null writes no cabling line at all, which differs from the word none: without the line the
    // instrument keeps its full default cabling.
    const char *cabling; // the cabling line's cables, or nullptr for the instrument's default
    const char *instrumentKeys;
    // Checks 1 and 2 belong to the universal personality, 3 and 4 to the video one, so
    // instrumentKeys has to select the matching one.
    int check;
    int32_t status;
    const char *report; // after "Проверка n теста "ОК отключен": "
    // Found by the test framework through the argument's type; without it a failing case would be
    // printed as raw bytes instead of its name.
    friend void PrintTo(const CheckCase &c, std::ostream *os) { *os << c.name; }
};

// Maps the check number to its driver function; any number other than 1 to 3 runs check 4.
int32_t runCheck(int check, int32_t handle, int16_t *result, char *text)
{
    switch (check) {
    case 1:
        return krudrv_testOK_off_1(handle, result, text);
    case 2:
        return krudrv_testOK_off_2(handle, result, text);
    case 3:
        return krudrv_mTestOK_off_3(handle, result, text);
    default:
        return krudrv_mTestOK_off_4(handle, result, text);
    }
}

// Joins the session fixture with the table of cases, so each case gets its own session.
class CabledChecks : public ModuleServices, public ::testing::WithParamInterface<CheckCase> {};

// These are the endings of the report; the test puts the common beginning with the check's number
// in front.
constexpr const char *kPassed = "ошибок не обнаружено";
constexpr const char *kNoSync =
    "нет сигналов в цепях \"КОНТРОЛЬ\", \"ЗАПУСК\" и \"СИНХР.\" (кабель КРЮ-СИНХРО)";
constexpr const char *kNoLoop = "каналы 1-32 и 33-64 не проходят (кабель КРЮ-3)";
constexpr const char *kNoLow = "устройство КРЮ-R не отвечает по каналам 1-32";
constexpr const char *kNoHigh = "устройство КРЮ-R не отвечает по каналам 33-64";

TEST_P(CabledChecks, StatusAndTextFollowTheCabling)
{
    const CheckCase &c = GetParam();
    const std::string lines =
        c.cabling ? std::string("cabling ") + kModule + " " + c.cabling + "\n" : "";
    open(c.instrumentKeys, lines);
    EXPECT_EQ(runCheck(c.check, handle, &result, text), c.status);
    // The result says only passed (0) or failed (1), whatever the reason; the reason is in the
    // status and the text.
    EXPECT_EQ(result, c.status == KRUDRV_SUCCESS ? 0 : 1);
    EXPECT_EQ(std::string(text),
              "Проверка " + std::to_string(c.check) + " теста \"ОК отключен\": " + c.report);
    // Indexed by check number minus one, so the order must follow the numbering. The prefixes
    // differ between the first two names and the last two.
    const char *functions[] = {"krudrv_testOK_off_1", "krudrv_testOK_off_2", "krudrv_mTestOK_off_3",
                               "krudrv_mTestOK_off_4"};
    EXPECT_EQ(sim::journalTexts(),
              std::vector<std::string>{std::string(functions[c.check - 1]) + "(" +
                                       std::to_string(handle) + ", <out>, <out>)"});
}

// The cases also fix which fault is reported first. With nothing connected, check 2 names the
// synchronisation cable, and the loop only once that cable is there (None2 against SyncOnly2).
// Check 4 likewise names the low channels before the high ones. Check 3 looks at the low channels
// alone, so the high receiver by itself does not help it (High3).
INSTANTIATE_TEST_SUITE_P(
    Benches, CabledChecks,
    ::testing::Values(
        // The default bench has what every check asks for.
        CheckCase{"Default1", nullptr, "", 1, KRUDRV_SUCCESS, kPassed},
        CheckCase{"Default2", nullptr, "", 2, KRUDRV_SUCCESS, kPassed},
        CheckCase{"Default3", nullptr, "personality=video", 3, KRUDRV_SUCCESS, kPassed},
        CheckCase{"Default4", nullptr, "personality=video", 4, KRUDRV_SUCCESS, kPassed},
        // Nothing connected.
        CheckCase{"None1", nullptr, "cabling=none", 1, KRUDRV_ERROR_TEST_SYNC, kNoSync},
        CheckCase{"None2", "none", "", 2, KRUDRV_ERROR_TEST_SYNC, kNoSync},
        CheckCase{"None3", "none", "personality=video", 3, KRUDRV_ERROR_TEST_VIDEO_LOW, kNoLow},
        CheckCase{"None4", nullptr, "personality=video cabling=none", 4,
                  KRUDRV_ERROR_TEST_VIDEO_LOW, kNoLow},
        // Exactly what each check's instruction connects.
        CheckCase{"SyncOnly1", "sync", "", 1, KRUDRV_SUCCESS, kPassed},
        CheckCase{"SyncOnly2", "sync", "", 2, KRUDRV_ERROR_TEST_CHANNELS, kNoLoop},
        CheckCase{"LoopOnly2", "loopback", "", 2, KRUDRV_ERROR_TEST_SYNC, kNoSync},
        CheckCase{"SyncAndLoop2", "loopback sync", "", 2, KRUDRV_SUCCESS, kPassed},
        CheckCase{"Low3", "receiver-1-32", "personality=video", 3, KRUDRV_SUCCESS, kPassed},
        CheckCase{"Low4", "receiver-1-32", "personality=video", 4, KRUDRV_ERROR_TEST_VIDEO_HIGH,
                  kNoHigh},
        CheckCase{"High3", "receiver-33-64", "personality=video", 3, KRUDRV_ERROR_TEST_VIDEO_LOW,
                  kNoLow},
        CheckCase{"Both4", "receiver-1-32 receiver-33-64", "personality=video", 4, KRUDRV_SUCCESS,
                  kPassed}));

TEST_F(ModuleServices, CabledChecksRunOnlyInTheirPersonality)
{
    open();
    EXPECT_EQ(krudrv_mTestOK_off_3(handle, &result, text), KRUDRV_ERROR_WRONG_MODE);
    EXPECT_EQ(krudrv_mTestOK_off_4(handle, &result, text), KRUDRV_ERROR_WRONG_MODE);
    EXPECT_STREQ(text, "stale"); // the driver wrote no text of its own
    // Programming the other personality swaps the two pairs of checks within the same session. The
    // default cabling stays in place, so check 3 passes straight away.
    ASSERT_EQ(krudrv_mPrgPLD(handle, 1), KRUDRV_SUCCESS);
    EXPECT_EQ(krudrv_testOK_off_1(handle, &result, text), KRUDRV_ERROR_WRONG_MODE);
    EXPECT_EQ(krudrv_testOK_off_2(handle, &result, text), KRUDRV_ERROR_WRONG_MODE);
    EXPECT_EQ(krudrv_mTestOK_off_3(handle, &result, text), KRUDRV_SUCCESS);
    // The module is in the video personality, where this check would be refused as the wrong mode.
    // The handle error comes first.
    EXPECT_EQ(krudrv_testOK_off_1(0, &result, text), KRUDRV_ERROR_INVALID_HANDLE);
}

TEST_F(ModuleServices, ProgrammingSwitchesThePersonalityAndForgetsTheSettings)
{
    open();
    // Gives channel 1 a setting, so that its loss after the programming can be seen.
    ASSERT_EQ(krudrv_set_mode(handle, 1, 2, 0, 0), KRUDRV_SUCCESS);
    EXPECT_EQ(moduleType(), 0);
    EXPECT_EQ(krudrv_mPrgPLD(handle, 1), KRUDRV_SUCCESS);
    EXPECT_EQ(moduleType(), 1);
    EXPECT_EQ(sim::personality(kModule), sim::Personality::Video);
    EXPECT_EQ(krudrv_mVrfPLD(handle, 1), KRUDRV_SUCCESS);
    // The flash now holds the video image, so verifying it against the universal one is reported
    // as another mode, not as a mismatch of codes.
    EXPECT_EQ(krudrv_mVrfPLD(handle, 0), KRUDRV_ERROR_FLASH_OTHER_MODE);
    EXPECT_EQ(krudrv_mPrgPLD(handle, 0), KRUDRV_SUCCESS);
    EXPECT_EQ(moduleType(), 0);
    // Started at 0 so that the -1 below, which stands for no mode set, must have been written by
    // the query. Going to video and back does not restore the setting.
    int16_t mode = 0, infinite = 0, step = 0;
    ASSERT_EQ(krudrv_set_mode_Q(handle, 1, &mode, &infinite, &step), KRUDRV_SUCCESS);
    EXPECT_EQ(mode, -1);
    // Only the two personalities exist; a refused code changes nothing.
    EXPECT_EQ(krudrv_mPrgPLD(handle, 2), KRUDRV_ERROR_FLAG);
    EXPECT_EQ(krudrv_mVrfPLD(handle, 2), KRUDRV_ERROR_FLAG);
    EXPECT_EQ(moduleType(), 0);
    EXPECT_EQ(krudrv_mVrfPLD(handle, 0), KRUDRV_SUCCESS);
    EXPECT_EQ(sim::journalTexts().front(),
              "krudrv_set_mode(" + std::to_string(handle) + ", 1, 2, 0, 0)");
}

TEST_F(ModuleServices, LoadingTakesThePersonalityTheFlashHolds)
{
    // The flash holds a different image from the one the controllers run. This separates the two:
    // the module type follows the controllers, verification follows the flash.
    open("", "flash VXI0::24::INSTR image=video\n");
    EXPECT_EQ(moduleType(), 0); // the controllers still run the driver's universal code
    EXPECT_EQ(krudrv_mVrfPLD(handle, 0), KRUDRV_ERROR_FLASH_OTHER_MODE);
    // Succeeds because the module still works in the universal personality; the load that follows
    // then switches it.
    ASSERT_EQ(krudrv_set_mode(handle, 1, 2, 0, 0), KRUDRV_SUCCESS);
    EXPECT_EQ(krudrv_loadPLD(handle), KRUDRV_SUCCESS);
    EXPECT_EQ(moduleType(), 1);
    EXPECT_EQ(krudrv_mVrfPLD(handle, 1), KRUDRV_SUCCESS);
    // A video module loads its own image back.
    open("personality=video");
    EXPECT_EQ(krudrv_loadPLD(handle), KRUDRV_SUCCESS);
    EXPECT_EQ(moduleType(), 1);
}

TEST_F(ModuleServices, AnInjectedMismatchFailsVerificationAndLoadingUntilReprogrammed)
{
    // No image is named, so the flash holds the one matching the video personality, with a single
    // differing address.
    open("personality=video", "flash VXI0::24::INSTR mismatch=0x20\n");
    EXPECT_EQ(krudrv_mVrfPLD(handle, 1), KRUDRV_ERROR_FLASH_MISMATCH);
    EXPECT_EQ(statusText(KRUDRV_ERROR_FLASH_MISMATCH),
              "Коды контроллеров в РПЗУ не совпадают с кодами драйвера");
    // The personality is compared before the contents: the mismatch is still there, but the wrong
    // image is what gets reported.
    EXPECT_EQ(krudrv_mVrfPLD(handle, 0), KRUDRV_ERROR_FLASH_OTHER_MODE);
    EXPECT_EQ(krudrv_loadPLD(handle), KRUDRV_ERROR_FLASH_MISMATCH);
    // A refused load leaves the running personality as it was.
    EXPECT_EQ(moduleType(), 1);
    EXPECT_EQ(krudrv_self_test(handle, &result, text), KRUDRV_ERROR_SELF_TEST);
    // Programming writes the image afresh and so removes the mismatch; verification, loading and
    // self-test all pass afterwards.
    ASSERT_EQ(krudrv_mPrgPLD(handle, 1), KRUDRV_SUCCESS);
    EXPECT_EQ(krudrv_mVrfPLD(handle, 1), KRUDRV_SUCCESS);
    EXPECT_EQ(krudrv_loadPLD(handle), KRUDRV_SUCCESS);
    EXPECT_EQ(krudrv_self_test(handle, &result, text), KRUDRV_SUCCESS);
    // The positions count every driver call since open, helpers included: 0 verify, 1 error
    // message from statusText, 2 verify, 3 load, 4 type query from moduleType, 5 self-test, 6
    // programming. A call added in between shifts the numbers.
    const std::string h = std::to_string(handle);
    EXPECT_EQ(sim::journalTexts()[0], "krudrv_mVrfPLD(" + h + ", 1)");
    EXPECT_EQ(sim::journalTexts()[3], "krudrv_loadPLD(" + h + ")");
    EXPECT_EQ(sim::journalTexts()[6], "krudrv_mPrgPLD(" + h + ", 1)");
}

TEST_F(ModuleServices, FaultsStillApplyToTheServices)
{
    open();
    // The fault is answered before the programming takes effect, as the type query afterwards
    // shows.
    sim::injectFault("krudrv_mPrgPLD", KRUDRV_ERROR_BUS, 1);
    EXPECT_EQ(krudrv_mPrgPLD(handle, 1), KRUDRV_ERROR_BUS);
    EXPECT_EQ(moduleType(), 0); // a failed programming changes nothing
    sim::injectFault("krudrv_testOK_off_1", KRUDRV_ERROR_BUS, 1);
    EXPECT_EQ(krudrv_testOK_off_1(handle, &result, text), KRUDRV_ERROR_BUS);
    // The injected error comes back before the check writes a report, so the marker text is
    // untouched.
    EXPECT_STREQ(text, "stale");
}

TEST_F(ModuleServices, RevisionTextsFollowThePersonality)
{
    open();
    char driver[KRUDRV_TEXT_SIZE] = "", instrument[KRUDRV_TEXT_SIZE] = "";
    ASSERT_EQ(krudrv_revision_query(handle, driver, instrument), KRUDRV_SUCCESS);
    EXPECT_STREQ(driver, "Драйвер КРЮ (имитатор) 1.0.0");
    EXPECT_STREQ(instrument, "КРЮ, универсальный режим, контроллеры 1.0");
    // The instrument's text is built from the present personality, so it changes within one
    // session while the driver's own text has no part in that.
    ASSERT_EQ(krudrv_mPrgPLD(handle, 1), KRUDRV_SUCCESS);
    ASSERT_EQ(krudrv_revision_query(handle, driver, instrument), KRUDRV_SUCCESS);
    EXPECT_STREQ(instrument, "КРЮ, видеорежим, контроллеры 1.0");
    EXPECT_EQ(krudrv_revision_query(handle, nullptr, instrument), KRUDRV_ERROR_NULL_POINTER);
    // Any handle that was never given out is refused, not just 0.
    EXPECT_EQ(krudrv_revision_query(handle + 100, driver, instrument), KRUDRV_ERROR_INVALID_HANDLE);
}

// Lines to put after a valid instrument line, and the exact message the parser must give for them.
struct BadLine {
    const char *lines;
    const char *error;
};

TEST(ModuleServicesDescription, RefusesMalformedCablingAndFlashLines)
{
    const std::string instrument = "instrument VXI0::24::INSTR slot=2\n";
    const BadLine cases[] = {
        {"cabling VXI0::24::INSTR", "bus:2: cabling needs: cabling <resource> none | <cable> ..."},
        {"cabling VXI0::9::INSTR sync",
         "bus:2: cabling names VXI0::9::INSTR, which is not described above"},
        {"cabling VXI0::24::INSTR sync fibre",
         "bus:2: unknown cable fibre (expected sync, loopback, receiver-1-32, receiver-33-64 or "
         "none)"},
        {"cabling VXI0::24::INSTR none sync",
         "bus:2: unknown cable none (expected sync, loopback, receiver-1-32, receiver-33-64 or "
         "none)"},
        {"cabling VXI0::24::INSTR sync sync", "bus:2: cable sync given twice"},
        {"cabling VXI0::24::INSTR sync\ncabling vxi0::24::instr none",
         "bus:3: cabling of VXI0::24::INSTR is described twice"},
        {"flash VXI0::24::INSTR",
         "bus:2: flash needs: flash <resource> [image=universal|video] [mismatch=<address>]"},
        {"flash VXI0::9::INSTR image=video",
         "bus:2: flash names VXI0::9::INSTR, which is not described above"},
        {"flash VXI0::24::INSTR image=mixed", "bus:2: image=mixed is not universal or video"},
        {"flash VXI0::24::INSTR mismatch=0x400000",
         "bus:2: mismatch=0x400000 is not an address in 0..0x3FFFFF"},
        {"flash VXI0::24::INSTR mismatch=-1",
         "bus:2: mismatch=-1 is not an address in 0..0x3FFFFF"},
        {"flash VXI0::24::INSTR mismatch", "bus:2: \"mismatch\" is not of the form key=value"},
        {"flash VXI0::24::INSTR image=video image=video", "bus:2: key image given twice"},
        {"flash VXI0::24::INSTR size=4", "bus:2: unknown key size (expected image, mismatch)"},
        {"flash VXI0::24::INSTR image=video\nflash VXI0::24::INSTR mismatch=1",
         "bus:3: flash of VXI0::24::INSTR is described twice"},
    };
    for (const BadLine &c : cases) {
        SCOPED_TRACE(c.lines);
        // The second argument is only the source name that begins each message. Parsing alone does
        // not touch the simulator, so these tests need no fixture.
        const sim::ParseResult result = sim::parseBusDescription(instrument + c.lines, "bus");
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.error);
    }
}

TEST(ModuleServicesDescription, ReadsCablingAndFlash)
{
    const sim::ParseResult result = sim::parseBusDescription(
        "instrument VXI0::24::INSTR slot=2\n"
        "instrument VXI0::25::INSTR slot=3 personality=video cabling=none\n"
        "instrument VXI0::26::INSTR slot=4 personality=video\n"
        "cabling VXI0::24::INSTR receiver-33-64 sync  # no loop: registration reads low\n"
        "flash VXI0::24::INSTR mismatch=4096\n"
        "flash VXI0::26::INSTR image=universal\n",
        "bus");
    ASSERT_TRUE(result.ok) << result.error;
    // A cabling line replaces the default completely: just the two cables it names are present, in
    // whatever order they were written.
    const sim::InstrumentDescription &first = result.bus.instruments[0];
    EXPECT_TRUE(first.cables.sync);
    EXPECT_FALSE(first.cables.loopback);
    EXPECT_FALSE(first.cables.receiverLow);
    EXPECT_TRUE(first.cables.receiverHigh);
    // This field tells only whether the loop cable is there, so it is None although two other
    // cables are connected.
    EXPECT_EQ(first.cabling, sim::Cabling::None);
    EXPECT_EQ(first.flash.image, sim::Personality::Universal);
    // Written in decimal in the description; the tests above use hexadecimal, and both are
    // accepted.
    EXPECT_EQ(first.flash.mismatchAddress, 4096);
    const sim::InstrumentDescription &second = result.bus.instruments[1];
    EXPECT_FALSE(second.cables.sync || second.cables.loopback || second.cables.receiverLow ||
                 second.cables.receiverHigh);
    // Without a flash line the image follows the instrument's personality, and -1 below means that
    // no address differs.
    EXPECT_EQ(second.flash.image, sim::Personality::Video);
    EXPECT_EQ(second.flash.mismatchAddress, -1);
    const sim::InstrumentDescription &third = result.bus.instruments[2];
    // With neither a cabling line nor a cabling key, all four cables are connected, in the video
    // personality too.
    EXPECT_TRUE(third.cables.sync && third.cables.loopback && third.cables.receiverLow &&
                third.cables.receiverHigh);
    EXPECT_EQ(third.cabling, sim::Cabling::Loopback);
    EXPECT_EQ(third.personality, sim::Personality::Video);
    // The flash line overrides the image without changing the personality the module runs.
    EXPECT_EQ(third.flash.image, sim::Personality::Universal);
    // The embedded default bus is the full bench with an intact universal image.
    const sim::BusDescription bus = sim::defaultBus();
    EXPECT_TRUE(bus.instruments[1].cables.sync && bus.instruments[1].cables.receiverHigh);
    EXPECT_EQ(bus.instruments[1].flash.mismatchAddress, -1);
}

} // namespace

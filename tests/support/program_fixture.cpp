/*
 * Runs the panel program inside the test process against a simulated bus. Set-up gives the test
 * its own configuration folder, switches the toolkit to test mode and resets the simulator; the
 * test then loads a bus, launches, and reads back popups and the simulator's journal. The order
 * matters, since launching registers the resources as the test left them and starts on the bus
 * loaded before. A derived fixture with its own set-up or tear-down must call these too.
 */
#include "tests/support/program_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/startup.h"
#include "resources/kru_resources.h"

namespace kru::testing {

namespace {
// Qt keeps a reference to argc for the life of the application.
int programArgc = 1;
char programName[] = "kru_panel";
// argv must end with a null pointer, which programArgc does not count.
char *programArgv[] = {programName, nullptr};
} // namespace

void ProgramTest::SetUp()
{
    // What the program keeps for the next run goes to a folder of this test, never into the
    // user's own configuration.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Names of parameterised tests contain a slash, which would split the folder name into two
    // levels.
    std::replace(name.begin(), name.end(), '/', '_');
    configHome = std::filesystem::temp_directory_path() /
                 ("kru-config-" + std::to_string(::getpid()) + "-" + name);
    // A folder left by an earlier run with the same process id and test name must not supply old
    // settings.
    std::filesystem::remove_all(configHome);
    std::filesystem::create_directories(configHome);
    ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    ui::testing::enableTestMode();
    ui::testing::setUnscriptedPopupHandler([](const PopupRecord &popup) {
        ADD_FAILURE() << "popup without a scripted answer: \"" << popup.title << "\" / \""
                      << popup.text << "\"";
        return 0;
    });
    sim::resetSimulator();
    sim::useVirtualClock();
    resources = kruUir();
    // The seams, as start-up installs them, also for tests that do not start the program.
    InstallLayerSeams();
}

void ProgramTest::TearDown()
{
    // Checked before the answers are cleared, which keeps leftovers from answering the next test's
    // popups.
    EXPECT_EQ(ui::testing::pendingAnswers(), 0) << "scripted answers left unused";
    ui::testing::clearAnswers();
    std::error_code ignored;
    std::filesystem::remove_all(configHome, ignored);
}

int ProgramTest::start(const std::string &busDescription)
{
    loadBus(busDescription);
    return launch();
}

void ProgramTest::loadBus(const std::string &busDescription)
{
    if (busDescription.empty())
        sim::useDefaultBus();
    else
        EXPECT_TRUE(sim::loadBusDescription(busDescription)) << sim::lastDescriptionError();
}

int ProgramTest::launch()
{
    return launch({});
}

int ProgramTest::launch(const std::function<void()> &firstScreenPainted)
{
    ui::registerResourceFile(resources);
    ui::registerResourceFile(decodingUir());
    return StartProgram(programArgc, programArgv, firstScreenPainted);
}

std::vector<std::string> ProgramTest::popupSummaries()
{
    std::vector<std::string> out;
    for (const PopupRecord &popup : popups())
        out.push_back(popup.title + " | " + popup.text);
    return out;
}

std::vector<std::string> ProgramTest::journalOf(const std::string &prefix)
{
    std::vector<std::string> out;
    // A prefix may include the bracket: "krudrv_config_handler(" leaves out the calls of
    // krudrv_config_handler_Q.
    for (const std::string &call : sim::journalTexts())
        if (call.starts_with(prefix))
            out.push_back(call);
    return out;
}

void ProgramTest::processEvents()
{
    sim::waitHandlersIdle();
    ui::processSystemEvents();
}

std::string ProgramTest::screenshotDirectory()
{
    const std::string dir = KRU_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace kru::testing

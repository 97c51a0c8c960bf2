// The test fixture: starts the program in-process on a simulated bus of the test's choosing,
// as main does but without the endless loop, with the toolkit in test mode (popups answered
// from a script, an unscripted popup fails the test) and the simulator on a virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/sim/sim_testing.h"
#include "platform/ui.h"
#include "platform/ui_testing.h"

namespace kru::testing {

using ui::testing::PopupRecord;

// The bus description of the embedded default, spelled out for tests that vary it.
constexpr const char *DEFAULT_MODULE = "VXI0::24::INSTR";

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program on the given bus description (empty: the embedded default bus).
    // Returns what start-up returned (0, or -1 when it stopped).
    int start(const std::string &busDescription = "");
    // The two halves of start(), for tests that inject faults between them.
    static void loadBus(const std::string &busDescription);
    int launch();
    // launch(), told when start-up has painted its first screen.
    int launch(const std::function<void()> &firstScreenPainted);

    // The resources the program will load; a test may change them before start().
    ResourceFile resources;

    // Popups: script the next answers, read what was shown.
    static void answer(int button) { ui::testing::answerNext(button); }
    static void answerPath(const std::string &path) { ui::testing::answerNextPath(path); }
    static const std::vector<PopupRecord> &popups() { return ui::testing::popups(); }
    // "title | text" of every popup shown, in order.
    static std::vector<std::string> popupSummaries();
    static void clearPopups() { ui::testing::clearPopups(); }

    // The driver and VISA calls the module received, as the simulator's journal texts.
    static std::vector<std::string> journal() { return sim::journalTexts(); }
    // Only the calls of functions whose names start with prefix.
    static std::vector<std::string> journalOf(const std::string &prefix);
    static void clearJournal() { sim::clearJournal(); }

    // Lets deferred calls and pending events run, as the event loop does between passes.
    static void processEvents();

    // Folder of the build tree where screenshots go.
    static std::string screenshotDirectory();

    // The configuration folder of this test ($XDG_CONFIG_HOME), where the program keeps
    // what it keeps for its next run.
    std::filesystem::path configHome;
};

} // namespace kru::testing

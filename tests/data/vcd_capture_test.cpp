// A registration capture of the loopback run, exported from the registration data panel,
// opens in sigrok-cli with the bits that forming drove.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/channel_data.h"
#include "platform/files.h"
#include "tests/datafiles/vcd_sigrok.h"
#include "tests/universal/run_fixture.h"

namespace kru::testing {
namespace {

namespace fs = std::filesystem;

// Runs forming and registration together, exports the recorded data from the registration panel's
// menu and lets sigrok-cli decode the file. The decoded samples are compared with the forming
// image, not the registration image, so the run, the capture and the export are checked in one
// chain.
constexpr int PERIODS = 64;

class VcdCapture : public RunTest {};

TEST_F(VcdCapture, LoopbackCaptureOpensInSigrokWithTheFormedBits)
{
    ASSERT_EQ(start(), 0);
    configure(PERIODS);
    writeFormingPattern(PERIODS);
    ASSERT_EQ(ui::testing::toggle(osn(1), OSN_ZAPUSK), 0);
    ASSERT_EQ(ui::testing::toggle(osn(0), OSN_ZAPUSK), 0);
    tick();
    ASSERT_EQ(ui::testing::press(osn(1), OSN_ZAPUSK2), 0);
    ASSERT_EQ(ui::testing::press(osn(0), OSN_ZAPUSK2), 0);
    tick();
    readRegistration();
    ASSERT_EQ(dirData[0].clockSource, 0);
    ASSERT_DOUBLE_EQ(dirData[0].period, 1e-6);

    // The process id keeps test processes running at once apart; the folder is emptied first in
    // case an earlier process with the same id left files.
    const fs::path dir =
        fs::temp_directory_path() / ("kru_vcd_capture_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string vcd = (dir / "capture.vcd").string();
    // The path has to be queued before the menu item is chosen, since the dialog opens during that
    // call.
    ui::testing::answerNextPath(files::operatorPath(vcd));
    ASSERT_EQ(ui::testing::chooseMenuItem(ui::menuBarOfPanel(panelDAN[0]), MENU2_FILE_VCD_EXPORT),
              0);
    processEvents();
    ASSERT_EQ(popups().size(), 1u) << "only the file dialog";

    std::string log;
    const std::vector<std::string> samples = data_test::sigrokSamples(vcd, dir.string(), log);
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(PERIODS)) << log;
    for (int e = 0; e < PERIODS; ++e) {
        std::string formed;
        // Going down from index 63, the first character is word 1, bit 31.
        for (int channel = CHANNELS - 1; channel >= 0; --channel) // the display order "64 - 1"
            formed += (dirData[1].data[2 * e + channel / 32] >> (channel % 32)) & 1 ? '1' : '0';
        ASSERT_EQ(samples[e], formed) << "period " << e;
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace kru::testing

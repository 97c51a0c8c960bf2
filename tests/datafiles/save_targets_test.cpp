// Every writer of an operator's file under one rule, over every kind of target: a named
// pipe, a device node, a socket, a folder, links to a regular file, to a pipe and to nothing,
// beside a new file and a regular one. What is not a regular file is refused before anything
// is written and stays as it was; a link to a regular file stays a link.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "datafiles/channel_data.h"
#include "datafiles/configuration_file.h"
#include "datafiles/data_text_file.h"
#include "datafiles/difference_report.h"
#include "datafiles/vcd_writer.h"
#include "framefiles/frame_file.h"
#include "tests/support/save_targets.h"

namespace {

namespace fs = std::filesystem;
using save_targets::Outcome;

class SaveTargets : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() /
               ("kru_save_targets_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        for (int d = 0; d < 2; ++d) {
            dirData[d].channelOn[0] = 1;
            std::snprintf(dirData[d].channelName[0], CHANNEL_NAME_SIZE, "Clk");
        }
        dataLines[DIR_FORMING] = 4;
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(SaveTargets, DataTextSave)
{
    save_targets::checkEveryTarget(root, "data.txt", [](const fs::path &target) {
        DataTextWriter writer;
        if (!writer.open(target.string()))
            return Outcome::OpenRefused;
        return writer.writeHeader(DIR_FORMING) &&
                       writer.writeLines(DIR_FORMING, savedEntries(DIR_FORMING), 1, nullptr) &&
                       writer.commit()
                   ? Outcome::Written
                   : Outcome::OtherFailure;
    });
}

TEST_F(SaveTargets, VcdExport)
{
    save_targets::checkEveryTarget(root, "data.vcd", [](const fs::path &target) {
        VcdWriter writer;
        if (!writer.open(target.string()))
            return Outcome::OpenRefused;
        return writer.write(vcdExportOf(DIR_FORMING), 0, nullptr) && writer.commit()
                   ? Outcome::Written
                   : Outcome::OtherFailure;
    });
}

TEST_F(SaveTargets, ConfigurationSave)
{
    save_targets::checkEveryTarget(root, "setup.kru", [](const fs::path &target) {
        switch (WriteConfigurationFile(target.string(), nullptr)) {
        case ConfigurationFileStatus::Done:
            return Outcome::Written;
        case ConfigurationFileStatus::CannotOpen:
            return Outcome::OpenRefused;
        default:
            return Outcome::OtherFailure;
        }
    });
}

TEST_F(SaveTargets, DifferenceReport)
{
    save_targets::checkEveryTarget(root, "report.txt", [](const fs::path &target) {
        const ReportResult r = WriteDifferenceReport(target.string(), 0, 4, {{0, 0}}, 0, {});
        return r.status == ReportStatus::Written      ? Outcome::Written
               : r.status == ReportStatus::OpenFailed ? Outcome::OpenRefused
                                                      : Outcome::OtherFailure;
    });
}

// The output of a conversion is named after its source, beside it.
TEST_F(SaveTargets, FrameConversionOutput)
{
    const auto prepare = [](const fs::path &folder) {
        save_targets::writeText(folder / "rs0001.q10", std::string(48, 'H') + "\x12\xFC\x33\x03");
        save_targets::writeText(folder / "table.tbl",
                                "%GRID SIZE 200 ns%\nPATTERN\n% ] %\n0.0> 1 0 005\n;\n");
    };
    save_targets::checkEveryTarget(
        root, "Urs0001.q10",
        [](const fs::path &target) {
            const fs::path folder = target.parent_path();
            const framefiles::FileConversion c = framefiles::convertFrameFile(
                (folder / "rs0001.q10").string(), "", (folder / "table.tbl").string());
            return c.result == 0                                       ? Outcome::Written
                   : c.message == ERROR_OPEN && c.failedFile == target ? Outcome::OpenRefused
                                                                       : Outcome::OtherFailure;
        },
        prepare);
}

} // namespace

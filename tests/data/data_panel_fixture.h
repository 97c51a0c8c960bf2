// The program started on the simulated module with both data panels ready to open, and the
// operator's ways into them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "core/kru_uir.h"
#include "core/panels.h"
#include "data/channel_strips.h"
#include "data/data_views.h"
#include "data/view_state.h"
#include "datafiles/channel_data.h"
#include "datafiles/line_words.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/ui_testing.h"
#include "tests/datafiles/data_test_support.h"
#include "tests/support/program_fixture.h"

namespace data_test {

class DataPanelTest : public kru::testing::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_EQ(start(), 0);
        buildMissingParts();
        clearPopups();
        clearJournal();
    }

    // What the universal-mode build makes of the data panels, where it has not: the bit
    // grids with their 64 channel strips in the descending order, and the two popups.
    static void buildMissingParts()
    {
        for (int d = 0; d < 2; ++d) {
            if (panelM[d] > 0)
                continue;
            panelM[d] = ui::loadPanel(panelDAN[d], "kru.uir", M);
            ASSERT_GT(panelM[d], 0);
            for (int c = 0; c < CHANNELS; ++c) {
                const int strip = ui::loadPanel(panelM[d], "kru.uir", CH);
                ui::setPanelPos(strip, STRIP_TOP, STRIP_PITCH * c);
                ui::setText(strip, CH_STRING, dirData[d].channelName[c]);
                ui::setText(strip, CH_TEXTMSG, std::to_string(c + 1));
                ui::displayPanel(strip);
                dirData[d].chanPanel[c] = static_cast<std::uint16_t>(strip);
            }
            SetSlotOrder(d, SlotOrder::Descending);
            ui::displayPanel(panelM[d]);
        }
        if (panelDM2 <= 0)
            panelDM2 = ui::loadPanel(0, "kru.uir", DM2);
        if (panelDM16 <= 0)
            panelDM16 = ui::loadPanel(0, "kru.uir", DM16);
    }

    // "Данные" on the direction's work panel.
    static void openDataPanel(int d)
    {
        if (panelOSN[d] > 0) {
            ASSERT_EQ(ui::testing::press(panelOSN[d], OSN_COMMANDBUTTON), 0);
        } else {
            CollbakDan(d == DIR_REGISTRATION ? panelOSN[0] : -1, OSN_COMMANDBUTTON, EVENT_COMMIT,
                       nullptr, 0, 0);
        }
        processEvents();
    }

    static void menu(int d, int item)
    {
        ASSERT_EQ(ui::testing::chooseMenuItem(ui::menuBarOfPanel(panelDAN[d]), item), 0);
        processEvents();
    }

    // A click on the bit grid at (row, slot) relative to the first visible line.
    static void clickGrid(int d, int row, int slot, bool right = false)
    {
        ui::testing::click(panelM[d], M_CANVAS, ROW_HEIGHT * row + 5, COLUMN_WIDTH * slot + 5,
                           right);
        processEvents();
    }

    static int hex(int d, int row, int group)
    {
        return ui::cellInt(panelWWW[d], WWW_TABLE_2, group + 1, row + 1);
    }

    static int gridColour(int d, int row, int slot)
    {
        return ui::cellBackColour(panelM[d], M_TABL, slot + slot / 16 + 1, row + 1);
    }

    static std::string listing(int d, int control, int row)
    {
        return ui::textLine(panelWW[d], control, row);
    }
};

// The data panels with a folder of the test's own for the files the operator picks.
class DataPanelFolderTest : public DataPanelTest {
protected:
    explicit DataPanelFolderTest(const char *prefix) : prefix(prefix) {}

    void SetUp() override
    {
        DataPanelTest::SetUp();
        dir = std::filesystem::temp_directory_path() /
              (prefix + std::to_string(::getpid()) + "_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(dir);
        DataPanelTest::TearDown();
    }
    // The operator's form of a file in the test folder.
    std::string file(const std::string &name) const
    {
        return files::operatorPath((dir / name).string());
    }
    std::string native(const std::string &name) const { return (dir / name).string(); }
    void write(const std::string &name, const std::string &text) const
    {
        std::ofstream(native(name), std::ios::binary) << text;
    }
    std::string read(const std::string &name) const
    {
        std::ifstream in(native(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string prefix;
    std::filesystem::path dir;
};

} // namespace data_test

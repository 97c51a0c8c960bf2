// The comparison panel: its messages, the pairs it compares and the row numbers it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/comparison_panel.h"
#include "tests/data/data_panel_fixture.h"

namespace data_test {
namespace {

// Index 0 is registration and index 1 is forming, in dirData and in the panel arrays alike. Both
// data arrays start at zero, so a test writes just the bits that matter to it and all other
// entries already agree.
class Comparison : public DataPanelTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so whatever it leaves in the data arrays is overwritten by
        // the two fills.
        DataPanelTest::SetUp();
        std::fill(std::begin(dirData[0].data), std::end(dirData[0].data), 0u);
        std::fill(std::begin(dirData[1].data), std::end(dirData[1].data), 0u);
    }
    // Answers to the popups have to be given with answer() before this call, because the
    // comparison runs inside the button press. Pending events are then processed so that the
    // checks see the panels in their final state.
    static int compare(int d)
    {
        const int result = ui::testing::press(panelSRAVN[d], SRAVN_COMMANDBUTTON);
        processEvents();
        return result;
    }
};

TEST_F(Comparison, NoChannelOnEitherSideIsTold)
{
    // One side at a time is left without channels, and the message has to name that side whichever
    // panel started the comparison; both runs start from registration.
    enableChannels(DIR_FORMING, {});
    enableChannels(DIR_REGISTRATION, {1});
    answer(1);
    compare(DIR_REGISTRATION);
    enableChannels(DIR_FORMING, {1});
    enableChannels(DIR_REGISTRATION, {});
    answer(1);
    compare(DIR_REGISTRATION);
    EXPECT_EQ(popupSummaries(),
              (std::vector<std::string>{"КРЮ | Не выбран ни один канал в ФОРМИРОВАНИИ",
                                        "КРЮ | Не выбран ни один канал в РЕГИСТРАЦИИ"}));
    EXPECT_FALSE(ui::isPanelVisible(panelDanFF[0]));
}

TEST_F(Comparison, IdenticalDataEndsWithOneMessage)
{
    // Registration holds 50 periods in 2 cycles, 100 entries, against 50 forming entries. Each
    // cycle is compared with the same forming periods.
    setPackets(DIR_REGISTRATION, {{50, 2}});
    setPackets(DIR_FORMING, {{50, 1}});
    enableAll(DIR_FORMING);
    enableAll(DIR_REGISTRATION);
    for (int e = 0; e < 100; ++e) {
        // An entry takes two words, at 2 * e and 2 * e + 1. Registration entry 73 belongs to the
        // second cycle and pairs with forming entry 23: words 146 and 46 both get 23.
        dirData[0].data[2 * e] = dirData[1].data[2 * (e % 50)] = static_cast<std::uint32_t>(e % 50);
        dirData[0].data[2 * e + 1] = dirData[1].data[2 * (e % 50) + 1] = 7;
    }
    ui::testing::operate(panelSRAVN[1], SRAVN_KAN1, 1);
    answer(1);
    compare(DIR_FORMING);
    EXPECT_EQ(popupSummaries(),
              (std::vector<std::string>{
                  "КРЮ | Сравнение данных завершено. Проверяемые данные совпадают"}));
    EXPECT_FALSE(ui::isPanelVisible(panelDanFF[1]));
    // The progress panel is already hidden here, but its controls keep the last values, which
    // shows that it was used during the run.
    EXPECT_DOUBLE_EQ(ui::getDouble(panelDanFF[1], FF_NUM), 1.0);
    EXPECT_EQ(ui::getText(panelDanFF[1], FF_TEXTMSG), "Идёт сравнение...");
}

TEST_F(Comparison, AllRowsMeansTheWholeRegistrationData)
{
    setPackets(DIR_REGISTRATION, {{200, 1}});
    enableChannels(DIR_FORMING, {1});
    enableChannels(DIR_REGISTRATION, {1});
    // Entry 150 counts from zero, so its first word is 300 and the message names row 151. Bit 0 is
    // channel 1, the one channel enabled on both sides.
    dirData[0].data[2 * 150] = 1; // far below the rows on screen
    ui::testing::operate(panelSRAVN[0], SRAVN_KAN1, 1);
    answer(1); // "Продолжить"
    // The second answer closes the final message. After a mismatch that message no longer says
    // that the data coincide.
    answer(1);
    compare(DIR_REGISTRATION);
    EXPECT_EQ(popupSummaries(),
              (std::vector<std::string>{
                  "КРЮ | Не совпадают данные в строке 151.\n        Формирование:   канал 1,  "
                  "значение 0\n        Регистрация:       канал 1,  значение 1",
                  "КРЮ | Сравнение данных завершено."}));
    EXPECT_EQ(popups()[0].buttons, (std::vector<std::string>{"Продолжить", "Выйти", ""}));
}

TEST_F(Comparison, ExitAtTheFirstMismatchEndsWithoutAFinalMessage)
{
    // 4 periods in 3 cycles make 12 registration rows; forming period 1 is the partner of rows 1,
    // 5 and 9.
    setPackets(DIR_REGISTRATION, {{4, 3}});
    enableChannels(DIR_FORMING, {1, 2});
    // Channels pair by their position among the enabled ones, not by number: 1 with 33 and 2 with
    // 34. Channel 34 is bit 1 of an entry's second word.
    enableChannels(DIR_REGISTRATION, {33, 34});
    dirData[1].data[0] = 0b10;      // forming period 1: channel 2 high
    dirData[0].data[2 * 4 + 1] = 0; // registration row 5 (cycle 2) sees nothing on 34
    dirData[0].data[1] = 0b10;      // row 1 matches
    ui::testing::operate(panelSRAVN[1], SRAVN_KAN1, 1);
    ui::testing::toggle(panelSRAVN[1], SRAVN_CHECKBOX);
    // The second field can be operated once the checkbox is on, so the toggle has to come before
    // the value is set.
    EXPECT_FALSE(ui::isDimmed(panelSRAVN[1], SRAVN_KAN2));
    ui::testing::operate(panelSRAVN[1], SRAVN_KAN2, 12);
    answer(2); // "Выйти"
    compare(DIR_FORMING);
    // From the forming panel the row is the forming period's number.
    EXPECT_EQ(popupSummaries(),
              (std::vector<std::string>{
                  "КРЮ | Не совпадают данные в строке 1.\n        Формирование:   канал 2,  "
                  "значение 1\n        Регистрация:       канал 34,  значение 0"}));
    EXPECT_FALSE(ui::isPanelVisible(panelDanFF[1]));
}

TEST_F(Comparison, MoreFormingThanRegistrationChannelsComparesThePairsThatExist)
{
    setPackets(DIR_REGISTRATION, {{5, 1}});
    enableChannels(DIR_FORMING, {1, 2, 3});
    enableChannels(DIR_REGISTRATION, {1, 2});
    // Bit 2 is channel 3. Registration has zeros throughout, so comparing this channel would
    // report a mismatch in place of the final success message.
    dirData[1].data[0] = 0b100; // channel 3 has no partner: not compared
    answer(1);
    answer(1);
    compare(DIR_REGISTRATION);
    EXPECT_EQ(popupSummaries(),
              (std::vector<std::string>{
                  "КРЮ | Включено каналов формирования: 3, регистрации: 2.\nСравниваются "
                  "только первые 2 каналов формирования.",
                  "КРЮ | Сравнение данных завершено. Проверяемые данные совпадают"}));
}

// The check covers the grabbing and storing of the picture, not what the picture shows.
TEST_F(Comparison, Screenshot)
{
    ui::displayPanel(panelSRAVN[0]);
    EXPECT_TRUE(ui::testing::grabPanel(panelSRAVN[0], screenshotDirectory() + "/sravn.png"));
}

} // namespace
} // namespace data_test

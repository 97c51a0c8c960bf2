// Protocol decoding as the operator uses it: a stream formed and registered on the loopback,
// the chooser opened from the data panel's menu, a decoder and its channel and options
// chosen, the rows drawn under the timing diagram, the table's click, a cancel, a failure,
// a new image decoded again, the export.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/decoding_uir.h"
#include "data/data_views.h"
#include "data/decoding_panels.h"
#include "data/protocol_decoding.h"
#include "data/timing_diagram.h"
#include "data/view_state.h"
#include "datafiles/channel_data.h"
#include "datafiles/image_notices.h"
#include "platform/files.h"
#include "tests/decode/decode_runs.h"
#include "tests/decode/loopback_stream.h"
#include "tests/decode/stream_patterns.h"

namespace kru::testing {
namespace {

namespace fs = std::filesystem;
using namespace decode_test;

// Plays the operator through the whole decoding path: a UART waveform goes through the loopback
// into the registration data, the chooser panel starts a decode, and the outcome is read from
// decodedResult(0), the annotation table, the diagram's pixels or exported files. Decoding runs
// beside the test, and its end is seen after processEvents, so a test that starts a decode has to
// pump events before it checks the outcome. The order is fixed: start(), a registered stream, the
// open chooser, the choices, the press. Popup and path answers are queued before the action that
// asks for them.
constexpr int RX = 40; // the channel of the UART line, 1..64

// The helpers return void because a fatal ASSERT_ needs that. Such a failure leaves just the
// helper, not the test that called it, so after a failed helper the later lines still run and may
// report failures that follow from the first one.
class DecodingPanel : public LoopbackStreamTest {
protected:
    void SetUp() override
    {
        LoopbackStreamTest::SetUp();
        // The last argument replaces a value already set in the caller's environment, so the test
        // decoders, "failing" among them, are the ones looked up. Processes started later inherit
        // the variable.
        setenv("SIGROKDECODE_DIR", KRU_TEST_DECODERS, 1);
        // The process number keeps parallel runs apart. Tests within one process share the name,
        // which works because TearDown removes the folder after each.
        dir_ = fs::temp_directory_path() / ("kru_decoding_panel_" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        // The result is reached through a global accessor, not a fixture member, so it is cleared
        // here. FailuresAreToldWithTheirReason counts on finding the state None before its first
        // decode.
        ClearProtocolDecode(DIR_REGISTRATION);
        fs::remove_all(dir_);
        LoopbackStreamTest::TearDown();
    }

    // Forms the UART bytes on channel RX (10 periods a bit) and registers them.
    static void registerUart(const std::vector<int> &bytes, bool again = false)
    {
        Waveform w;
        // Waveform lines count from 0 and channels from 1: channel 40 is bit 39 of each word.
        // mapChannel takes the 40 unchanged.
        uart(w, RX - 1, 10, Parity::None, bytes);
        formAndRegister(w.words(), again);
    }

    // The handles are read again at each call, since the chooser opens in the middle of a test.
    static int pd() { return panelPD[DIR_REGISTRATION]; }
    static int an() { return panelAN[DIR_REGISTRATION]; }

    static void openChooser()
    {
        ASSERT_EQ(ui::testing::chooseMenuItem(ui::menuBarOfPanel(panelDAN[0]), MENU2_DAN_DECODE),
                  0);
        ASSERT_GT(pd(), 0);
        ASSERT_TRUE(ui::isPanelVisible(pd()));
    }

    // The index of the first item of the list whose label starts with text; -1 if none.
    static int itemStarting(int panel, int control, const std::string &text)
    {
        // rfind from position 0 can match at the very start and nowhere else, which makes it a
        // prefix test.
        for (int i = 0; i < ui::itemCount(panel, control); ++i)
            if (ui::itemLabel(panel, control, i).rfind(text, 0) == 0)
                return i;
        return -1;
    }

    static void chooseDecoder(const std::string &id)
    {
        // The separator belongs to the prefix, so an id that is just the beginning of a longer one
        // does not match: "spi — " would not find a label starting "spiflash — ".
        const int index = itemStarting(pd(), PD_DECODERS, id + " — ");
        ASSERT_GE(index, 0) << id;
        ASSERT_EQ(ui::testing::chooseIndex(pd(), PD_DECODERS, index), 0);
    }

    static void mapChannel(const std::string &id, int channel)
    {
        const int index = itemStarting(pd(), PD_CHANNELS, id + " ");
        ASSERT_GE(index, 0) << id;
        // The number control acts on the channel selected in the list, so the selection comes
        // first.
        ASSERT_EQ(ui::testing::chooseIndex(pd(), PD_CHANNELS, index), 0);
        ASSERT_EQ(ui::testing::operate(pd(), PD_CHANNEL, channel), 0);
    }

    static void setOption(const std::string &id, const std::string &value)
    {
        const int index = itemStarting(pd(), PD_OPTIONS, id + " = ");
        ASSERT_GE(index, 0) << id;
        ASSERT_EQ(ui::testing::chooseIndex(pd(), PD_OPTIONS, index), 0);
        ASSERT_EQ(ui::testing::operate(pd(), PD_VALUE, value), 0);
    }

    // For an option with a list of values; setOption is for one whose value is typed.
    static void setChoice(const std::string &id, const std::string &value)
    {
        const int index = itemStarting(pd(), PD_OPTIONS, id + " = ");
        ASSERT_GE(index, 0) << id;
        ASSERT_EQ(ui::testing::chooseIndex(pd(), PD_OPTIONS, index), 0);
        // Looked up after the option is selected, because the list shows that option's values. The
        // prefix has no separator here, so of two values that begin alike the first in the list is
        // taken.
        const int choice = itemStarting(pd(), PD_CHOICE, value);
        ASSERT_GE(choice, 0) << value;
        ASSERT_EQ(ui::testing::chooseIndex(pd(), PD_CHOICE, choice), 0);
    }

    // The failing test decoder on the UART line, hanging on its first edge.
    static void chooseHangingDecoder()
    {
        chooseDecoder("failing");
        mapChannel("line", RX);
        setChoice("mode", "hang");
    }

    // Lets the workers' notices in until the decode is no longer running (at most 30 s).
    static void waitForDecode()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (decodedResult(0).state == DecodeState::Running &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // The workers' notices are handled here, on the test's own thread. Without this call
            // the state would stay Running until the deadline.
            processEvents();
        }
        ASSERT_NE(decodedResult(0).state, DecodeState::Running) << "the decode never ended";
    }

    // Needs a registered stream. It returns when the decode has left Running, which may also be a
    // failure, so callers check for Done themselves.
    void decodeUart()
    {
        openChooser();
        chooseDecoder("uart");
        mapChannel("rx", RX);
        // registerUart holds a bit for 10 periods. At 1 us a period that is 10 us a bit, or 100000
        // baud; the two have to change together.
        setOption("baudrate", "100000");
        ASSERT_EQ(ui::testing::press(pd(), PD_DECODE), 0);
        waitForDecode();
    }

    // The texts of the table's rows in the row "uart: RX" (the data bytes and their frame).
    static std::vector<std::string> tableTexts()
    {
        std::vector<std::string> texts;
        // Table rows count from 1. Column 2 holds the decoder and its row, column 3 the text.
        for (int r = 1; r <= ui::tableRows(an(), AN_TABLE); ++r)
            if (ui::cellText(an(), AN_TABLE, 2, r) == "uart: RX")
                texts.push_back(ui::cellText(an(), AN_TABLE, 3, r));
        return texts;
    }

    // The processes this one started that still run.
    static std::vector<int> children()
    {
        std::vector<int> found;
        for (const auto &entry : fs::directory_iterator("/proc")) {
            const std::string name = entry.path().filename();
            // Entries of /proc that are not all digits are not processes.
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            std::getline(stat, line);
            // The command name stands in parentheses and may itself hold spaces or a ")", so the
            // last one is sought. From "12 (a) b) S 7" the rest is "S 7": the state, then the
            // parent. A process that ended since the listing gives an empty line and is skipped.
            const std::string::size_type close = line.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream rest(line.substr(close + 2));
            char state = 0;
            int parent = 0;
            rest >> state >> parent;
            if (parent == getpid() && state != 'Z')
                found.push_back(std::stoi(name));
        }
        return found;
    }

    fs::path dir_;
};

TEST_F(DecodingPanel, AUartStreamDecodesIntoRowsUnderTheDiagramAndTheTable)
{
    ASSERT_EQ(start(), 0);
    registerUart({0x4B, 0x52, 0x55});
    // The diagram has to be open for the pixel checks below.
    ASSERT_EQ(ui::testing::chooseMenuItem(ui::menuBarOfPanel(panelDAN[0]), MENU2_DAN_TIMING), 0);
    decodeUart();

    const DecodedResult &r = decodedResult(0);
    ASSERT_EQ(r.state, DecodeState::Done) << r.message;
    EXPECT_EQ(ui::getText(pd(), PD_PROGRESS),
              "Декодировано: " + std::to_string(r.annotations.size()) + " аннотаций");
    EXPECT_TRUE(ui::isDimmed(pd(), PD_CANCEL));
    ASSERT_TRUE(ui::isPanelVisible(an()));
    EXPECT_EQ(tableTexts(),
              (std::vector<std::string>{"Start bit", "4B", "Stop bit", "Start bit", "52",
                                        "Stop bit", "Start bit", "55", "Stop bit"}));
    EXPECT_EQ(ui::getText(an(), AN_COUNT), "Аннотаций: " + std::to_string(r.annotations.size()));

    // Rows of the decoder that hold annotations under the 64 channel rows, a box per
    // annotation.
    EXPECT_EQ(timingDecodedRow(0, 5), -1) << "the TX rows stay empty and are not shown";
    const DecodedAnnotation *byte = nullptr;
    for (const DecodedAnnotation &a : r.annotations)
        if (a.texts.front() == "52")
            byte = &a;
    ASSERT_NE(byte, nullptr);
    // Diagram rows count from 0: the channels take 0..63, the bits' row is 64 and the data bytes'
    // row 65.
    const int row = timingDecodedRow(0, byte->row);
    ASSERT_EQ(row, CHANNELS + 1) << "under the channels, after the row of the bits";
    const int y = timingRowTop(0, row) + timingRowHeight(0) / 2;
    const int x = timingColumnOf(0, (byte->start + byte->end) / 2.0);
    // Near the middle of the box the text may cover the fill, so this pixel is just required to
    // differ from the background. The exact colour is checked one column inside the left edge.
    const int inBox = ui::testing::pixelAt(panelTD[0], TD_CANVAS, y, x - 1);
    const int left = timingColumnOf(0, static_cast<double>(byte->start));
    EXPECT_EQ(ui::testing::pixelAt(panelTD[0], TD_CANVAS, y, left + 1), byte->colour);
    EXPECT_NE(inBox, TIMING_BACKGROUND);
    EXPECT_EQ(ui::testing::pixelAt(panelTD[0], TD_CANVAS, timingRowTop(0, row) + 1, x),
              TIMING_BACKGROUND)
        << "the box stands inside its row";
    ui::testing::grabPanel(panelTD[0], screenshotDirectory() + "/decoded_rows.png");

    // A row of the table puts the diagram's cursor and the data panel on its period.
    int tableRow = 0;
    for (int t = 1; t <= ui::tableRows(an(), AN_TABLE); ++t)
        if (ui::cellText(an(), AN_TABLE, 3, t) == "52")
            tableRow = t;
    ASSERT_GT(tableRow, 0);
    ASSERT_EQ(ui::testing::clickCell(an(), AN_TABLE, 3, tableRow), 0);
    EXPECT_DOUBLE_EQ(timingDiagramView(0).cursor[0], static_cast<double>(byte->start));
    EXPECT_EQ(timingDiagramView(0).channel, RX - 1);
    // A period too close to the end cannot become the top line, so the expected value is capped at
    // the scroll bar's maximum.
    EXPECT_EQ(topLine[0], std::min<int>(static_cast<int>(byte->start),
                                        ui::scrollMaximum(panelDAN[0], vScrollBar[0])));
    // The table shows what was decoded: a typed cell goes back to it.
    ASSERT_EQ(ui::testing::editCell(an(), AN_TABLE, 3, tableRow, "99"), 0);
    EXPECT_EQ(ui::cellText(an(), AN_TABLE, 3, tableRow), "52");
}

TEST_F(DecodingPanel, ANewImageIsDecodedAgainAndARedrawOfTheSameIsNot)
{
    ASSERT_EQ(start(), 0);
    registerUart({0x4B, 0x52, 0x55});
    decodeUart();
    ASSERT_EQ(decodedResult(0).state, DecodeState::Done);

    AnnounceAllPeriods(0); // told of the same words again: nothing to decode
    AnnounceChannelOrder(0);
    // Checked without pumping events: a restart would show as Running at once, as it does after
    // the new words below.
    EXPECT_EQ(decodedResult(0).state, DecodeState::Done);

    // A repeated run keeps the first set-up, and formAndRegister requires the same number of
    // periods, hence three bytes again.
    registerUart({0x31, 0x32, 0x33}, true); // "Чтение из ОЗУ" announces the new words
    // Nobody pressed the decode button. Without this check waitForDecode would return at once on
    // the old Done state.
    EXPECT_EQ(decodedResult(0).state, DecodeState::Running);
    waitForDecode();
    EXPECT_EQ(tableTexts(),
              (std::vector<std::string>{"Start bit", "31", "Stop bit", "Start bit", "32",
                                        "Stop bit", "Start bit", "33", "Stop bit"}));
}

TEST_F(DecodingPanel, CancelEndsAHangingDecoderWithin200Milliseconds)
{
    ASSERT_EQ(start(), 0);
    registerUart({0x4B});
    openChooser();
    chooseHangingDecoder();
    ASSERT_EQ(ui::testing::press(pd(), PD_DECODE), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // it hangs by now
    processEvents();
    ASSERT_EQ(decodedResult(0).state, DecodeState::Running);
    EXPECT_FALSE(ui::isDimmed(pd(), PD_CANCEL));
    EXPECT_TRUE(ui::isDimmed(pd(), PD_DECODE));
    ASSERT_EQ(children().size(), 1u);

    const auto began = std::chrono::steady_clock::now();
    ASSERT_EQ(ui::testing::press(pd(), PD_CANCEL), 0);
    // The press returns after its handler has run, so the time covers ending the child, and the
    // state below is already Cancelled without further events.
    const auto took = std::chrono::steady_clock::now() - began;
    EXPECT_LT(took, std::chrono::milliseconds(200));
    EXPECT_EQ(decodedResult(0).state, DecodeState::Cancelled);
    EXPECT_EQ(ui::getText(pd(), PD_PROGRESS), "Декодирование отменено");
    EXPECT_TRUE(children().empty()) << "the child is ended and reaped";
    processEvents(); // what the workers posted before the end changes nothing
    EXPECT_EQ(decodedResult(0).state, DecodeState::Cancelled);
    EXPECT_TRUE(popups().empty());
}

TEST_F(DecodingPanel, FailuresAreToldWithTheirReason)
{
    ASSERT_EQ(start(), 0);
    registerUart({0x4B});
    openChooser();

    chooseDecoder("spi"); // its clock is required
    // Queued before the press, because the popup opens while the press is still being handled.
    answer(1);
    ASSERT_EQ(ui::testing::press(pd(), PD_DECODE), 0);
    ASSERT_EQ(popupSummaries().back(), "КРЮ | Не назначен канал «clk» декодера spi");
    EXPECT_EQ(decodedResult(0).state, DecodeState::None) << "nothing started";

    chooseDecoder("failing");
    mapChannel("line", RX);
    answer(1);
    ASSERT_EQ(ui::testing::press(pd(), PD_DECODE), 0);
    waitForDecode();
    EXPECT_EQ(decodedResult(0).state, DecodeState::Failed);
    EXPECT_NE(popupSummaries().back().find("ОШИБКА | Ошибка декодирования: period 0..159: "
                                           "ValueError: Protocol decoder instance failing-1: "
                                           ": the line moved at period 30"),
              std::string::npos)
        << popupSummaries().back();

    // A child ended from outside (killed) is a failure too.
    chooseHangingDecoder();
    ASSERT_EQ(ui::testing::press(pd(), PD_DECODE), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<int> running = children();
    ASSERT_EQ(running.size(), 1u);
    kill(running[0], SIGKILL);
    answer(1);
    waitForDecode();
    EXPECT_EQ(decodedResult(0).state, DecodeState::Failed);
    // The state was already Failed from the decode before, so this text is what ties the failure
    // to the kill: 9 is SIGKILL.
    EXPECT_EQ(popupSummaries().back(),
              "ОШИБКА | Ошибка декодирования: kru_decode завершён сигналом 9");
}

TEST_F(DecodingPanel, ExportWritesEveryAnnotationAsCsvOrJson)
{
    ASSERT_EQ(start(), 0);
    registerUart({0x4B});
    decodeUart();
    const DecodedResult &r = decodedResult(0);
    ASSERT_EQ(r.state, DecodeState::Done);

    const std::string csv = (dir_ / "ann.csv").string();
    // The file's extension is all that differs between the two exports, and it selects the format.
    answerPath(files::operatorPath(csv));
    ASSERT_EQ(ui::testing::press(an(), AN_EXPORT), 0);
    const std::vector<std::string> csvLines = lines(fileText(csv));
    // One line more than the annotations, for the header: annotation 1 is therefore csvLines[2],
    // while in the JSON, which has no header, it is jsonLines[1].
    ASSERT_EQ(csvLines.size(), r.annotations.size() + 1);
    EXPECT_EQ(csvLines[0], "start,end,time,decoder,row,text");
    const DecodedAnnotation &a = r.annotations[1];
    char expected[128];
    // The time is in seconds at 1 us a period: a start of 30 is written as 3e-05.
    std::snprintf(expected, sizeof expected, "%lld,%lld,%.12g,uart,%s,%s",
                  static_cast<long long>(a.start), static_cast<long long>(a.end), a.start * 1e-6,
                  r.rows[static_cast<std::size_t>(a.row)].id.c_str(), a.texts[0].c_str());
    EXPECT_EQ(csvLines[2], expected);
    EXPECT_NE(messageLines().back().find("Аннотации записаны в файл ann.csv"), std::string::npos);

    const std::string json = (dir_ / "ann.json").string();
    answerPath(files::operatorPath(json));
    ASSERT_EQ(ui::testing::press(an(), AN_EXPORT), 0);
    const std::vector<std::string> jsonLines = lines(fileText(json));
    ASSERT_EQ(jsonLines.size(), r.annotations.size());
    EXPECT_NE(jsonLines[1].find("\"texts\":[\"" + a.texts[0] + "\""), std::string::npos)
        << jsonLines[1];

    // A folder that takes no file: the system's message, nothing written.
    answerPath(files::operatorPath((dir_ / "none" / "ann.csv").string()));
    // Two answers are queued: the path for the file dialog, then the button of the error popup.
    answer(1);
    ASSERT_EQ(ui::testing::press(an(), AN_EXPORT), 0);
    EXPECT_EQ(popupSummaries().back(), "ОШИБКА | Ошибка при открытии файла!");
    EXPECT_FALSE(fs::exists(dir_ / "none"));
}

} // namespace
} // namespace kru::testing

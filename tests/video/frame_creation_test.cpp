// The frame-file preparation panel: its trees, its mode ring and the conversion of the
// marked source files through the timing tables shipped beside the program.
#include <gmock/gmock.h>

#include "app/startup.h"
#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "framefiles/frame_file.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "tests/video/video_fixture.h"
#include "video/folder_trees.h"
#include "video/frame_creation.h"
#include "video/video_state.h"

using ::testing::Contains;
using ::testing::ElementsAre;

namespace kru::testing {
namespace {

// A source frame of n samples for the shipped tables (8192 wide-field, 4608 narrow-field).
std::string frame(size_t samples)
{
    // A 48-byte header comes first and is not counted in the samples, so a wide-field source has
    // 48 + 2 × 8192 = 16432 bytes.
    std::string bytes(48, 'H');
    for (size_t i = 0; i < samples; ++i) {
        // Each sample is a ten-bit value, low byte first, with the top six bits of the second byte
        // zero. Sample 1023 gives FF 03, and sample 1024 wraps to 00 00.
        bytes += static_cast<char>(i & 0xFF);
        bytes += static_cast<char>((i >> 8) & 0x03);
    }
    return bytes;
}

// Conversion works on what is marked in CREATE_TREE22, writes beside the source and lists the
// result in CREATE_TREE23, while CREATE_TREE chooses the folder for both. The set-up provides a
// valid source for modes 1 and 2, one name that gets listed but is refused later, and one older
// output file.
class FrameCreation : public VideoTest {
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        file("rs0001.q10", frame(8192));
        file("ru0002.q10", frame(4608));
        file("ars001.q10", frame(8192)); // passes the listing, not the naming rule
        file("Urs0009.q10", "old");
        file("notes.txt");
        folder("sub");
        startVideo();
    }
    void openCreate() const { ui::testing::chooseMenuItem(videoMenuBar(), createFileItem); }
};

TEST_F(FrameCreation, TheMenuItemOpensThePanelWithTheSourcesOfItsMode)
{
    // The output chooser is shown first so that the test can see the menu item hide it.
    ui::displayPanel(panelCREATE2[0]);
    openCreate();
    EXPECT_TRUE(ui::isPanelVisible(panelCREATE));
    EXPECT_FALSE(ui::isPanelVisible(panelCREATE2[0]));
    EXPECT_EQ(createMode, 1);
    EXPECT_EQ(createActiveTree, CREATE_TREE22);
    // This tree lists sources of all modes. There is one "sub" on disk; the second entry is the
    // placeholder child that gives the folder its expand mark.
    EXPECT_THAT(treeLabels(panelCREATE, CREATE_TREE),
                ElementsAre("c:\\", "ars001.q10", "rs0001.q10", "ru0002.q10", "sub", "sub"));
    EXPECT_THAT(treeLabels(panelCREATE, CREATE_TREE22),
                ElementsAre("c:\\", "ars001.q10", "rs0001.q10"));

    // Ring positions count from 0 and modes from 1, so position 1 sets mode 2. The type ring
    // follows to 2, and the source tree changes from "rs" to "ru" names.
    ui::testing::chooseIndex(createModeRing.panel, createModeRing.control, 1);
    EXPECT_EQ(createMode, 2);
    EXPECT_EQ(ui::getInt(createTypeRing.panel, createTypeRing.control), 2);
    EXPECT_THAT(treeLabels(panelCREATE, CREATE_TREE22), ElementsAre("c:\\", "ru0002.q10"));
}

TEST_F(FrameCreation, ThePanelsDriveButtonsRefillItsTrees)
{
    openCreate();
    // One press moves both the folder tree and the source tree to the new root; the return to
    // drive C must also bring the mode's files back.
    ASSERT_EQ(ui::testing::toolbarPress(toolbar7, "Диск D:"), 0);
    EXPECT_EQ(ui::treeCellText(panelCREATE, CREATE_TREE, 0, 0), "d:\\");
    EXPECT_EQ(ui::treeCellText(panelCREATE, CREATE_TREE22, 0, 0), "d:\\");
    ASSERT_EQ(ui::testing::toolbarPress(toolbar7, "Диск С:"), 0);
    EXPECT_THAT(treeLabels(panelCREATE, CREATE_TREE22),
                ElementsAre("c:\\", "ars001.q10", "rs0001.q10"));
}

TEST_F(FrameCreation, MarkedSourcesAreConvertedAndTheOutputTreeShowsThem)
{
    openCreate();
    // The item is found by its label because "ars001.q10" sorts before it, and marking item 1
    // would pick the wrong file.
    ui::testing::clickTreeMark(panelCREATE, CREATE_TREE22,
                               itemLabelled(panelCREATE, CREATE_TREE22, "rs0001.q10"));
    ui::testing::press(panelCREATE, CREATE_COMMANDBUTTON);
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(lastStatus, 0);
    // The 8192 samples become 9248 two-byte words, 18496 bytes, the same number the size column
    // shows below.
    EXPECT_EQ(std::filesystem::file_size(home / "Urs0001.q10"), 9248u * 2);
    // The window shown during the job and the wait cursor must both be gone when the press
    // returns; a leftover of either would make the program look busy.
    EXPECT_FALSE(ui::isPanelVisible(soo));
    EXPECT_FALSE(ui::waitCursor());
    // The tree is a listing of the whole folder, so the older "Urs0009.q10" appears beside the new
    // file.
    EXPECT_THAT(treeLabels(panelCREATE, CREATE_TREE23),
                ElementsAre("c:\\", "Urs0001.q10", "Urs0009.q10"));
    EXPECT_EQ(ui::treeCellText(panelCREATE, CREATE_TREE23, 1, 1), "18496");
    EXPECT_FALSE(ui::isTreeItemCollapsed(panelCREATE, CREATE_TREE23, 0)) << "the files in view";
    // The job's line in the video message list.
    ASSERT_GT(ui::itemCount(panelVR, VR_LIST), 0);
    // The newest message is the last one, at count - 1. The check above keeps that index from
    // becoming -1 on an empty list.
    EXPECT_EQ(ui::itemLabel(panelVR, VR_LIST, ui::itemCount(panelVR, VR_LIST) - 1),
              "       Создано файлов для записи в ОЗУ: 1 (c:\\)");
}

TEST_F(FrameCreation, AWronglyNamedSourceIsRefusedAndTheOthersGoOn)
{
    openCreate();
    ui::testing::clickTreeMark(panelCREATE, CREATE_TREE22, 0); // all
    // One reply for one message: of the two marked sources only "ars001.q10" breaks the naming
    // rule. A second message box would show up in the popup list and fail the test.
    answer(1);
    ui::testing::press(panelCREATE, CREATE_COMMANDBUTTON);
    EXPECT_THAT(popupSummaries(), ElementsAre(std::string(framefiles::NAMING_TITLE) + " | " +
                                              framefiles::NAMING_MESSAGE));
    EXPECT_FALSE(std::filesystem::exists(home / "Uars001.q10"));
    EXPECT_TRUE(std::filesystem::exists(home / "Urs0001.q10"));
    // Files are handled in tree order, so the success of "rs0001.q10" overwrites the status of the
    // refused "ars001.q10". A zero here does not mean that all files were converted.
    EXPECT_EQ(lastStatus, 0) << "the last file's result";
    EXPECT_FALSE(ui::isPanelVisible(soo));
}

TEST_F(FrameCreation, NothingMarkedConvertsNothing)
{
    openCreate();
    // The output tree lists the chosen folder's output frames from the start.
    ASSERT_THAT(treeLabels(panelCREATE, CREATE_TREE23), ElementsAre("c:\\", "Urs0009.q10"));
    // No reply is queued, since pressing the button with nothing marked is expected to leave the
    // files and the output tree as they were.
    ui::testing::press(panelCREATE, CREATE_COMMANDBUTTON);
    EXPECT_FALSE(std::filesystem::exists(home / "Urs0001.q10"));
    EXPECT_THAT(treeLabels(panelCREATE, CREATE_TREE23), ElementsAre("c:\\", "Urs0009.q10"));
}

TEST_F(FrameCreation, AShortSourceIsConvertedWithTheNotice)
{
    // The source holds 100 of the 8192 samples, so the notice reports 8192 - 100 = 8092 missing.
    file("rs0004.q10", frame(100));
    openCreate();
    ui::testing::clickTreeMark(panelCREATE, CREATE_TREE22,
                               itemLabelled(panelCREATE, CREATE_TREE22, "rs0004.q10"));
    answer(1);
    ui::testing::press(panelCREATE, CREATE_COMMANDBUTTON);
    EXPECT_THAT(popupSummaries(), ElementsAre(std::string(framefiles::NAMING_TITLE) + " | " +
                                              framefiles::shortSourceMessage("rs0004.q10", 8092)));
    // The output has full length however short the source was.
    EXPECT_EQ(std::filesystem::file_size(home / "Urs0004.q10"), 9248u * 2);
}

TEST_F(FrameCreation, OpeningAFolderWhileTheOutputTreeIsActiveListsOutputFrames)
{
    file("sub/Urs0005.q10");
    file("sub/rs0005.q10");
    openCreate();
    // A click anywhere in a file tree makes it the active one, recorded in createActiveTree. The
    // test then opens the same folder twice, once with each tree active, and checks the list in
    // that tree.
    ui::testing::click(panelCREATE, CREATE_TREE23, 5, 5);
    EXPECT_EQ(createActiveTree, CREATE_TREE23);
    const int sub = itemLabelled(panelCREATE, CREATE_TREE, "sub");
    ui::testing::expandTreeItem(panelCREATE, CREATE_TREE, sub, true);
    EXPECT_THAT(treeLabels(panelCREATE, CREATE_TREE23), ElementsAre("c:\\sub\\", "Urs0005.q10"));
    ui::testing::click(panelCREATE, CREATE_TREE22, 5, 5);
    EXPECT_EQ(createActiveTree, CREATE_TREE22);
    // The folder tree may have been renumbered by the first expansion, so the item is looked up
    // again. Expanding a folder that is already open still relists it.
    const int subAgain = itemLabelled(panelCREATE, CREATE_TREE, "sub");
    ui::testing::expandTreeItem(panelCREATE, CREATE_TREE, subAgain, true);
    EXPECT_THAT(treeLabels(panelCREATE, CREATE_TREE22), ElementsAre("c:\\sub\\", "rs0005.q10"));
}

// The output chooser opens where the preparation panel last wrote its frames.
TEST_F(FrameCreation, TheOutputChooserOpensWhereFramesWereWritten)
{
    // This source needs real samples, as it is converted; files that are merely listed elsewhere
    // make do with the default contents.
    file("sub/rs0005.q10", frame(8192));
    openCreate();
    ui::testing::selectTreeItem(panelCREATE, CREATE_TREE,
                                itemLabelled(panelCREATE, CREATE_TREE, "sub"));
    ui::testing::clickTreeMark(panelCREATE, CREATE_TREE22,
                               itemLabelled(panelCREATE, CREATE_TREE22, "rs0005.q10"));
    ui::testing::press(panelCREATE, CREATE_COMMANDBUTTON);
    // The result lies beside its source in "sub", not in the root. The rest of the test depends on
    // it, hence the ASSERT.
    ASSERT_TRUE(std::filesystem::exists(home / "sub" / "Urs0005.q10"));
    ui::testing::press(panelCREATE, CREATE_CLOSE);
    ASSERT_EQ(ui::testing::toolbarPress(toolbar9, "Выбор папки и файлов"), 0);
    // The output chooser had not been opened before in this test, so its folder can come only from
    // the conversion, which is stored under the chooser's own key.
    EXPECT_THAT(treeLabels(panelWYD, WYD_TREE22), ElementsAre("c:\\sub\\", "Urs0005.q10"));
    EXPECT_EQ(platform::keptValue("folders/output"), "c:\\sub\\");
}

// CREATE's narrow file trees show every column of a file whole, the creation date included.
TEST_F(FrameCreation, FileTreeColumnsShowTheirTextsWhole)
{
    openCreate();
    // Converting first puts a five-digit size, 18496, on the first file line of the output tree.
    // The three-byte "Urs0009.q10" alone would be an easier fit.
    ui::testing::clickTreeMark(panelCREATE, CREATE_TREE22,
                               itemLabelled(panelCREATE, CREATE_TREE22, "rs0001.q10"));
    ui::testing::press(panelCREATE, CREATE_COMMANDBUTTON);
    processEvents();
    for (const int tree : {CREATE_TREE22, CREATE_TREE23})
        for (int column = 0; column < 3; ++column)
            EXPECT_TRUE(ui::testing::treeCellShownWhole(panelCREATE, tree, 1, column))
                << tree << " " << column;
}

// One click on a folder opens it, and both file trees then show that folder's files only:
// the output tree no longer shows what the last conversion wrote elsewhere.
TEST_F(FrameCreation, OneClickOpensAFolderAndBothFileTreesFollowIt)
{
    file("sub/rs0005.q10");
    file("sub/Urs0005.q10");
    openCreate();
    ui::testing::clickTreeMark(panelCREATE, CREATE_TREE22,
                               itemLabelled(panelCREATE, CREATE_TREE22, "rs0001.q10"));
    ui::testing::press(panelCREATE, CREATE_COMMANDBUTTON);
    // Fixes the starting state: the output tree shows the root after the conversion. Without this,
    // a tree that had shown "sub" all along would pass the checks below.
    ASSERT_THAT(treeLabels(panelCREATE, CREATE_TREE23),
                ElementsAre("c:\\", "Urs0001.q10", "Urs0009.q10"));
    const int sub = itemLabelled(panelCREATE, CREATE_TREE, "sub");
    ASSERT_TRUE(ui::isTreeItemCollapsed(panelCREATE, CREATE_TREE, sub));
    // The folder is selected, not expanded; opening it and refilling both file trees must follow
    // from that single action.
    ui::testing::selectTreeItem(panelCREATE, CREATE_TREE, sub);
    EXPECT_FALSE(ui::isTreeItemCollapsed(panelCREATE, CREATE_TREE, sub));
    EXPECT_THAT(treeLabels(panelCREATE, CREATE_TREE22), ElementsAre("c:\\sub\\", "rs0005.q10"));
    EXPECT_THAT(treeLabels(panelCREATE, CREATE_TREE23), ElementsAre("c:\\sub\\", "Urs0005.q10"));
}

} // namespace
} // namespace kru::testing

namespace kru::testing {
namespace {

// The shipped sample frames, converted on the panel, are what frame output then lists.
TEST_F(VideoTest, TheShippedSamplesConvertAndAreListedForOutput)
{
    // The name is appended directly, so the program directory has to end with a separator. The
    // test uses the base fixture, which keeps the FrameCreation sources out of the counts below.
    const std::filesystem::path samples = files::programDirectoryNative() + "samples";
    ASSERT_TRUE(std::filesystem::is_directory(samples));
    // The samples are copied into home because the conversion writes beside its sources, and the
    // shipped folder must stay unchanged.
    for (const auto &entry : std::filesystem::directory_iterator(samples))
        if (entry.path().extension() == ".q10")
            std::filesystem::copy_file(entry.path(), home / entry.path().filename());
    startVideo();
    ui::testing::chooseMenuItem(videoMenuBar(), createFileItem);
    for (int mode = 1; mode <= 3; ++mode) {
        ui::testing::chooseIndex(createModeRing.panel, createModeRing.control, mode - 1);
        // The folder line plus two samples in each mode. If a sample is added, this count and the
        // lists below change with it.
        ASSERT_EQ(ui::treeItemCount(panelCREATE, CREATE_TREE22), 3) << mode;
        ui::testing::clickTreeMark(panelCREATE, CREATE_TREE22, 0);
        ui::testing::press(panelCREATE, CREATE_COMMANDBUTTON);
    }
    // No message in three rounds means that no sample was refused for its name or reported as too
    // short.
    EXPECT_TRUE(popups().empty());
    ui::hidePanel(panelCREATE);
    ASSERT_EQ(ui::testing::toolbarPress(toolbar9, "Выбор папки и файлов"), 0);
    EXPECT_THAT(treeLabels(panelWYD, WYD_TREE22),
                ElementsAre("c:\\", "Urs0001.q10", "Urs0002.q10"));
    // Position 2 lists the frames made in mode 3. Their size of 4912 bytes is 2456 two-byte words,
    // well below the 9248 of a converted wide-field frame.
    ui::testing::chooseIndex(panelWYD, WYD_RADIOGROUP, 2);
    EXPECT_THAT(treeLabels(panelWYD, WYD_TREE22),
                ElementsAre("c:\\", "Urf0001.q10", "Urf0002.q10"));
    EXPECT_EQ(ui::treeCellText(panelWYD, WYD_TREE22, 1, 1), "4912");
}

} // namespace
} // namespace kru::testing

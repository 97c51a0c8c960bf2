// Folder choosers and file trees over a temporary "c:\" holding files of every family, wrong
// names, sub-folders and an empty folder.
#include <gmock/gmock.h>

#include <ctime>
#include <regex>
#include <utime.h>

#include "app/startup.h"
#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "tests/video/video_fixture.h"
#include "video/folder_trees.h"
#include "video/frame_names.h"

using ::testing::ElementsAre;

namespace kru::testing {
namespace {

// Reads the first column of the item's direct children only, in tree order. What lies inside a
// child folder, its expand-mark child included, stays out of the result.
std::vector<std::string> childLabels(int panel, int tree, int item)
{
    std::vector<std::string> out;
    for (int child : ui::treeChildren(panel, tree, item))
        out.push_back(ui::treeCellText(panel, tree, child, 0));
    return out;
}

TEST(FrameNames, FamiliesByTheirListingTests)
{
    // The second argument selects the family by its letter: here 1 goes with "rs", 2 with "ru" and
    // 0 with "rf". An output name is the source name with a leading U, so "Urs0001.q10" has 11
    // characters and "rs0001.q10" has 10.
    EXPECT_TRUE(isOutputFrameName("Urs0001.q10", 1));
    EXPECT_FALSE(isOutputFrameName("Urs0001.q10", 2));
    EXPECT_FALSE(isOutputFrameName("rs0001.q10", 1)) << "a source is never an output frame";
    EXPECT_FALSE(isOutputFrameName("Urs00001.q10", 1)) << "12 characters";
    EXPECT_TRUE(isOutputFrameName("Urf0001.q10", 0));
    EXPECT_TRUE(isSourceFrameName("ru0001.q10", 2));
    EXPECT_TRUE(isSourceFrameName("xrs001.q10", 1)) << "the letters anywhere in 10 characters";
    EXPECT_FALSE(isSourceFrameName("ru0001.q11", 0));
    // The name contains "rs" and ends in ".q10", yet its 11 characters keep it out of the sources.
    // Length is what separates the two groups.
    EXPECT_FALSE(isSourceFrameName("Urs0001.q10", 1));
    EXPECT_TRUE(isReceivedFrameName("mbk0000.ik8"));
    EXPECT_TRUE(isReceivedFrameName("mbk0000.ik15"));
    EXPECT_FALSE(isReceivedFrameName("mbx0000.ik8"));
    // Frequency 0 pairs with the ending "ik8" and frequency 1 with "ik15". The number in the
    // middle of the name plays no part in the choice.
    EXPECT_TRUE(isReceivedFrameOfFrequency("mbk0003.ik8", 0));
    EXPECT_FALSE(isReceivedFrameOfFrequency("mbk0003.ik8", 1));
    EXPECT_TRUE(isReceivedFrameOfFrequency("mbk0003.ik15", 1));
    // The plain test accepts a name with no dot before "ik8"; the dotted variant refuses the same
    // name. Code that swaps one for the other changes which files it lists.
    EXPECT_TRUE(isReceivedFrameName("xmbkik8"));
    EXPECT_FALSE(isReceivedFrameNameDotted("xmbkik8"));
}

// Both choosers are instances of the same panel, panelCREATE2, and share the CREATE2_ control ids,
// so the panel handle alone tells them apart. The program's "c:\" stands for the fixture's home
// folder: a file made under home appears under "c:\" in the trees.
class FolderTrees : public VideoTest {
protected:
    // Folder contents are read when a chooser opens or a folder is chosen, not at the start of the
    // program. A test may therefore add files after this set-up, as long as it does so before the
    // listing it checks.
    void SetUp() override
    {
        VideoTest::SetUp();
        // The first three names are one output frame of each family. The others must stay out of
        // the output lists: sources, a 12-character name, wrong letters, received frames and a
        // text file. Files made without contents hold four bytes, which the size column shows
        // later.
        for (const char *name :
             {"Urs0001.q10", "Uru0001.q10", "Urf0001.q10", "rs0001.q10", "Urs00001.q10",
              "ru0002.q10", "ab0001.q10", "mbk0000.ik8", "mbk0001.ik15", "notes.txt"})
            file(name);
        // Ten bytes of contents, so that the size column reads "10" and cannot be confused with
        // the four bytes of the default files.
        file("sub/Urs0002.q10", "0123456789");
        file("sub/mbk0005.ik8");
        folder("empty");
        // Hidden folders are left out of the choosers: the root listings below expect "empty" and
        // "sub" but not this one.
        folder(".hidden");
        startVideo();
    }
    static int outputChooser() { return panelCREATE2[0]; }
    static int receptionChooser() { return panelCREATE2[1]; }
    // A failed ASSERT in a helper returns from the helper alone, and the calling test goes on.
    // This is also why the helper has to return void.
    void openOutputChooser() const
    {
        ASSERT_EQ(ui::testing::toolbarPress(toolbar9, "Выбор папки и файлов"), 0);
    }
    // The second choice of the radio group is set before the toolbar button is pressed. The
    // chooser it opens is panelCREATE2[1], with its files shown in PRM_TREE22 instead of
    // WYD_TREE22.
    void openReception() const
    {
        ui::testing::chooseIndex(panelVR, VR_RADIOGROUP2, 1);
        ASSERT_EQ(ui::testing::toolbarPress(toolbar5, "Выбор папки"), 0);
    }
};

TEST_F(FolderTrees, TheOutputChooserListsFoldersAndOutputFramesAndTheTreeTheSubModesFrames)
{
    // The fields run seconds, minutes, hours, day, month from zero, years since 1900: 9, 7, 14, 5,
    // 2, 109 is 5 March 2009, 14:07:09. The final -1 lets mktime decide on daylight saving time.
    const std::tm when{9, 7, 14, 5, 2, 2009 - 1900, 0, 0, -1};
    // mktime writes normalised values back into its argument, so it needs a copy that is not
    // const. Since it reads local time, the expected text does not depend on the machine's time
    // zone.
    std::tm local = when;
    const utimbuf stamp{std::mktime(&local), std::mktime(&local)};
    // The stamp is set before the chooser opens, because the date column is filled while the
    // folder is listed.
    ASSERT_EQ(::utime((home / "Urs0001.q10").c_str(), &stamp), 0);

    openOutputChooser();
    EXPECT_TRUE(ui::isPanelVisible(outputChooser()));
    const int chooser = outputChooser();
    // Files and folders are sorted together by character code, capitals first, so "Uru0001.q10"
    // comes before "empty". The chooser shows all three output families whatever sub-mode is set.
    EXPECT_THAT(childLabels(chooser, CREATE2_TREE, 0),
                ElementsAre("Urf0001.q10", "Urs0001.q10", "Uru0001.q10", "empty", "sub"));
    EXPECT_EQ(ui::treeCellText(chooser, CREATE2_TREE, 0, 0), "c:\\");
    // Each folder shows an expand mark: one child, collapsed.
    for (const char *f : {"empty", "sub"}) {
        const int item = itemLabelled(chooser, CREATE2_TREE, f);
        // The single child is a placeholder that makes the tree draw an expand mark. Even the
        // empty folder has one, so its presence says nothing about what the folder holds.
        EXPECT_EQ(ui::treeChildren(chooser, CREATE2_TREE, item).size(), 1u) << f;
        EXPECT_TRUE(ui::isTreeItemCollapsed(chooser, CREATE2_TREE, item)) << f;
    }
    // Unlike the chooser, this tree is filtered by the sub-mode: index 0 of the radio group lists
    // "Urs", 1 "Uru" and 2 "Urf". Item 0 is the folder line, and the files start at item 1.
    EXPECT_THAT(treeLabels(panelWYD, WYD_TREE22), ElementsAre("c:\\", "Urs0001.q10"));
    EXPECT_FALSE(ui::isTreeItemCollapsed(panelWYD, WYD_TREE22, 0)) << "the files in view";
    EXPECT_EQ(ui::treeCellText(panelWYD, WYD_TREE22, 1, 1), "4");
    EXPECT_EQ(ui::treeCellText(panelWYD, WYD_TREE22, 1, 2), "05.03.2009  14:07:09");

    // Changing the sub-mode alone relists the current folder; the chooser need not be touched.
    ui::testing::chooseIndex(panelWYD, WYD_RADIOGROUP, 1);
    EXPECT_THAT(treeLabels(panelWYD, WYD_TREE22), ElementsAre("c:\\", "Uru0001.q10"));
    ui::testing::chooseIndex(panelWYD, WYD_RADIOGROUP, 2);
    EXPECT_THAT(treeLabels(panelWYD, WYD_TREE22), ElementsAre("c:\\", "Urf0001.q10"));
}

TEST_F(FolderTrees, ExpandingAndCollapsingFollowTheFolder)
{
    openOutputChooser();
    const int chooser = outputChooser();
    const int sub = itemLabelled(chooser, CREATE2_TREE, "sub");
    ui::testing::expandTreeItem(chooser, CREATE2_TREE, sub, true);
    processEvents();
    // The real contents replace the placeholder child. "mbk0005.ik8" lies in the same folder but
    // is a received frame, so the output chooser leaves it out.
    EXPECT_THAT(childLabels(chooser, CREATE2_TREE, sub), ElementsAre("Urs0002.q10"));
    EXPECT_FALSE(ui::isTreeItemCollapsed(chooser, CREATE2_TREE, sub));
    EXPECT_THAT(treeLabels(panelWYD, WYD_TREE22), ElementsAre("c:\\sub\\", "Urs0002.q10"));
    EXPECT_EQ(ui::treeCellText(panelWYD, WYD_TREE22, 1, 1), "10");
    EXPECT_EQ(lastFolderItem, sub);

    // Opening it again relists instead of adding to it.
    ui::testing::expandTreeItem(chooser, CREATE2_TREE, sub, true);
    EXPECT_THAT(childLabels(chooser, CREATE2_TREE, sub), ElementsAre("Urs0002.q10"));

    ui::testing::expandTreeItem(chooser, CREATE2_TREE, sub, false);
    // Collapsing empties the file list but keeps the folder line, so the tree still names
    // "c:\sub\" and does not fall back to the parent.
    EXPECT_THAT(treeLabels(panelWYD, WYD_TREE22), ElementsAre("c:\\sub\\"));
}

TEST_F(FolderTrees, AnEmptyFolderStaysCollapsedWithItsExpandMark)
{
    openOutputChooser();
    const int chooser = outputChooser();
    const int empty = itemLabelled(chooser, CREATE2_TREE, "empty");
    ui::testing::expandTreeItem(chooser, CREATE2_TREE, empty, true);
    processEvents();
    // With nothing to show, the item goes back to collapsed and keeps its placeholder, so the
    // folder can be tried again. The file tree follows it all the same and names "c:\empty\" with
    // no files.
    EXPECT_TRUE(ui::isTreeItemCollapsed(chooser, CREATE2_TREE, empty));
    EXPECT_EQ(ui::treeChildren(chooser, CREATE2_TREE, empty).size(), 1u);
    EXPECT_THAT(treeLabels(panelWYD, WYD_TREE22), ElementsAre("c:\\empty\\"));
}

TEST_F(FolderTrees, TheFolderItemMarksAndUnmarksEveryFile)
{
    file("Urs0003.q10");
    openOutputChooser();
    // Three items: the folder line, "Urs0001.q10" and the "Urs0003.q10" just added.
    ASSERT_EQ(ui::treeItemCount(panelWYD, WYD_TREE22), 3);
    // Item 0 is the folder line. Clicking its mark passes the new state to all files below it, and
    // the loop, which starts at 0, checks that the line itself is marked too.
    ui::testing::clickTreeMark(panelWYD, WYD_TREE22, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ui::isTreeItemMarked(panelWYD, WYD_TREE22, i)) << i;
    ui::testing::clickTreeMark(panelWYD, WYD_TREE22, 0);
    EXPECT_TRUE(ui::markedTreeItems(panelWYD, WYD_TREE22).empty());
    // A file's own mark marks only it.
    ui::testing::clickTreeMark(panelWYD, WYD_TREE22, 2);
    // Item 2 is "Urs0003.q10". Marking a file must not mark the folder line, or the marked set
    // would hold 0 as well.
    EXPECT_THAT(ui::markedTreeItems(panelWYD, WYD_TREE22), ElementsAre(2));
}

TEST_F(FolderTrees, DriveDListsTheFileSystemRoot)
{
    openReception();
    ui::testing::toolbarPress(toolbar3, "Диск D:");
    EXPECT_EQ(activeDisk, 1);
    EXPECT_EQ(ui::treeCellText(receptionChooser(), CREATE2_TREE, 0, 0), "d:\\");
    EXPECT_EQ(ui::treeCellText(panelPRM, PRM_TREE22, 0, 0), "d:\\");
    // A result of 1 or more means the label was found below the root item 0. "tmp" is used because
    // it exists at the root of a usual Unix file system.
    EXPECT_GE(itemLabelled(receptionChooser(), CREATE2_TREE, "tmp"), 1);
    ui::testing::toolbarPress(toolbar3, "Диск С:");
    EXPECT_EQ(ui::treeCellText(receptionChooser(), CREATE2_TREE, 0, 0), "c:\\");
}

TEST_F(FolderTrees, TheReceptionChooserChoosesTheDestinationFolder)
{
    openReception();
    const int chooser = receptionChooser();
    EXPECT_TRUE(ui::isPanelVisible(chooser));
    // Folders and received frames of both frequencies are sorted into one list; output frames and
    // sources are left out.
    EXPECT_THAT(childLabels(chooser, CREATE2_TREE, 0),
                ElementsAre("empty", "mbk0000.ik8", "mbk0001.ik15", "sub"));
    EXPECT_THAT(treeLabels(panelPRM, PRM_TREE22),
                ElementsAre("c:\\", "mbk0000.ik8", "mbk0001.ik15"));

    // The frequency choice narrows the file tree at once: index 0 keeps "ik8", index 1 keeps
    // "ik15". Before a choice is made, both are listed.
    ui::testing::chooseIndex(panelPRM, PRM_FREG, 0);
    EXPECT_THAT(treeLabels(panelPRM, PRM_TREE22), ElementsAre("c:\\", "mbk0000.ik8"));
    ui::testing::chooseIndex(panelPRM, PRM_FREG, 1);
    EXPECT_THAT(treeLabels(panelPRM, PRM_TREE22), ElementsAre("c:\\", "mbk0001.ik15"));

    const int sub = itemLabelled(chooser, CREATE2_TREE, "sub");
    ui::testing::selectTreeItem(chooser, CREATE2_TREE, sub);
    EXPECT_THAT(treeLabels(panelPRM, PRM_TREE22), ElementsAre("c:\\sub\\"));
    // A frame file chosen stands for its folder.
    const int frame = itemLabelled(chooser, CREATE2_TREE, "mbk0000.ik8");
    // After a selection in the chooser the destination tree holds the folder line alone. "c:\"
    // still contains "mbk0001.ik15", which matches the chosen frequency, yet no file is expected
    // under it.
    ui::testing::selectTreeItem(chooser, CREATE2_TREE, frame);
    EXPECT_THAT(treeLabels(panelPRM, PRM_TREE22), ElementsAre("c:\\"));
}

TEST_F(FolderTrees, NewFolderIsCreatedAndBecomesTheDestination)
{
    openReception();
    const int chooser = receptionChooser();
    const int sub = itemLabelled(chooser, CREATE2_TREE, "sub");
    // Opening "sub" makes it the current folder, which the new-folder panel then offers as the
    // start of the path.
    ui::testing::expandTreeItem(chooser, CREATE2_TREE, sub, true);
    ASSERT_EQ(ui::testing::toolbarPress(toolbar3, "Создать новую папку"), 0);
    EXPECT_TRUE(ui::isPanelVisible(panelNF));
    EXPECT_EQ(ui::getText(panelNF, NF_TEXTBOX2), "c:\\sub\\");

    // The path is typed without a closing backslash; the destination tree shows it with one.
    ui::setText(panelNF, NF_TEXTBOX2, "c:\\sub\\frames");
    ui::testing::press(panelNF, NF_CL2);
    EXPECT_TRUE(std::filesystem::is_directory(home / "sub" / "frames"));
    EXPECT_FALSE(ui::isPanelVisible(panelNF));
    EXPECT_EQ(ui::getText(panelNF, NF_TEXTBOX2), "");
    EXPECT_THAT(treeLabels(panelPRM, PRM_TREE22), ElementsAre("c:\\sub\\frames\\"));
    // The item number found earlier may no longer hold once the tree has been refilled with the
    // new folder, so it is looked up again.
    const int subNow = itemLabelled(chooser, CREATE2_TREE, "sub");
    EXPECT_THAT(childLabels(chooser, CREATE2_TREE, subNow), ElementsAre("frames", "mbk0005.ik8"));
    EXPECT_EQ(lastStatus, 0);
}

// One refused path with the message expected for it. The name serves as the test's suffix and as
// its printed form.
struct BadNameCase {
    const char *name;
    std::string text;
    std::string popup;
    // GoogleTest finds this function by argument-dependent lookup and prints the short name, not
    // the raw bytes of the structure.
    friend void PrintTo(const BadNameCase &c, std::ostream *os) { *os << c.name; }
};

// Adding WithParamInterface to the existing fixture gives each case the same folder set-up in a
// fresh program start.
class NewFolderRefused : public FolderTrees, public ::testing::WithParamInterface<BadNameCase> {};

TEST_P(NewFolderRefused, ShowsTheMessageAndCreatesNothing)
{
    openReception();
    ui::testing::toolbarPress(toolbar3, "Создать новую папку");
    ui::setText(panelNF, NF_TEXTBOX2, GetParam().text);
    // Counts the entries directly under home just before the press, so whatever the start-up
    // created cancels out. The iterator does not descend, so a change inside a sub-folder would go
    // unnoticed.
    const auto before = std::distance(std::filesystem::directory_iterator(home),
                                      std::filesystem::directory_iterator());
    // The reply is queued before the button is pressed, because the message box appears during the
    // press.
    answer(1);
    ui::testing::press(panelNF, NF_CL2);
    EXPECT_THAT(popupSummaries(),
                ElementsAre("Управляющая панель инструмента КРЮ | " + GetParam().popup));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home),
                            std::filesystem::directory_iterator()),
              before);
    // After a refusal the panel stays open with the destination unchanged, so the text can be
    // corrected.
    EXPECT_TRUE(ui::isPanelVisible(panelNF));
    EXPECT_THAT(treeLabels(panelPRM, PRM_TREE22).front(), "c:\\");
}

// The last argument builds each test's suffix from the case name, so names must be unique and hold
// only letters, digits and underscores. The long path has 3 + 300 = 303 characters, over the limit
// of 259; a leading space or line break is refused even though a usable path follows it.
INSTANTIATE_TEST_SUITE_P(
    Texts, NewFolderRefused,
    ::testing::Values(BadNameCase{"LeadingSpace", " c:\\new", "Введите имя проекта."},
                      BadNameCase{"LeadingLineBreak", "\nc:\\new", "Введите имя проекта."},
                      BadNameCase{"Empty", "", "Введите имя проекта."},
                      BadNameCase{"TooLong", "c:\\" + std::string(300, 'x'),
                                  "Путь новой папки длиннее 259 символов."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FolderTrees, AfterTheEleventhSavedFrameTheNewestStayInView)
{
    // Forty frames plus the folder line give 41 items, numbered 0 to 40.
    for (int i = 0; i < 40; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frames/mbk%04d.ik15", i);
        file(name);
    }
    openReception();
    ui::setText(panelNF, NF_TEXTBOX2, "");
    // The tree is reduced by hand to one folder line, and the refresh takes the folder from there.
    // The count of 41 proves it: "c:\" holds just two received frames.
    ui::clearTree(panelPRM, PRM_TREE22);
    ui::insertTreeItem(panelPRM, PRM_TREE22, ui::TreeRelation::Child, -1, ui::TreePosition::Last,
                       "c:\\frames\\", "", 0);
    RefreshReceptionFiles();
    processEvents();
    ASSERT_EQ(ui::treeItemCount(panelPRM, PRM_TREE22), 41);
    // Scrolled to item 30 at the top, as far as the tree scrolls: the newest are in view.
    const int first = ui::getAttrInt(panelPRM, PRM_TREE22, ui::Attr::FirstVisibleLine);
    // With item 30 at the top, items 30 to 40 fill eleven lines. A taller tree stops scrolling
    // sooner, so the test accepts 1 to 30 instead of an exact line.
    EXPECT_GT(first, 0);
    EXPECT_LE(first, 30);
}

// The file trees' columns hold their texts whole: every file name, size and date; a long
// folder path may be elided in its middle and is whole in its tooltip.
TEST_F(FolderTrees, FileTreeColumnsShowTheirTextsWhole)
{
    const std::string deep = "a_rather_long_folder_name/and_another_long_one/frames_of_the_day";
    file(deep + "/Urs0003.q10");
    openOutputChooser();
    processEvents();
    for (int column = 0; column < 3; ++column)
        EXPECT_TRUE(ui::testing::treeCellShownWhole(panelWYD, WYD_TREE22, 1, column)) << column;
    // The typed path mixes "c:\" with forward slashes and has no closing separator. It is expected
    // back with backslashes throughout and one at the end.
    ASSERT_EQ(ui::testing::operate(outputChooser(), CREATE2_PATH, "c:\\" + deep), 0);
    processEvents();
    const std::string folder = ui::treeCellText(panelWYD, WYD_TREE22, 0, 0);
    EXPECT_EQ(folder, "c:\\a_rather_long_folder_name\\and_another_long_one\\frames_of_the_day\\");
    // A long folder line must not push the file names out of view, so the first file's name is
    // checked again under it.
    EXPECT_TRUE(ui::testing::treeCellShownWhole(panelWYD, WYD_TREE22, 1, 0));
    EXPECT_EQ(ui::testing::treeCellToolTip(panelWYD, WYD_TREE22, 0, 0), folder);
}

// Each chooser opens where it was left, for the session; the operator may type or paste a
// folder (operator form or the file system's); a folder that is not there is told and
// changes nothing.
TEST_F(FolderTrees, ChoosersOpenInTheLastFolderAndTakeATypedOne)
{
    openOutputChooser();
    const int chooser = outputChooser();
    ui::testing::expandTreeItem(chooser, CREATE2_TREE, itemLabelled(chooser, CREATE2_TREE, "sub"),
                                true);
    processEvents();
    ui::testing::press(chooser, CREATE2_CLOSE);
    // Reopening must restore three things together: the file list, the path field and the open
    // state of the folder in the tree.
    openOutputChooser();
    processEvents();
    EXPECT_THAT(treeLabels(panelWYD, WYD_TREE22), ElementsAre("c:\\sub\\", "Urs0002.q10"));
    EXPECT_EQ(ui::getText(chooser, CREATE2_PATH), "c:\\sub\\");
    EXPECT_FALSE(
        ui::isTreeItemCollapsed(chooser, CREATE2_TREE, itemLabelled(chooser, CREATE2_TREE, "sub")));

    ui::testing::operate(chooser, CREATE2_PATH, "c:\\");
    EXPECT_THAT(treeLabels(panelWYD, WYD_TREE22), ElementsAre("c:\\", "Urs0001.q10"));
    // A path in the file system's own form that lies under home is turned back into "c:\" form, so
    // the tree shows the same text for both ways of typing.
    ui::testing::operate(chooser, CREATE2_PATH, (home / "sub").string());
    EXPECT_THAT(treeLabels(panelWYD, WYD_TREE22), ElementsAre("c:\\sub\\", "Urs0002.q10"));
    EXPECT_TRUE(popups().empty());

    answer(1);
    ui::testing::operate(chooser, CREATE2_PATH, "c:\\no_such_folder");
    ASSERT_EQ(popups().size(), 1u);
    // rfind with position 0 tests for a prefix, so the rest of the message may change freely.
    EXPECT_EQ(popups().back().text.rfind("Папка не найдена: c:\\no_such_folder", 0), 0u);
    EXPECT_THAT(treeLabels(panelWYD, WYD_TREE22), ElementsAre("c:\\sub\\", "Urs0002.q10"));
    // The field returns to the last valid folder; the refused text does not stay in it.
    EXPECT_EQ(ui::getText(chooser, CREATE2_PATH), "c:\\sub\\");

    // The reception chooser keeps a folder of its own.
    openReception();
    EXPECT_EQ(ui::treeCellText(panelPRM, PRM_TREE22, 0, 0), "c:\\");
}

// Each chooser's folder is kept for the next run, in the configuration folder (the test's
// own); a chooser of a new run, whose field is still empty, opens in the kept folder.
TEST_F(FolderTrees, ChoosersKeepTheirFoldersForTheNextRun)
{
    // Stands for an earlier run. It must come before the chooser is first opened, since the kept
    // value is used while the path field is empty.
    platform::keepValue("folders/output", "c:\\sub\\");
    openOutputChooser();
    processEvents();
    EXPECT_THAT(treeLabels(panelWYD, WYD_TREE22), ElementsAre("c:\\sub\\", "Urs0002.q10"));
    EXPECT_EQ(ui::getText(outputChooser(), CREATE2_PATH), "c:\\sub\\");

    ui::testing::operate(outputChooser(), CREATE2_PATH, "c:\\");
    // The folder is stored as soon as it changes, without waiting for the chooser or the program
    // to close. The two choosers use separate keys.
    EXPECT_EQ(platform::keptValue("folders/output"), "c:\\");
    openReception();
    ui::testing::selectTreeItem(receptionChooser(), CREATE2_TREE,
                                itemLabelled(receptionChooser(), CREATE2_TREE, "sub"));
    EXPECT_EQ(platform::keptValue("folders/reception"), "c:\\sub\\");
    EXPECT_TRUE(std::filesystem::exists(configHome / "kru-panel" / "kru-panel.conf"));
}

// The drive buttons say what their roots stand for; every toolbar control names itself.
TEST_F(FolderTrees, DriveButtonsTellTheirRootsAndToolbarControlsTheirNames)
{
    int panel = 0, control = 0;
    // The tooltip belongs to the control behind the toolbar item, so its panel and control ids are
    // fetched first. The drive C text is compared up to the "/" because the home path after it
    // differs between machines.
    ASSERT_EQ(ui::toolbarItemPanelCtrl(toolbar3, "Диск С:", &panel, &control), 0);
    // The resources were made before the fixture moved the home folder.
    EXPECT_EQ(ui::getAttrText(panel, control, ui::Attr::ToolTip)
                  .rfind("Диск С: — c:\\ — домашняя папка /", 0),
              0u);
    ASSERT_EQ(ui::toolbarItemPanelCtrl(toolbar3, "Диск D:", &panel, &control), 0);
    // Here the whole text can be compared, as the root is "/" on any machine.
    EXPECT_EQ(ui::getAttrText(panel, control, ui::Attr::ToolTip),
              "Диск D: — d:\\ — корень файловой системы /");
    // These controls stand outside the toolbar look-up, so the table takes their panel and control
    // ids from the program's own placement records.
    const struct {
        PlacedControl placed;
        const char *name;
    } copies[] = {{createModeRing, "Режим"},
                  {createTypeRing, "Тип"},
                  {prmFirstFrame, "Номер первого кадра"},
                  {prmFrameCount, "Количество читаемых кадров"}};
    for (const auto &c : copies)
        EXPECT_EQ(ui::getAttrText(c.placed.panel, c.placed.control, ui::Attr::ToolTip), c.name);
    ASSERT_EQ(ui::toolbarItemPanelCtrl(toolbar9, "Выбор папки и файлов", &panel, &control), 0);
    EXPECT_EQ(ui::getAttrText(panel, control, ui::Attr::ToolTip), "Выбор папки и файлов");
}

} // namespace
} // namespace kru::testing

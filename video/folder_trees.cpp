#include "video/folder_trees.h"

#include <cstdio>
#include <functional>

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/panels.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "video/chooser_folders.h"
#include "video/frame_names.h"
#include "video/video_state.h"

int activeDisk = 0;
// Decides which file tree createFiles() names, so a fill, an expand or a refresh of the
// preparation panel works on the source list CREATE_TREE22 or the output list CREATE_TREE23. Set
// it before calling them.
int createActiveTree = CREATE_TREE22;
int lastFolderItem = 0;
int collapseItem = 0;
int folderCount = 0;
// Entry i of both vectors describes the same folder: "work" beside "c:\work". startListing empties
// them and listInto appends to them in step.
std::vector<std::string> folderNames, folderTags;

namespace {

// A tree is addressed by its panel handle and control number; panel 0 stands for no tree. The
// functions below build the pair at the moment of the call, so it follows the current panel
// variables and createActiveTree.
struct TreeRef {
    int panel;
    int control;
};

TreeRef outputChooser()
{
    return {panelCREATE2[0], CREATE2_TREE};
}
TreeRef receptionChooser()
{
    return {panelCREATE2[1], CREATE2_TREE};
}
TreeRef outputFiles()
{
    return {panelWYD, WYD_TREE22};
}
TreeRef receptionFiles()
{
    return {panelPRM, PRM_TREE22};
}
TreeRef createFolders()
{
    return {panelCREATE, CREATE_TREE};
}
TreeRef createFiles()
{
    return {panelCREATE, createActiveTree};
}

// The tree whose folder is collapsed after the current event.
TreeRef collapseTree{0, 0};
// Set while a tree is being rebuilt: the toolkit's own events of that work are not the
// operator's.
bool rebuilding = false;

// Mutes the tree callbacks for its lifetime. outer is initialised before the constructor body sets
// the flag, so it is true just for the first guard alive; a guard nested inside finds the flag set
// and leaves it set when it goes, and the outermost one clears it.
struct Rebuild {
    bool outer = !rebuilding;
    Rebuild() { rebuilding = true; }
    ~Rebuild()
    {
        if (outer)
            rebuilding = false;
    }
};

std::string diskRoot()
{
    return activeDisk == 1 ? "d:\\" : "c:\\";
}

int pathFieldOf(int chooserPanel)
{
    return chooserPanel == panelCREATE ? CREATE_PATH : CREATE2_PATH;
}

Chooser kindOf(TreeRef chooser)
{
    if (chooser.panel == panelCREATE)
        return Chooser::Create;
    return chooser.panel == panelCREATE2[1] ? Chooser::Reception : Chooser::Output;
}

// A chooser's folder field shows the folder its file tree lists; the folder is also kept for
// the next runs, so that the chooser opens there again.
void rememberFolder(TreeRef chooser, const std::string &folder)
{
    if (chooser.panel <= 0)
        return;
    ui::setText(chooser.panel, pathFieldOf(chooser.panel), folder);
    keepChooserFolder(kindOf(chooser), folder);
}

// The folder of this session, else the one kept from the last run.
std::string rememberedFolder(TreeRef chooser)
{
    const std::string shown = ui::getText(chooser.panel, pathFieldOf(chooser.panel));
    return shown.empty() ? lastChooserFolder(kindOf(chooser)) : shown;
}

// The folder an item stands for: the labels from the top item down, joined by "\" (the top
// item's label already ends with one), ending with "\".
std::string folderOfItem(TreeRef t, int item)
{
    std::vector<std::string> labels;
    for (int i = item; i >= 0; i = ui::treeParent(t.panel, t.control, i))
        labels.insert(labels.begin(), ui::treeCellText(t.panel, t.control, i, 0));
    std::string path;
    for (const std::string &label : labels) {
        if (!path.empty() && path.back() != '\\')
            path += '\\';
        path += label;
    }
    return folderWithSeparator(path);
}

void addChild(TreeRef t, int parent, const std::string &label, const std::string &tag)
{
    ui::insertTreeItem(t.panel, t.control, ui::TreeRelation::Child, parent, ui::TreePosition::Last,
                       label, tag, 0);
}

// Leaves the tree with item 0 alone, labelled and tagged with the folder. Later steps read the
// folder back from that label, so it has to be a full path and not just a name.
void resetTree(TreeRef t, const std::string &top)
{
    ui::clearTree(t.panel, t.control);
    ui::insertTreeItem(t.panel, t.control, ui::TreeRelation::Child, -1, ui::TreePosition::Last, top,
                       top, 0);
}

void addFile(TreeRef t, const std::string &folder, const std::string &name)
{
    // File trees hold only item 0 and its files: a new last child is the last item.
    const std::string full = folder + name;
    addChild(t, 0, name, full);
    SetFileColumns(t.panel, t.control, full, ui::treeItemCount(t.panel, t.control) - 1);
    ui::setTreeItemCollapsed(t.panel, t.control, 0, false); // the files in view
}

void deleteChildren(TreeRef t, int item)
{
    const std::vector<int> children = ui::treeChildren(t.panel, t.control, item);
    // From last to first, so that the item numbers still waiting in the list stay good when a
    // deletion moves up the items behind it.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        ui::deleteTreeItem(t.panel, t.control, *it);
}

// What one listing puts where.
struct Listing {
    TreeRef chooser; // folders and the chooser's files, under parent
    int parent;
    // An entry of unreadable kind counts as a folder when this is set; otherwise it goes through
    // the name tests like a file.
    bool unreadableIsFolder;
    std::function<bool(const std::string &)> chooserFile;
    TreeRef fileTree; // panel 0: none
    std::function<bool(const std::string &)> treeFile;
};

// Lists folder (ending with "\") as the listing says; returns the folders and chooser files
// it added. The folders are recorded for their placeholders.
int listInto(const std::string &folder, const Listing &l)
{
    int added = 0;
    for (const files::FolderEntry &entry : files::listFolder(folder)) {
        const std::string full = folder + entry.name;
        const bool isFolder = entry.kind == files::EntryKind::Directory ||
                              (entry.kind == files::EntryKind::Unreadable && l.unreadableIsFolder);
        if (isFolder) {
            // The tag is the full path without a closing "\", which is what addPlaceholders
            // searches for.
            addChild(l.chooser, l.parent, entry.name, full);
            folderNames.push_back(entry.name);
            folderTags.push_back(full);
            folderCount = static_cast<int>(folderNames.size());
            ++added;
            continue;
        }
        // This test and the next are independent, so a file may enter both trees or one. On the
        // output side with sub-mode 1, "Urs0001.q10" goes to the chooser and the file tree,
        // "Uru0001.q10" to the chooser alone.
        if (l.chooserFile && l.chooserFile(entry.name)) {
            addChild(l.chooser, l.parent, entry.name, full);
            ++added;
        }
        if (l.fileTree.panel > 0 && l.treeFile && l.treeFile(entry.name))
            addFile(l.fileTree, folder, entry.name);
    }
    return added;
}

// Has to run before listInto: otherwise addPlaceholders would give the folders of the previous
// listing a second placeholder.
void startListing()
{
    folderCount = 0;
    folderNames.clear();
    folderTags.clear();
}

// Every folder not opened yet carries one child, so that it shows an expand mark.
void addPlaceholders(TreeRef t)
{
    for (size_t i = 0; i < folderTags.size(); ++i) {
        // A placeholder's tag is its folder's tag plus "\", so a search for "c:\work" finds the
        // folder and not its child "c:\work\".
        const int item = ui::findTreeItemByTag(t.panel, t.control, folderTags[i]);
        if (item < 0)
            continue;
        ui::insertTreeItem(t.panel, t.control, ui::TreeRelation::Child, item,
                           ui::TreePosition::First, folderNames[i], folderTags[i] + "\\", 0);
        // Left closed, so that the folder's real contents are read when it is opened.
        ui::setTreeItemCollapsed(t.panel, t.control, item, true);
    }
}

// The files of folder that pass test, into the file tree below its folder item.
void relistFiles(TreeRef t, const std::function<bool(const std::string &)> &test)
{
    if (ui::treeItemCount(t.panel, t.control) < 1)
        return;
    Rebuild guard;
    const std::string folder = folderWithSeparator(ui::treeCellText(t.panel, t.control, 0, 0));
    deleteChildren(t, 0);
    for (const files::FolderEntry &entry : files::listFolder(folder))
        if (entry.kind == files::EntryKind::File && test(entry.name))
            addFile(t, folder, entry.name);
}

// Empties both trees, lists the root of activeDisk into them and stores that root as the chooser's
// folder. The guard ends with the function, so openChooserAt can send its expands straight
// afterwards.
void fillFromRoot(TreeRef chooser, TreeRef fileTree,
                  const std::function<bool(const std::string &)> &chooserFile,
                  const std::function<bool(const std::string &)> &treeFile)
{
    Rebuild guard;
    const std::string root = diskRoot();
    resetTree(chooser, root);
    resetTree(fileTree, root);
    startListing();
    listInto(root, {chooser, 0, true, chooserFile, fileTree, treeFile});
    addPlaceholders(chooser);
    ui::setTreeItemCollapsed(chooser.panel, chooser.control, 0, false);
    rememberFolder(chooser, root);
}

void expandFolder(TreeRef chooser, TreeRef fileTree, const std::string &path, int item,
                  bool unreadableIsFolder,
                  const std::function<bool(const std::string &)> &chooserFile,
                  const std::function<bool(const std::string &)> &treeFile)
{
    if (ui::treeChildren(chooser.panel, chooser.control, item).empty())
        return;
    Rebuild guard;
    deleteChildren(chooser, item);
    startListing();
    const std::string folder = path.empty() ? path : path.substr(0, path.size() - 1);
    resetTree(fileTree, folder);
    rememberFolder(chooser, folderWithSeparator(folder));
    const int found =
        listInto(folder, {chooser, item, unreadableIsFolder, chooserFile, fileTree, treeFile});
    ui::setTreeItemCollapsed(chooser.panel, chooser.control, item, false);
    addPlaceholders(chooser);
    if (found == 0) {
        const std::string tag = ui::treeItemTag(chooser.panel, chooser.control, item);
        ui::insertTreeItem(
            chooser.panel, chooser.control, ui::TreeRelation::Child, item, ui::TreePosition::First,
            ui::treeCellText(chooser.panel, chooser.control, item, 0), tag + "\\", 0);
        collapseItem = item;
        collapseTree = chooser;
        ui::postDeferred(CollapseEmptyFolder, nullptr);
    }
}

// A sub-mode outside 1 to 3 becomes -1, which no name passes. Handing on a 0 would instead mean
// any of the three kinds.
bool outputOfSubMode(const std::string &name)
{
    return isOutputFrameName(name, outputSubMode >= 1 && outputSubMode <= 3 ? outputSubMode : -1);
}

bool outputOfAnyKind(const std::string &name)
{
    return isOutputFrameName(name, 0);
}

// Asks the frequency control for each name, so a relist follows the operator's current setting
// without a stored copy.
bool receptionOfFrequency(const std::string &name)
{
    return isReceivedFrameOfFrequency(name, ui::getInt(panelPRM, PRM_FREG));
}

bool sourceOfCreateMode(const std::string &name)
{
    return isSourceFrameName(name, createMode);
}

bool outputOfCreateMode(const std::string &name)
{
    return isOutputFrameName(name, createMode);
}

void hideChoosers()
{
    ui::hidePanel(panelCREATE2[0]);
    ui::hidePanel(panelCREATE2[1]);
}

// The reception file tree's only item: the destination folder.
void setDestination(const std::string &folder)
{
    Rebuild guard;
    resetTree(receptionFiles(), folderWithSeparator(folder));
    rememberFolder(receptionChooser(), folderWithSeparator(folder));
}

// The parts of a folder below its drive root ("c:\a\b\" -> "a", "b").
std::vector<std::string> partsBelowRoot(const std::string &folder)
{
    std::vector<std::string> parts;
    std::string part;
    // Index 3 is the first character after "c:\". Empty parts are dropped, so a doubled separator
    // as in "c:\a\\b\" still gives "a" and "b".
    for (size_t i = 3; i < folder.size(); ++i) {
        if (folder[i] == '\\') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += folder[i];
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

// Fills the chooser from the root of the folder's drive and opens the folders down to it, as
// the operator's expands would; a part that is no longer there ends the walk above it.
void openChooserAt(TreeRef chooser, const std::string &folder)
{
    // Set before the fill, which takes its root from it. Anything that does not start with the
    // second drive's letter counts as the first drive.
    activeDisk = folder.starts_with("d:") || folder.starts_with("D:") ? 1 : 0;
    if (chooser.panel == panelCREATE)
        FillCreateTrees();
    else if (chooser.panel == panelCREATE2[1])
        FillReceptionTrees();
    else
        FillOutputTrees();
    int item = 0;
    for (const std::string &part : partsBelowRoot(folder)) {
        int next = -1;
        // A match must have children: listed folders have at least a placeholder, while files and
        // placeholders have none. A placeholder repeats its folder's name, so for "c:\a\a" the
        // label alone would not tell them apart.
        for (int child : ui::treeChildren(chooser.panel, chooser.control, item))
            if (ui::treeCellText(chooser.panel, chooser.control, child, 0) == part &&
                !ui::treeChildren(chooser.panel, chooser.control, child).empty())
                next = child;
        if (next < 0)
            break;
        item = next;
        // Called directly, this lists the folder into both trees, and the next round searches the
        // children it adds. It works because the fill's guard is gone; with rebuilding set the
        // callback would return at once and the walk would stop here.
        CollbakTreeNP333(chooser.panel, chooser.control, EVENT_EXPAND, nullptr, 0, item);
    }
    ui::setActiveTreeItem(chooser.panel, chooser.control, item);
}

std::string typedFolder(std::string text);

// Where a chooser opens: its last folder, else the root of the current drive.
void openChooser(TreeRef chooser)
{
    // Checked again, because the folder may be gone by now or the field half edited.
    const std::string last = typedFolder(rememberedFolder(chooser));
    openChooserAt(chooser, last.empty() ? diskRoot() : last);
}

// A folder the operator typed or pasted, in the operator's form ("c:\...", "d:\...") or
// the file system's ("/..."), ending with "\"; empty when it names no folder.
std::string typedFolder(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    while (!text.empty() && text.front() == ' ')
        text.erase(text.begin());
    if (text.starts_with("/"))
        text = files::operatorPath(text);
    const bool drive = text.size() >= 2 && text[1] == ':' &&
                       (text[0] == 'c' || text[0] == 'C' || text[0] == 'd' || text[0] == 'D');
    if (!drive)
        return {};
    text[0] = static_cast<char>(text[0] == 'C' || text[0] == 'c' ? 'c' : 'd');
    for (char &c : text)
        if (c == '/')
            c = '\\';
    if (text.size() == 2)
        text += '\\';
    const std::string folder = folderWithSeparator(text);
    return files::entryOf(folder).kind == files::EntryKind::Directory ? folder : std::string();
}

} // namespace

std::string folderWithSeparator(std::string folder)
{
    if (folder.empty() || folder.back() != '\\')
        folder += '\\';
    return folder;
}

void SetFileColumns(int panel, int tree, const std::string &fullPath, int item)
{
    const files::FolderEntry entry = files::entryOf(fullPath);
    char size[32], stamp[64];
    std::snprintf(size, sizeof size, "%llu", static_cast<unsigned long long>(entry.size));
    const files::FileStamp &s = entry.stamp;
    // CREATE's trees stand three abreast and cannot widen: there the short date fits.
    if (panel == panelCREATE)
        std::snprintf(stamp, sizeof stamp, "%02d.%02d.%02d", s.day, s.month, s.year % 100);
    else
        std::snprintf(stamp, sizeof stamp, "%02d.%02d.%04d  %02d:%02d:%02d", s.day, s.month, s.year,
                      s.hour, s.minute, s.second);
    ui::setTreeCellText(panel, tree, item, 1, size);
    ui::setTreeCellText(panel, tree, item, 2, stamp);
}

// The chooser shows output frames of any kind, the file tree those of the current sub-mode.
void FillOutputTrees()
{
    fillFromRoot(outputChooser(), outputFiles(), outputOfAnyKind, outputOfSubMode);
}

// At the root both trees take either frequency; opening a folder narrows the file tree to the one
// set in PRM_FREG.
void FillReceptionTrees()
{
    fillFromRoot(receptionChooser(), receptionFiles(), isReceivedFrameName, isReceivedFrameName);
}

namespace {

// CREATE's other file tree follows the folder the active one lists, so that neither shows
// the files of a folder no longer chosen.
void followInOtherCreateTree()
{
    const TreeRef active = createFiles();
    if (ui::treeItemCount(active.panel, active.control) < 1)
        return;
    const bool outputs = createActiveTree == CREATE_TREE23;
    const TreeRef other{panelCREATE, outputs ? CREATE_TREE22 : CREATE_TREE23};
    Rebuild guard;
    resetTree(other, ui::treeCellText(active.panel, active.control, 0, 0));
    relistFiles(other, outputs ? std::function<bool(const std::string &)>(sourceOfCreateMode)
                               : outputOfCreateMode);
}

} // namespace

void FillCreateTrees()
{
    fillFromRoot(
        createFolders(), createFiles(),
        [](const std::string &name) { return isSourceFrameName(name, 0); }, sourceOfCreateMode);
    followInOtherCreateTree();
}

void ExpandOutputFolder(const std::string &path, int item)
{
    expandFolder(outputChooser(), outputFiles(), path, item, false, outputOfAnyKind,
                 outputOfSubMode);
}

void ExpandReceptionFolder(const std::string &path, int item)
{
    expandFolder(receptionChooser(), receptionFiles(), path, item, true, isReceivedFrameNameDotted,
                 receptionOfFrequency);
}

void ExpandCreateFolder(const std::string &path, int item)
{
    const bool outputs = createActiveTree == CREATE_TREE23;
    expandFolder(
        createFolders(), createFiles(), path, item, false,
        outputs ? std::function<bool(const std::string &)>(outputOfAnyKind)
                : [](const std::string &name) { return isSourceFrameName(name, 0); },
        outputs ? std::function<bool(const std::string &)>(outputOfCreateMode)
                : sourceOfCreateMode);
    followInOtherCreateTree();
}

// The guard hides this collapse from CollbakTreeNP333, which would otherwise take it for the
// operator closing the folder. Panel 0 means that no folder has been noted for collapse yet.
void CollapseEmptyFolder(void *)
{
    if (collapseTree.panel <= 0)
        return;
    Rebuild guard;
    ui::setTreeItemCollapsed(collapseTree.panel, collapseTree.control, collapseItem, true);
}

int CollbakTreeNP333(int panel, int control, int event, void *, int, int item)
{
    if (rebuilding)
        return 0;
    const TreeRef tree{panel, control};
    const bool reception = panel == panelCREATE2[1];
    const bool create = panel == panelCREATE;
    auto open = [&](int folderItem) {
        lastFolderItem = folderItem;
        const std::string path = folderOfItem(tree, folderItem) + "*";
        if (reception)
            ExpandReceptionFolder(path, folderItem);
        else if (create)
            ExpandCreateFolder(path, folderItem);
        else
            ExpandOutputFolder(path, folderItem);
    };
    // One click on a closed folder opens it, as its expand mark does.
    if (event == EVENT_SELECTION_CHANGE && item >= 0 &&
        item == ui::activeTreeItem(panel, control) &&
        ui::isTreeItemCollapsed(panel, control, item) &&
        !ui::treeChildren(panel, control, item).empty())
        open(item);
    if (event == EVENT_EXPAND) {
        open(item);
    } else if (event == EVENT_COLLAPSE) {
        const std::string folder = folderOfItem(tree, item);
        if (reception)
            setDestination(folder);
        else if (!create) {
            Rebuild guard;
            resetTree(outputFiles(), folder);
            rememberFolder(outputChooser(), folder);
        }
    } else if (event == EVENT_SELECTION_CHANGE && reception) {
        const int active = ui::activeTreeItem(panel, control);
        if (active < 0)
            return 0;
        lastFolderItem = item;
        // A frame file chosen in the chooser stands for the folder that holds it.
        int folderItem = active;
        std::string activePath = folderOfItem(tree, active);
        activePath.pop_back();
        if (files::entryOf(activePath).kind == files::EntryKind::File &&
            ui::treeParent(panel, control, active) >= 0)
            folderItem = ui::treeParent(panel, control, active);
        setDestination(folderOfItem(tree, folderItem));
    }
    return 0;
}

int CollbakTree22(int panel, int control, int event, void *, int, int)
{
    if (rebuilding)
        return 0;
    if (event == EVENT_LEFT_CLICK && panel == panelCREATE) {
        createActiveTree = CREATE_TREE22;
    } else if (event == EVENT_COMMIT && ui::activeTreeItem(panel, control) == 0) {
        // The folder item stands for its whole list: its own new mark is copied to the rows below
        // it, so one click marks or unmarks them together.
        const bool mark = ui::isTreeItemMarked(panel, control, 0);
        const int count = ui::treeItemCount(panel, control);
        for (int i = 0; i < count; ++i)
            ui::setTreeItemMarked(panel, control, i, mark);
    }
    return 0;
}

// From this click on, folders opened in the preparation panel list output frames into
// CREATE_TREE23, until a click in the source list or a newly opened chooser switches back.
int CollbakTree23(int, int, int event, void *, int, int)
{
    if (event == EVENT_LEFT_CLICK)
        createActiveTree = CREATE_TREE23;
    return 0;
}

namespace {

// The disk is stored first, since the fills start from diskRoot(). The preparation panel is
// refilled while its source list is the active one; otherwise it keeps its contents.
int chooseDisk(int disk)
{
    activeDisk = disk;
    if (createActiveTree == CREATE_TREE22)
        FillCreateTrees();
    if (programMode == PROGRAM_VIDEO_OUTPUT)
        FillOutputTrees();
    else if (programMode == PROGRAM_VIDEO_RECEPTION)
        FillReceptionTrees();
    return 0;
}

} // namespace

int ActiveDiskC(int, int, int event, void *, int, int)
{
    return event == EVENT_COMMIT ? chooseDisk(0) : 0;
}

int ActiveDiskD(int, int, int event, void *, int, int)
{
    return event == EVENT_COMMIT ? chooseDisk(1) : 0;
}

int OpenFolderChooser(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    if (programMode != PROGRAM_VIDEO_OUTPUT && programMode != PROGRAM_VIDEO_RECEPTION)
        return 0;
    ui::hidePanel(panelCREATE);
    hideChoosers();
    const bool output = programMode == PROGRAM_VIDEO_OUTPUT;
    ui::displayPanel(panelCREATE2[output ? 0 : 1]);
    createActiveTree = CREATE_TREE22;
    openChooser(output ? outputChooser() : receptionChooser());
    return 0;
}

void CallbackCreateFile(int, int, void *, int)
{
    ui::displayPanel(panelCREATE);
    hideChoosers();
    // Read before the chooser opens, because the fill filters the source list by createMode.
    createMode = ui::getInt(createModeRing.panel, createModeRing.control);
    createActiveTree = CREATE_TREE22;
    openChooser(createFolders());
}

int FolderPathCallback(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const std::string text = ui::getText(panel, control);
    const std::string folder = typedFolder(text);
    const TreeRef chooser = panel == panelCREATE ? createFolders() : TreeRef{panel, CREATE2_TREE};
    if (folder.empty()) {
        ui::messagePopup(PANEL_TITLE, "Папка не найдена: " + text +
                                          "\nВведите путь вида c:\\папка\\ (c:\\ — домашняя "
                                          "папка) или d:\\папка\\ (d:\\ — корень файловой "
                                          "системы).");
        // The field shows again the folder the chooser lists.
        const TreeRef files = panel == panelCREATE       ? createFiles()
                              : panel == panelCREATE2[1] ? receptionFiles()
                                                         : outputFiles();
        ui::setText(panel, control,
                    ui::treeItemCount(files.panel, files.control) > 0
                        ? folderWithSeparator(ui::treeCellText(files.panel, files.control, 0, 0))
                        : std::string());
        return 0;
    }
    if (panel == panelCREATE)
        createActiveTree = CREATE_TREE22;
    openChooserAt(chooser, folder);
    return 0;
}

void OfferFolderForOutput(const std::string &folder)
{
    rememberFolder(outputChooser(), folderWithSeparator(folder));
}

void RefreshOutputFiles()
{
    relistFiles(outputFiles(), outputOfSubMode);
}

void RefreshReceptionFileList()
{
    relistFiles(receptionFiles(), receptionOfFrequency);
}

// The tree and its test are paired in the same way as in ExpandCreateFolder.
void RefreshCreateFiles()
{
    if (createActiveTree == CREATE_TREE23)
        relistFiles(createFiles(), outputOfCreateMode);
    else
        relistFiles(createFiles(), sourceOfCreateMode);
}

void RefreshReceptionFiles()
{
    const TreeRef t = receptionFiles();
    if (ui::treeItemCount(t.panel, t.control) < 1)
        return;
    relistFiles(t, isReceivedFrameName);
    // This is the number of the last row. With the folder and 24 files it is 24, so the view
    // starts at row 14 and the newest rows 14 to 24 fit; up to 11 rows need no scrolling.
    const int beforeLast = ui::treeItemCount(t.panel, t.control) - 1;
    if (beforeLast > 10)
        ui::setAttr(t.panel, t.control, ui::Attr::FirstVisibleLine, beforeLast - 10);
}

int CreateNeuFolder(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const TreeRef t = receptionFiles();
    ui::clearText(panelNF, NF_TEXTBOX2);
    // The destination's label ends with "\", so the operator just adds the new name to it.
    ui::setText(panelNF, NF_TEXTBOX2, ui::treeCellText(t.panel, t.control, 0, 0));
    ui::displayPanel(panelNF);
    return 0;
}

int CreateNeuFolder2(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    std::string text = ui::getText(panelNF, NF_TEXTBOX2);
    // Closing line breaks go first, so a box holding nothing but line breaks counts as empty
    // below.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (text.empty() || text[0] == ' ' || text[0] == '\n' || text[0] == '\r') {
        ui::messagePopup(PANEL_TITLE, "Введите имя проекта.");
        return 0;
    }
    if (text.size() > MAX_FOLDER_PATH) {
        ui::messagePopup(PANEL_TITLE, "Путь новой папки длиннее 259 символов.");
        return 0;
    }
    lastStatus = files::createFolder(text) ? 0 : -1;
    // Lists the last opened folder anew, so that the new one appears in the chooser. This also
    // resets the destination to that older folder, which is why setDestination has to come after
    // it.
    CollbakTreeNP333(panelCREATE2[1], CREATE2_TREE, EVENT_EXPAND, nullptr, 0, lastFolderItem);
    ui::clearText(panelNF, NF_TEXTBOX2);
    ui::hidePanel(panelNF);
    setDestination(text);
    return 0;
}

#include "video/frame_creation.h"

#include "core/app_state.h"
#include "core/kru_uir.h"
#include "core/operator_messages.h"
#include "core/panels.h"
#include "framefiles/frame_file.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "video/folder_trees.h"
#include "video/video_state.h"

namespace {

// The wait notice and the busy cursor for one conversion, taken back on every path.
struct ConversionNotice {
    ConversionNotice()
    {
        ui::displayPanel(soo);
        ui::setWaitCursor(true);
    }
    ~ConversionNotice()
    {
        ui::setWaitCursor(false);
        ui::hidePanel(soo);
    }
};

std::string nameOf(const std::string &path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The output file tree after a conversion: the folder of the last converted file and its
// output frames of that file's channel.
void showConverted(const std::string &folder, const std::string &lastName)
{
    ui::clearTree(panelCREATE, CREATE_TREE23);
    ui::insertTreeItem(panelCREATE, CREATE_TREE23, ui::TreeRelation::Child, -1,
                       ui::TreePosition::Last, folder, folder, 0);
    // "rs0001.q10" gives "Urs": the list takes in older output frames of that family in the
    // folder, but not those with "Uru" or "Urf".
    const std::string family = "U" + lastName.substr(0, 2);
    for (const files::FolderEntry &entry : files::listFolder(folder)) {
        if (entry.kind != files::EntryKind::File || entry.name.find(family) == std::string::npos)
            continue;
        ui::insertTreeItem(panelCREATE, CREATE_TREE23, ui::TreeRelation::Child, 0,
                           ui::TreePosition::Last, entry.name, folder + entry.name, 0);
        // The row just added is the last one, hence the count minus 1.
        SetFileColumns(panelCREATE, CREATE_TREE23, folder + entry.name,
                       ui::treeItemCount(panelCREATE, CREATE_TREE23) - 1);
    }
    ui::setTreeItemCollapsed(panelCREATE, CREATE_TREE23, 0, false); // the new files in view
}

} // namespace

int rrrrrrrrrrrr(const std::string &path)
{
    const ConversionNotice notice;
    const framefiles::FileConversion c =
        framefiles::convertFrameFile(files::nativePath(path), files::programDirectoryNative());
    if (!c.message.empty()) {
        // The busy cursor goes before the message waits for the operator; the notice panel stays
        // until the destructor hides it.
        ui::setWaitCursor(false);
        ui::messagePopup(c.title, c.message);
    }
    return c.result;
}

int CollbakReiimSozdFILE(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    createMode = ui::getInt(panel, control);
    ui::setInt(createTypeRing.panel, createTypeRing.control, createMode);
    // createMode has to be stored by now, since the refresh filters by it.
    RefreshCreateFiles();
    return 0;
}

int CollbakCreateFile(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT || ui::treeItemCount(panelCREATE, CREATE_TREE22) < 1)
        return 0;
    const std::string folder =
        folderWithSeparator(ui::treeCellText(panelCREATE, CREATE_TREE22, 0, 0));
    lastStatus = 0;
    std::string lastConverted;
    int converted = 0;
    for (int item : ui::treeChildren(panelCREATE, CREATE_TREE22, 0)) {
        if (!ui::isTreeItemMarked(panelCREATE, CREATE_TREE22, item))
            continue;
        const std::string name = ui::treeCellText(panelCREATE, CREATE_TREE22, item, 0);
        lastStatus = rrrrrrrrrrrr(folder + name);
        if (lastStatus == 0) {
            lastConverted = name;
            ++converted;
        }
    }
    if (!lastConverted.empty()) {
        showConverted(folder, nameOf(lastConverted));
        OfferFolderForOutput(folder);
        printVideoMessage("       Создано файлов для записи в ОЗУ: " + std::to_string(converted) +
                          " (" + folder + ")");
    }
    return 0;
}

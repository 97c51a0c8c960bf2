/*
 * Runs a file choice from the shared folder and remembers the outcome, and works out directions
 * and bare names for the data panels' commands. A cancelled or empty choice returns before
 * filePath is written, so the last chosen path stays.
 */
#include "data/file_dialogs.h"

#include <cstdio>

#include "core/panels.h"
#include "datafiles/channel_data.h"
#include "platform/files.h"

char fileDirectory[261] = "";
char filePath[261] = "";

std::string chooseFile(const char *pattern, const char *title, FileDialogMode mode)
{
    std::string path;
    // Before the first choice the dialogs open where the operator's files belong.
    if (fileDirectory[0] == '\0')
        std::snprintf(fileDirectory, sizeof fileDirectory, "%s",
                      files::documentsDirectory().c_str());
    if (ui::fileSelectPopup(fileDirectory, "", pattern, title, mode, path) == FILE_CANCELLED ||
        path.empty())
        return {};
    std::snprintf(filePath, sizeof filePath, "%s", path.c_str());
    const std::size_t slash = path.find_last_of("\\/");
    if (slash != std::string::npos)
        std::snprintf(fileDirectory, sizeof fileDirectory, "%s", path.substr(0, slash + 1).c_str());
    return files::nativePath(path);
}

int directionOfMenu(int panel)
{
    return panel == panelDAN[0] ? DIR_REGISTRATION : DIR_FORMING;
}

std::string fileNameOf(const std::string &path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What the data panels' file commands share: the file dialog over the folder and path that
// every file dialog of the program shares, the wait cursor while a file or the module RAM is
// read or written, and the direction a data panel's menu stands for.
#pragma once

#include <string>

#include "platform/ui.h"

// The folder the file dialogs start in and the path chosen last, shared by every file
// dialog of the program; empty at start (the program's current directory).
extern char fileDirectory[261];
extern char filePath[261];

// The file dialog showing the files of pattern; the native path of the choice, or empty when
// the operator chose none. A choice becomes the shared path, its folder the shared folder.
std::string chooseFile(const char *pattern, const char *title, FileDialogMode mode);

// The direction of the data panel whose menu was used: registration or forming.
int directionOfMenu(int panel);

// The wait cursor for as long as it lives.
class WaitCursor {
public:
    WaitCursor() { ui::setWaitCursor(true); }
    ~WaitCursor() { ui::setWaitCursor(false); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// The file's own name, without its folders (as the message lines name a written file).
std::string fileNameOf(const std::string &path);

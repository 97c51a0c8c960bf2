// Folder choosers and file trees of the video panels: the two choosers, the output and
// reception file trees, the trees of the frame-file preparation panel, the disk buttons and
// new folders.
#pragma once

#include <string>
#include <vector>

extern int activeDisk;       // 0 "c:\", 1 "d:\"
extern int createActiveTree; // CREATE_TREE22 or CREATE_TREE23
extern int lastFolderItem;   // folder item last expanded or selected in a chooser
extern int collapseItem;     // folder item to collapse after the current event
// Folders found while listing one folder (no fixed room: as many as the folder holds).
extern int folderCount;
extern std::vector<std::string> folderNames, folderTags;

int OpenFolderChooser(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2);
int ActiveDiskC(int panel, int control, int event, void *callbackData, int eventData1,
                int eventData2);
int ActiveDiskD(int panel, int control, int event, void *callbackData, int eventData1,
                int eventData2);
int CollbakTreeNP333(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);
int CollbakTree22(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);
int CollbakTree23(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);
int CreateNeuFolder(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
// Enter in a chooser's folder field: the chooser opens at the typed or pasted folder.
int FolderPathCallback(int panel, int control, int event, void *callbackData, int eventData1,
                       int eventData2);
int CreateNeuFolder2(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);
void CallbackCreateFile(int menuBar, int menuItem, void *callbackData, int panel);

// Fills from the disk root.
void FillOutputTrees();
void FillReceptionTrees();
void FillCreateTrees();
// Lists an opened folder; path is the folder followed by "*".
void ExpandOutputFolder(const std::string &path, int item);
void ExpandReceptionFolder(const std::string &path, int item);
void ExpandCreateFolder(const std::string &path, int item);
// Deferred collapse of collapseItem.
void CollapseEmptyFolder(void *callbackData);
// Relists the reception file tree after a saved frame, keeping the newest files in view.
void RefreshReceptionFiles();
// The folder ending with "\", as the trees and the choosers keep folders.
std::string folderWithSeparator(std::string folder);
// Columns 1 (size) and 2 (date and time) of a file item.
void SetFileColumns(int panel, int tree, const std::string &fullPath, int item);
// The output chooser opens next in this folder, where frame files were just written.
void OfferFolderForOutput(const std::string &folder);
// The file list refreshes after a sub-mode change, a frequency change and a change of the
// preparation panel's mode.
void RefreshOutputFiles();
void RefreshReceptionFileList();
void RefreshCreateFiles();

// The longest path the new-folder box takes.
constexpr size_t MAX_FOLDER_PATH = 259;

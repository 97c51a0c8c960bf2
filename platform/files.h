// Paths as the operator sees them and as the file system takes them.
//
// The system keeps the operator's form: drive roots "c:\" and "d:\", backslash separators,
// folder labels ending with "\". On Windows that is the native form. Elsewhere "c:\" is the
// user's home directory and "d:\" the file-system root, and separators are converted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace files {

// Operator form -> native form. A path without a drive is converted separator for separator.
std::string nativePath(const std::string &operatorPath);
// Native form -> operator form ("c:\..." under the home directory, else "d:\...").
std::string operatorPath(const std::string &nativePath);
// What a drive root stands for, for the operator ("домашняя папка /home/op" for "c:\"):
// drive is 'c' or 'd'.
std::string driveMeaning(char drive);
// The directory of the program's own files (timing tables, help, sample frames), in operator
// form, ending with "\": the running program's directory when they sit beside it (the build
// folder), else the installed share folder (see programFilesFolder).
std::string programDirectory();
// The same directory in native form, ending with "/".
std::string programDirectoryNative();
// The lookup rule behind both, for a program in the native folder programFolder: that folder
// when it holds the timing table kru_m_1.tbl, else programFolder/../share/kru-panel/ when
// that folder exists (the program installed in <prefix>/bin), else programFolder itself.
// Native form, ending with "/".
std::string programFilesFolder(const std::string &programFolder);
// Where the file choosers of the operator's own files (configurations, data text files) open
// when no folder was used yet: the program's directory when the program runs beside its files
// (the build folder), else the home folder "c:\" — an installed program's files folder is the
// system's and read-only. Operator form, ending with "\".
std::string documentsDirectory();
// The rule behind it, for a program in the native folder programFolder: programFolder, or the
// home directory when its files are found in the installed share folder. Native form, ending
// with "/".
std::string documentsFolderFor(const std::string &programFolder);

// What a folder listing knows of one entry.
enum class EntryKind {
    File,
    Directory,
    Unreadable, // the entry's attributes could not be read
};

struct FileStamp {
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0; // local time
};

struct FolderEntry {
    std::string name;
    EntryKind kind = EntryKind::File;
    uint64_t size = 0; // bytes, files only
    FileStamp stamp;   // last change, files only
};

// The entries of a folder (operator form, with or without the trailing ""), ordered by
// name; hidden entries (names beginning with ".") are left out. A folder that cannot be
// searched lists nothing.
std::vector<FolderEntry> listFolder(const std::string &operatorFolder);
// Kind, size and stamp of one path (operator form); the name is left empty.
FolderEntry entryOf(const std::string &operatorPath);
// Creates the folder (its parent must exist); true when it was created.
bool createFolder(const std::string &operatorPath);
// Whether anything exists at the path (operator form).
bool pathExists(const std::string &operatorPath);

} // namespace files

/*
 * Translates between the operator's drive-letter paths and native ones, and answers folder and
 * file questions in the operator's form. Outside Windows, drive c: stands for the home folder and
 * any other letter for the file system root; nativePath and operatorPath are the two directions of
 * that rule. The listing, lookup, creation and existence calls first pass their argument through
 * nativePath, then ask the system. The program and documents folders are worked out from where the
 * executable lies, then turned back into operator form. Nothing is cached: the home folder is
 * looked up on each call, so a changed HOME changes what c: means.
 */
#include "platform/files.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {
namespace {

// An empty HOME counts as unset; the user database is asked next, and the root is the last resort.
std::string homeDirectory()
{
    if (const char *home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}

// The size test keeps "/" itself whole: "/home/op//" becomes "/home/op", while "/" stays "/".
std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The folder of the running executable (the current folder when it cannot be told).
std::string runningProgramFolder()
{
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path().string() : exe.parent_path().string();
}

} // namespace

// With home /home/op, "C:\data\a.txt" becomes "/home/op/data/a.txt" and "d:\tmp" becomes "/tmp". A
// path without a drive only has its backslashes turned, so a relative one stays relative.
std::string nativePath(const std::string &operatorPath)
{
#ifdef _WIN32
    return operatorPath;
#else
    std::string rest = operatorPath;
    std::string root;
    // The casts matter because isalpha and tolower are undefined for negative char values, which
    // non-ASCII bytes may have.
    if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
        const char drive = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[0])));
        root = drive == 'c' ? withoutTrailingSlash(homeDirectory()) : std::string();
        rest.erase(0, 2);
        // There is no current folder per drive: "c:data" means the same as "c:\data", and a bare
        // "c:" gives the home folder with a slash after it.
        if (rest.empty() || (rest[0] != '\\' && rest[0] != '/'))
            rest = "/" + rest;
        // When home is the root, an empty prefix avoids a doubled slash: "c:\x" gives "/x", not
        // "//x".
        if (root == "/")
            root.clear();
    }
    for (char &c : rest)
        if (c == '\\')
            c = '/';
    std::string native = root + rest;
    // After a drive letter there is at least a slash, so only an empty argument ends up empty
    // here, and it means the root.
    return native.empty() ? std::string("/") : native;
#endif
}

std::string driveMeaning(char drive)
{
#ifdef _WIN32
    return std::string("диск ") + static_cast<char>(std::toupper(drive)) + ":";
#else
    // This is the same split as in nativePath, so a change to the drive rule must be made in both.
    if (drive == 'c' || drive == 'C')
        return "домашняя папка " + withoutTrailingSlash(homeDirectory());
    return "корень файловой системы /";
#endif
}

std::string operatorPath(const std::string &nativePath)
{
#ifdef _WIN32
    return nativePath;
#else
    const std::string home = withoutTrailingSlash(homeDirectory());
    std::string drive, rest;
    // The slash after home keeps a neighbour out: with home /home/op, "/home/op2/a" is not under
    // c: and becomes "d:\home\op2\a". When home is the root, everything goes to d:.
    if (home != "/" && (nativePath == home || nativePath.starts_with(home + "/"))) {
        drive = "c:";
        rest = nativePath.substr(home.size());
    } else {
        drive = "d:";
        rest = nativePath;
    }
    // The home folder itself leaves rest empty and so becomes "c:\".
    if (rest.empty() || rest[0] != '/')
        rest = "/" + rest;
    for (char &c : rest)
        if (c == '/')
            c = '\\';
    return drive + rest;
#endif
}

// Files beside the program win, with kru_m_1.tbl as the sign of them; otherwise the installed
// folder is used if it exists, and failing that the program folder again. So /usr/bin without the
// table leads to /usr/share/kru-panel/. The result ends in a slash, which documentsFolderFor
// relies on when comparing.
std::string programFilesFolder(const std::string &programFolder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder(programFolder);
    fs::path found = folder;
    if (!fs::is_regular_file(folder / "kru_m_1.tbl", error)) {
        const fs::path installed = folder / ".." / "share" / "kru-panel";
        if (fs::is_directory(installed, error))
            found = fs::weakly_canonical(installed, error);
        // A failed weakly_canonical returns an empty path, so the program folder is put back.
        if (error)
            found = folder;
    }
    std::string dir = found.string();
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

std::string programDirectoryNative()
{
    return programFilesFolder(runningProgramFolder());
}

// Text equality tells whether programFilesFolder stayed in the program folder. If it did,
// documents go there too; if it moved to the installed folder, they go to the home folder.
std::string documentsFolderFor(const std::string &programFolder)
{
    std::string folder = withoutTrailingSlash(programFolder) + "/";
    if (programFilesFolder(programFolder) != folder)
        folder = withoutTrailingSlash(homeDirectory()) + "/";
    return folder;
}

std::string documentsDirectory()
{
    std::string dir = operatorPath(withoutTrailingSlash(documentsFolderFor(runningProgramFolder())));
    // A drive's top folder, such as "c:\" for home, already ends in a backslash even though the
    // native slash was stripped; other folders get one here.
    if (dir.back() != '\\')
        dir += '\\';
    return dir;
}

std::string programDirectory()
{
    std::string dir = operatorPath(withoutTrailingSlash(programDirectoryNative()));
    if (dir.back() != '\\')
        dir += '\\';
    return dir;
}

namespace {

// stat follows symbolic links, so a link to a folder counts as a folder and a dangling link as
// Unreadable. Anything else that is not a folder is a File. The name is left for the caller, and
// size and stamp are set only for files.
FolderEntry entryOfNative(const std::string &native)
{
    FolderEntry entry;
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0) {
        entry.kind = EntryKind::Unreadable;
        return entry;
    }
    if (S_ISDIR(st.st_mode)) {
        entry.kind = EntryKind::Directory;
        return entry;
    }
    entry.kind = EntryKind::File;
    entry.size = static_cast<uint64_t>(st.st_size);
    std::tm local{};
    const std::time_t when = st.st_mtime;
    if (::localtime_r(&when, &local)) {
        // tm_mon counts from 0 and tm_year from 1900, so 0 and 124 become month 1 of 2024. If the
        // conversion fails, the stamp keeps its default.
        entry.stamp = {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                       local.tm_hour, local.tm_min,     local.tm_sec};
    }
    return entry;
}

} // namespace

// A folder that cannot be opened gives an empty list, just as an empty folder does. Names
// beginning with a dot are left out.
std::vector<FolderEntry> listFolder(const std::string &operatorFolder)
{
    std::string native = nativePath(operatorFolder);
    if (native.empty() || native.back() != '/')
        native += '/';
    std::vector<FolderEntry> entries;
    std::error_code error;
    std::filesystem::directory_iterator it(native, error), end;
    // The error_code forms do not throw on a system error; one in mid-listing ends the loop and
    // keeps the entries read so far.
    for (; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        FolderEntry entry = entryOfNative(native + name);
        entry.name = std::move(name);
        entries.push_back(std::move(entry));
    }
    // The iterator's order is unspecified, so the names are sorted by byte value: "B" comes before
    // "a", and ASCII before Cyrillic in UTF-8.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry &a, const FolderEntry &b) { return a.name < b.name; });
    return entries;
}

// Unlike in listFolder, the entry's name is not filled in.
FolderEntry entryOf(const std::string &operatorPath)
{
    return entryOfNative(nativePath(operatorPath));
}

// Makes one level only: a missing parent or a name already taken returns false. The process umask
// narrows the 0777 permissions.
bool createFolder(const std::string &operatorPath)
{
    std::string native = nativePath(operatorPath);
    while (native.size() > 1 && native.back() == '/')
        native.pop_back();
    return ::mkdir(native.c_str(), 0777) == 0;
}

// True for a folder as well as a file. A dangling link, or a path whose parent may not be
// searched, counts as absent.
bool pathExists(const std::string &operatorPath)
{
    struct stat st {};
    return ::stat(nativePath(operatorPath).c_str(), &st) == 0;
}

} // namespace files

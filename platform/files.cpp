#include "platform/files.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace files {
namespace {

std::string homeDirectory()
{
    if (const char *home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}

std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

std::string nativePath(const std::string &operatorPath)
{
#ifdef _WIN32
    return operatorPath;
#else
    std::string rest = operatorPath;
    std::string root;
    if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
        const char drive = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[0])));
        root = drive == 'c' ? withoutTrailingSlash(homeDirectory()) : std::string();
        rest.erase(0, 2);
        if (rest.empty() || (rest[0] != '\\' && rest[0] != '/'))
            rest = "/" + rest;
        if (root == "/")
            root.clear();
    }
    for (char &c : rest)
        if (c == '\\')
            c = '/';
    std::string native = root + rest;
    return native.empty() ? std::string("/") : native;
#endif
}

std::string operatorPath(const std::string &nativePath)
{
#ifdef _WIN32
    return nativePath;
#else
    const std::string home = withoutTrailingSlash(homeDirectory());
    std::string drive, rest;
    if (home != "/" && (nativePath == home || nativePath.starts_with(home + "/"))) {
        drive = "c:";
        rest = nativePath.substr(home.size());
    } else {
        drive = "d:";
        rest = nativePath;
    }
    if (rest.empty() || rest[0] != '/')
        rest = "/" + rest;
    for (char &c : rest)
        if (c == '/')
            c = '\\';
    return drive + rest;
#endif
}

std::string programDirectoryNative()
{
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    std::string dir = error ? std::filesystem::current_path().string()
                            : exe.parent_path().string();
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

std::string programDirectory()
{
    std::string dir = operatorPath(withoutTrailingSlash(programDirectoryNative()));
    if (dir.back() != '\\')
        dir += '\\';
    return dir;
}

} // namespace files

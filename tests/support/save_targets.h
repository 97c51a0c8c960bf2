// What a save may find at its target, made in a folder of the test's own: the kinds every
// writer must refuse before writing anything and leave as they were, and those it replaces.
// The device node is made with mknod, as root (the tests run as root).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace save_targets {

namespace fs = std::filesystem;

// How a save ended.
enum class Outcome { Written, OpenRefused, OtherFailure };

inline const char *outcomeName(Outcome o)
{
    return o == Outcome::Written       ? "written"
           : o == Outcome::OpenRefused ? "open refused"
                                       : "failed";
}

struct Target {
    const char *name;
    void (*make)(const fs::path &target); // in the target's folder, which is empty
    bool replaced;                        // a save writes through it
};

inline void writeText(const fs::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readText(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void makeFifo(const fs::path &path)
{
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
}

inline void makeSocket(const fs::path &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.string().size(), sizeof address.sun_path);
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ::close(fd); // the socket's node stays in the folder
}

inline const std::vector<Target> &targets()
{
    static const std::vector<Target> all = {
        {"nothing", [](const fs::path &) {}, true},
        {"regular_file", [](const fs::path &p) { writeText(p, "previous"); }, true},
        {"fifo", makeFifo, false},
        {"device_node",
         [](const fs::path &p) {
             // The numbers of the null device: a save onto it must not become a file.
             ASSERT_EQ(::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0) << "mknod needs root";
         },
         false},
        {"socket", makeSocket, false},
        {"folder", [](const fs::path &p) { fs::create_directory(p); }, false},
        {"link_to_regular_file",
         [](const fs::path &p) {
             writeText(p.parent_path() / "linked", "previous");
             fs::permissions(p.parent_path() / "linked", fs::perms::owner_read |
                                                             fs::perms::owner_write |
                                                             fs::perms::group_read);
             fs::create_symlink("linked", p);
         },
         true},
        {"link_to_fifo",
         [](const fs::path &p) {
             makeFifo(p.parent_path() / "linked");
             fs::create_symlink("linked", p);
         },
         false},
        // A link to nothing is not followed to create a file elsewhere.
        {"dangling_link", [](const fs::path &p) { fs::create_symlink("linked", p); }, false},
    };
    return all;
}

// The kind (and for a regular file its bytes and permissions) of every entry of folder, in
// name order, links as links: what a refused save must leave as it was.
inline std::vector<std::string> folderState(const fs::path &folder)
{
    std::vector<std::string> entries;
    for (const auto &entry : fs::directory_iterator(folder)) {
        const fs::file_status s = fs::symlink_status(entry.path());
        std::string text = entry.path().filename().string() + ": ";
        switch (s.type()) {
        case fs::file_type::regular:
            text += "file " + std::to_string(static_cast<int>(s.permissions())) + " " +
                    readText(entry.path()).substr(0, 32);
            break;
        case fs::file_type::symlink:
            text += "link to " + fs::read_symlink(entry.path()).string();
            break;
        default:
            text += "kind " + std::to_string(static_cast<int>(s.type()));
        }
        entries.push_back(text);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

inline std::vector<std::string> namesIn(const fs::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Makes each kind of target called name in a fresh folder under root (after prepare has put
// what the writer reads into the folder), saves onto it with save and checks the rule: what
// may not be replaced is refused at the open and left as it was; what may is written (through
// a link: the linked file, with its permissions, the link kept); no temporary file is left.
template <typename Save>
void checkEveryTarget(const fs::path &root, const std::string &name, Save save,
                      void (*prepare)(const fs::path &folder) = nullptr)
{
    for (const Target &t : targets()) {
        SCOPED_TRACE(std::string(t.name));
        const fs::path folder = root / t.name;
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (prepare)
            prepare(folder);
        const fs::path target = folder / name;
        t.make(target);
        const std::vector<std::string> before = folderState(folder);
        std::vector<std::string> names = namesIn(folder);
        const Outcome outcome = save(target);
        if (!t.replaced) {
            EXPECT_STREQ(outcomeName(outcome), outcomeName(Outcome::OpenRefused));
            EXPECT_EQ(folderState(folder), before);
            continue;
        }
        EXPECT_STREQ(outcomeName(outcome), outcomeName(Outcome::Written));
        const bool linked = fs::is_symlink(target);
        const fs::path written = linked ? folder / "linked" : target;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(written)));
        EXPECT_NE(readText(written), "previous");
        if (linked) {
            EXPECT_EQ(fs::read_symlink(target), "linked");
            EXPECT_EQ(fs::status(written).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        }
        if (!std::count(names.begin(), names.end(), name))
            names.push_back(name);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(namesIn(folder), names) << "a temporary file left";
    }
}

} // namespace save_targets

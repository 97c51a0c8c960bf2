// A program run as a child process with pipes to its standard input and output, as the
// panel runs kru_decode: whatever that program does (fails, hangs, is ended), the panel's
// process is not touched, and ending it is how its work is cancelled.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace process {

// The native path of the program called name in the running program's own folder (where
// the build and the package put kru_decode beside kru_panel).
std::string programBeside(const std::string &name);

class Child {
public:
    Child() = default;
    ~Child(); // a child still running is killed and reaped
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    // Starts the program (a native path) with the arguments; false with the reason in error.
    bool start(const std::string &program, const std::vector<std::string> &arguments,
               std::string &error);
    // Writes all bytes to the child's input; false when it no longer reads (it ended).
    bool write(const void *bytes, std::size_t size);
    // Closes the child's input: it reads its end.
    void closeInput();
    // The next line of the child's output (without its end); false at the output's end.
    bool readLine(std::string &line);
    // Ends the child now (SIGKILL); its pipes close. Safe from any thread.
    void kill();
    // Waits for the child's end: its exit status, or minus the signal that ended it.
    int wait();
    // What the child wrote to its standard error (complete once wait() returned).
    std::string errors();

private:
    int pid_ = -1;
    int input_ = -1, output_ = -1;
    std::string buffer_; // output read past the last line handed out
    std::size_t used_ = 0;
    bool ended_ = false;
    int status_ = 0;
    std::thread errorReader_;
    std::mutex errorLock_;
    std::string errors_;
};

} // namespace process

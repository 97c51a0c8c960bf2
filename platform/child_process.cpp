/*
 * Runs a program with its three standard streams on pipes. start spawns it and leaves a thread
 * collecting standard error, while the caller feeds it with write, ends its input with closeInput
 * and takes its output with readLine. wait reaps the child and joins that thread, after which
 * errors is complete. Only the error text is shared with the thread, under errorLock_.
 */
#include "platform/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace process {

namespace {

void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

std::string programBeside(const std::string &name)
{
    // readlink adds no terminator, so the string is built from the returned length. "/opt/a/panel"
    // is cut after its last slash to "/opt/a/".
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return name;
    std::string folder(self, static_cast<std::size_t>(n));
    folder.erase(folder.rfind('/') + 1);
    return folder + name;
}

Child::~Child()
{
    // Killing first keeps wait from blocking until the child chooses to end; wait also joins the
    // error thread, which uses this object's members.
    if (pid_ > 0 && !ended_) {
        kill();
        wait();
    }
    closeFd(input_);
    closeFd(output_);
    if (errorReader_.joinable())
        errorReader_.join();
}

bool Child::start(const std::string &program, const std::vector<std::string> &arguments,
                  std::string &error)
{
    int in[2], out[2], err[2];
    // Close-on-exec keeps the parent's pipe ends out of the child. If the child inherited the
    // write end of its own input, it would never see that input end.
    if (::pipe2(in, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (::pipe2(out, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        ::close(in[0]);
        ::close(in[1]);
        return false;
    }
    if (::pipe2(err, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        for (int fd : {in[0], in[1], out[0], out[1]})
            ::close(fd);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const int spawned =
        posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop the child's ends: an open copy of out[1] or err[1] would keep readLine
    // or the error thread from ever reaching the end.
    for (int fd : {in[0], out[1], err[1]})
        ::close(fd);
    // posix_spawn returns the error number itself. pid_ goes back to -1 so that kill, wait and the
    // destructor do nothing.
    if (spawned != 0) {
        pid_ = -1;
        error = program + ": " + std::strerror(spawned);
        for (int fd : {in[1], out[0], err[0]})
            ::close(fd);
        return false;
    }
    input_ = in[1];
    output_ = out[0];
    // Standard error is drained as it comes, so that a long message never blocks the child.
    errorReader_ = std::thread([this, fd = err[0]] {
        char chunk[4096];
        ssize_t n;
        while ((n = ::read(fd, chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR)) {
            if (n <= 0)
                continue;
            const std::lock_guard<std::mutex> hold(errorLock_);
            // Past the limit the text is discarded but reading goes on, so the pipe still cannot
            // fill up.
            if (errors_.size() < 256 * 1024)
                errors_.append(chunk, static_cast<std::size_t>(n));
        }
        ::close(fd);
    });
    return true;
}

bool Child::write(const void *bytes, std::size_t size)
{
    const char *at = static_cast<const char *>(bytes);
    // A pipe may take only part of the bytes, so the rest is offered again. This blocks while the
    // pipe is full; a caller with much input must also keep the child's output drained.
    while (size > 0) {
        const ssize_t n = ::write(input_, at, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void Child::closeInput()
{
    closeFd(input_);
}

bool Child::readLine(std::string &line)
{
    while (true) {
        const std::size_t end = buffer_.find('\n', used_);
        if (end != std::string::npos) {
            line.assign(buffer_, used_, end - used_);
            used_ = end + 1;
            return true;
        }
        // No full line is left, so the handed-out part is dropped and the remainder kept: after
        // "ab" is taken from "ab\ncd", "cd" stays to be completed by the next read.
        buffer_.erase(0, used_);
        used_ = 0;
        char chunk[65536];
        ssize_t n;
        do
            n = ::read(output_, chunk, sizeof chunk);
        while (n < 0 && errno == EINTR);
        if (n <= 0) {
            if (buffer_.empty())
                return false;
            line.swap(buffer_); // a last line without its end
            // The swap left the caller's old text in the buffer; clearing it makes the next call
            // at the end return false.
            buffer_.clear();
            return true;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

void Child::kill()
{
    if (pid_ > 0)
        ::kill(pid_, SIGKILL);
}

int Child::wait()
{
    // A reaped pid must not be waited for again, so later calls return the stored status.
    if (pid_ <= 0 || ended_)
        return status_;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
    // Exit code 3 gives 3, and an end by SIGKILL gives -9.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    if (errorReader_.joinable())
        errorReader_.join();
    return status_;
}

std::string Child::errors()
{
    const std::lock_guard<std::mutex> hold(errorLock_);
    return errors_;
}

} // namespace process

/*
 * Runs one child process per output and keeps its pid in running_ under the output's global. Start
 * forks and executes this same program; a child leaves the map through Stop or StopAll, which
 * signal and wait, or through Reap, which collects one that has already ended.
 */
#include "saver/wayland/OutputPlayers.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include "saver/wayland/WaylandError.h"

namespace {

// Follows the shell's convention: a player killed by SIGTERM (15) gives 143, one that exits with 2
// gives 2.
int StatusOf(int waited) {
    if (WIFSIGNALED(waited)) {
        return 128 + WTERMSIG(waited);
    }
    return WEXITSTATUS(waited);
}

void EndAndWait(pid_t pid) {
    kill(pid, SIGTERM);
    int waited = 0;
    // A signal to this process can interrupt the wait, so it is taken up again; otherwise the
    // child could stay a zombie.
    while (waitpid(pid, &waited, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

OutputPlayers::OutputPlayers(std::vector<std::string> arguments)
    : arguments_(std::move(arguments)) {}

OutputPlayers::~OutputPlayers() {
    StopAll();
}

void OutputPlayers::Start(uint32_t global, const std::string& name) {
    std::vector<std::string> words = arguments_;
    words.emplace_back("--output");
    words.push_back(name);
    // These pointers lead into words, which must not change or go away before execve. All of it is
    // built before the fork, so the child allocates nothing.
    std::vector<char*> argv;
    argv.reserve(words.size() + 2);
    static char program[] = "vorlume-saver";
    argv.push_back(program);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::string marker = std::string(PlayerVariable) + "=1";
    std::vector<char*> envp;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        envp.push_back(*variable);
    }
    envp.push_back(marker.data());
    envp.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        throw WaylandError(std::string("cannot start the player of output ") + name + ": " +
                           std::strerror(errno));
    }
    if (pid == 0) {
        // A player outlives no parent: it ends with it, however the parent ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no death signal would come; the changed
        // parent pid shows it.
        if (getppid() != parent) {
            _exit(0);
        }
        execve("/proc/self/exe", argv.data(), envp.data());
        // _exit skips the exit handlers and buffered output copied from the parent. Reap later
        // reports 127 as a failure.
        _exit(127);
    }
    // The global must have no running player, or that player's pid would be lost.
    running_[global] = pid;
}

void OutputPlayers::Stop(uint32_t global) {
    const auto found = running_.find(global);
    if (found == running_.end()) {
        return;
    }
    EndAndWait(found->second);
    running_.erase(found);
}

void OutputPlayers::StopAll() {
    // All told first, then awaited: they end together.
    for (const auto& [global, pid] : running_) {
        kill(pid, SIGTERM);
    }
    for (const auto& [global, pid] : running_) {
        int waited = 0;
        while (waitpid(pid, &waited, 0) < 0 && errno == EINTR) {
        }
    }
    running_.clear();
}

std::optional<OutputPlayers::Ended> OutputPlayers::Reap() {
    for (auto it = running_.begin(); it != running_.end(); ++it) {
        int waited = 0;
        // WNOHANG makes waitpid return 0 for a player still running.
        if (waitpid(it->second, &waited, WNOHANG) == it->second) {
            const Ended ended{it->first, StatusOf(waited)};
            running_.erase(it);
            return ended;
        }
    }
    return std::nullopt;
}

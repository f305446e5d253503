#include "providers/stream/CStreamCommand.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// How often a waiting Terminate looks whether the command has ended.
constexpr std::chrono::milliseconds kReapPoll{5};

// Signals whose handling the command gets back to the default: the program may ignore or block them.
constexpr std::array kDefaultSignals{SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD};

} // namespace

CStreamCommand::~CStreamCommand() {
    if (Running()) {
        Terminate(std::chrono::milliseconds(0), false);
    }
    CloseOutput();
}

bool CStreamCommand::Start(const std::string& command, int& error) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = errno;
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : kDefaultSignals) {
        sigaddset(&defaults, signal);
    }
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // A group of its own: Stop reaches every process the shell started (ssh, a pipeline), and the
    // terminal's Ctrl+C is ours to handle.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char* const argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                          const_cast<char*>(command.c_str()), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        error = spawned;
        return false;
    }
    m_pid = pid;
    m_fd = pipeFds[0];
    return true;
}

void CStreamCommand::CloseOutput() {
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}

bool CStreamCommand::EndedWithin(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == m_pid) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kReapPoll);
    }
}

int CStreamCommand::Terminate(std::chrono::milliseconds grace, bool waitFirst) {
    if (!Running()) {
        return 0;
    }
    if (!(waitFirst && EndedWithin(grace))) {
        kill(-m_pid, SIGTERM);
        EndedWithin(grace);
    }
    // What the shell started may outlive it; the group goes with it. The zombie keeps the group's id ours.
    kill(-m_pid, SIGKILL);
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    return status;
}

#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>

// The user's command, run as `/bin/sh -c COMMAND` exactly as typed, in a process group of its own, with
// its standard output on a pipe to us, standard input on /dev/null and standard error left as ours (so
// ssh can still ask on the terminal). Nothing from the received data ever reaches a shell.
class CStreamCommand {
public:
    CStreamCommand() = default;
    // Ends a command that still runs (Terminate).
    ~CStreamCommand();
    CStreamCommand(const CStreamCommand&) = delete;
    CStreamCommand& operator=(const CStreamCommand&) = delete;

    // Starts command; false with errno's value in error when the shell cannot be started.
    bool Start(const std::string& command, int& error);
    [[nodiscard]] bool Running() const { return m_pid > 0; }
    // The read end of the command's standard output; -1 when none.
    [[nodiscard]] int Fd() const { return m_fd; }
    // Closes our end of the pipe (the command then gets SIGPIPE on its next write).
    void CloseOutput();
    // Ends the command: with waitFirst it may first end by itself within `grace`; then SIGTERM to its
    // process group and another `grace`, then SIGKILL to what is left of the group. Reaps the shell and
    // returns its wait status.
    int Terminate(std::chrono::milliseconds grace, bool waitFirst);

private:
    // True when the shell has ended within `limit`; it is left a zombie, so that its pid (the group's
    // id) cannot be taken by another process before the group is killed.
    bool EndedWithin(std::chrono::milliseconds limit) const;

    pid_t m_pid = -1;
    int m_fd = -1;
};

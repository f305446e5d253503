#pragma once

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// A result of a child's checks that starts with this is a reason to skip, not a failure.
inline const std::string kSkip = "skip: ";

// Runs `body` in a child process, so that limits and mounts it sets stay there; returns what it returns
// (empty when every check held).
inline std::string InChild(const std::function<std::string()>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return "pipe";
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        const std::string result = body();
        const ssize_t written = ::write(pipeFds[1], result.data(), result.size());
        ::_exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string result;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        result.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "the child process ended abnormally: " + result;
    }
    return result;
}

// In a child: a private mount namespace where a small tmpfs can be mounted without being seen outside.
// Empty on success, else a reason to skip.
inline std::string PrivateMounts() {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        return kSkip + "no mount namespace of our own (" + std::strerror(errno) + ")";
    }
    if (uid != 0) {
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return kSkip + "mounts cannot be made private (" + std::strerror(errno) + ")";
    }
    return {};
}

// In a child run as root: becomes the user "nobody", without root's rights to read any file. Empty on
// success, else a reason to skip.
inline std::string BecomePlainUser() {
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr || nobody->pw_uid == 0) {
        return kSkip + "no user \"nobody\" to run as";
    }
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) {
        return kSkip + "cannot become \"nobody\" (" + std::strerror(errno) + ")";
    }
    return ::geteuid() != 0 ? std::string() : kSkip + "still root";
}

#include "capture/WriteTarget.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxLinks = 40; // as many as the kernel follows

// Whether the kernel's rule for shared directories lets the user follow the link `link` (of `linkStat`).
bool MayFollow(const std::string& link, const struct stat& linkStat) {
    struct stat dir {};
    if (::stat(DirectoryOf(link).c_str(), &dir) != 0) {
        return false;
    }
    const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
    return !shared || linkStat.st_uid == ::geteuid() || linkStat.st_uid == dir.st_uid;
}

WriteTarget Refused(RefusedFile kind) {
    WriteTarget target;
    target.result = {false, ENOTSUP, kind, true};
    return target;
}

WriteTarget Failed(int error) {
    WriteTarget target;
    target.result = {false, error, RefusedFile::None, true};
    return target;
}

} // namespace

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

WriteTarget ResolveWriteTarget(const std::string& path) {
    std::string at = path;
    bool linked = false;
    for (int hop = 0;; ++hop) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                return Failed(errno);
            }
            WriteTarget target;
            target.path = at;
            target.linked = linked;
            return target;
        }
        if (!S_ISLNK(st.st_mode)) {
            if (S_ISDIR(st.st_mode)) {
                return Failed(EISDIR);
            }
            if (S_ISFIFO(st.st_mode)) {
                return Refused(RefusedFile::Pipe);
            }
            if (S_ISSOCK(st.st_mode)) {
                return Refused(RefusedFile::Socket);
            }
            if (!S_ISREG(st.st_mode)) {
                return Refused(RefusedFile::Device);
            }
            WriteTarget target;
            target.path = at;
            target.exists = true;
            target.linked = linked;
            return target;
        }
        if (hop == kMaxLinks) {
            return Failed(ELOOP);
        }
        if (!MayFollow(at, st)) {
            return Refused(RefusedFile::ForeignLink);
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
        if (n <= 0) {
            return Failed(n < 0 ? errno : ENOENT);
        }
        if (static_cast<std::size_t>(n) == link.size()) {
            return Failed(ENAMETOOLONG);
        }
        link.resize(static_cast<std::size_t>(n));
        at = link.front() == '/' ? link : DirectoryOf(at) + "/" + link;
        linked = true;
    }
}

#include "capture/PlacedLink.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Another program may swap files at the path as often as it likes; this many tries then give up.
constexpr int kRounds = 64;

// A name beside `path` that nothing has: ".<name>.XXXXXX" in its directory.
std::string BesideName(const std::string& path) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    const std::size_t slash = path.rfind('/');
    std::string name =
        slash == std::string::npos ? "." + path : path.substr(0, slash + 1) + "." + path.substr(slash + 1);
    name += '.';
    for (int i = 0; i < 6; ++i) {
        name += kLetters[pick(random)];
    }
    return name;
}

bool IsLinkTo(const std::string& path, const std::string& target) {
    char buffer[4096];
    const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
    return length >= 0 && static_cast<std::size_t>(length) < sizeof buffer &&
           std::string(buffer, static_cast<std::size_t>(length)) == target;
}

bool IsLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

int Rename(const std::string& from, const std::string& to, unsigned flags) {
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0 ? 0 : errno;
}

} // namespace

int PlaceLink(const std::string& target, const std::string& path) {
    std::string made;
    for (int tries = 0;; ++tries) {
        made = BesideName(path);
        if (::symlink(target.c_str(), made.c_str()) == 0) {
            break;
        }
        if (errno != EEXIST || tries == kRounds) {
            return errno;
        }
    }
    int error = EAGAIN;
    for (int round = 0; round < kRounds; ++round) {
        error = Rename(made, path, RENAME_NOREPLACE);
        if (error == 0) {
            return 0;
        }
        if (error == EINVAL && ::link(made.c_str(), path.c_str()) == 0) {
            // A file system without RENAME_NOREPLACE: link() makes a name only where there is none.
            error = 0;
            break;
        }
        if (error == EINVAL) {
            error = errno;
        }
        if (error != EEXIST) {
            break;
        }
        // Something is there: the two names change places in one step, and what came out is looked at.
        error = Rename(made, path, RENAME_EXCHANGE);
        if (error == ENOENT) {
            continue; // gone meanwhile
        }
        if (error != 0) {
            error = error == EINVAL ? ENOTSUP : error;
            break;
        }
        if (IsLink(made)) {
            break; // an old link, now replaced
        }
        // No link: it goes back, and what comes out again is ours (or another link) or stays beside.
        if (Rename(made, path, RENAME_EXCHANGE) != 0) {
            (void)Rename(made, path, RENAME_NOREPLACE);
        }
        error = EEXIST;
        break;
    }
    if (IsLink(made)) {
        ::unlink(made.c_str());
    }
    return error;
}

void RemoveLink(const std::string& target, const std::string& path) {
    // Moved aside first, so that what is looked at is what is removed.
    const std::string aside = BesideName(path);
    if (Rename(path, aside, RENAME_NOREPLACE) != 0) {
        return;
    }
    if (IsLinkTo(aside, target)) {
        ::unlink(aside.c_str());
        return;
    }
    (void)Rename(aside, path, RENAME_NOREPLACE);
}

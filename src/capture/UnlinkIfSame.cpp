#include "capture/UnlinkIfSame.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

int UnlinkIfSame(const std::string& path, int fd) {
    struct stat named {};
    struct stat opened {};
    if (::lstat(path.c_str(), &named) != 0 || ::fstat(fd, &opened) != 0) {
        return errno;
    }
    if (named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) {
        return ESTALE;
    }
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

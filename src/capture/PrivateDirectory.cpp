/*
 * Checks a directory's type, then its owner, then its write bits, and returns the first fault
 * found.
 */
#include "capture/PrivateDirectory.h"

#include <unistd.h>

DirectoryFault PrivateDirectoryFault(const struct stat& info) {
    if (!S_ISDIR(info.st_mode)) {
        return DirectoryFault::NotDirectory;
    }
    if (info.st_uid != ::geteuid()) {
        return DirectoryFault::OtherOwner;
    }
    // Others may read: mode 0755 gives None, 0775 OpenToOthers.
    return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0 ? DirectoryFault::OpenToOthers : DirectoryFault::None;
}

DirectoryFault PrivateDirectoryFault(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return DirectoryFault::None;
    }
    return PrivateDirectoryFault(info);
}

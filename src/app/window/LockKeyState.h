#pragma once

// The lock keys as the keyboard's indicators show them. All off where the platform does not tell
// (anything but X11, e.g. the offscreen platform).
struct LockKeys {
    bool caps = false;
    bool num = false;
    bool scroll = false;

    bool operator==(const LockKeys&) const = default;
};

[[nodiscard]] LockKeys QueryLockKeys();

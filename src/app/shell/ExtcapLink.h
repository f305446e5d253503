#pragma once

#include <QString>

// What --install-extcap did: the link placed, or why it stopped.
struct ExtcapLinkResult {
    QString link;
    QString error;
};

// The user's own extcap folder below `home`, as Wireshark 4.2 and later read it.
[[nodiscard]] QString UserExtcapDirectory(const QString& home);

// Links `extcapProgram` (vantrel-extcap) into the user's extcap folder below `home`, making the folders
// that are missing. Each folder on the way must be the user's own and writable by nobody else, and a
// symbolic link on the way is followed only when it is the user's; the link is placed by renames only
// (PlaceLink): it replaces an older link there, never another kind of file.
[[nodiscard]] ExtcapLinkResult InstallExtcapLink(const QString& extcapProgram, const QString& home);

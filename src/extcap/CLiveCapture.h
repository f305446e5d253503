#pragma once

#include "extcap/ExtcapArguments.h"
#include "extcap/ExtcapInterface.h"

#include <string>

// Where the extcap program finds our provider libraries: beside itself (a build tree) or in the
// installed library directory, given relative to its own directory.
struct ProviderPlaces {
    std::string executableDir;
    std::string installedLibDir;
};

// The library an interface's source loads.
[[nodiscard]] std::string DriverLibrary(ExtcapSource source, const ProviderPlaces& places);
// The boxes the simulated box's, libftdi's and (where it loads) the vendor's device lists show.
[[nodiscard]] ExtcapBoxes ReachableBoxes(bool d2xxLoadable, const ProviderPlaces& places);

// One live capture into Wireshark's pipe: opens the interface's box with the line settings, opens the
// fifo, writes the pcap file header and then the records of CLiveRecords as the words come, each batch at
// once. Runs until SIGTERM or SIGINT (Wireshark's stop), until the fifo's reader goes away, or until the
// box fails. Returns the exit status: 0 for a capture that ended as asked or because the reader went
// away, 1 when the box could not be opened or failed (the reason is on stderr).
int RunLiveCapture(const ExtcapArguments& arguments, const ExtcapInterface& interface,
                   const ProviderPlaces& places, bool english);

// When a run of bytes is written: after the line has paused this long (longer than the reader's
// polls), or at the latest once it has waited kFlushMilliseconds on a busy line. An open frame ends when
// the line has been quiet for kQuietMilliseconds (more than a USB chip's latency timer) and its rule ends
// frames at pauses that long.
inline constexpr int kPauseMilliseconds = 10;
inline constexpr int kFlushMilliseconds = 50;
inline constexpr int kQuietMilliseconds = 40;

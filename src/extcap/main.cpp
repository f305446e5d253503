/*
 * Runs the extcap program: it reads the language and the arguments, then answers one question or
 * captures. Help, version and the interface list are served first because they need no interface.
 * The other questions share the steps below the switch, which resolve the interface's name before
 * the link type, the settings or the capture is handled. Answers go to stdout and errors to
 * stderr, and each path ends in an exit status.
 */
#include "device/DriverPath.h"
#include "extcap/CLiveCapture.h"
#include "extcap/ExtcapAnswers.h"
#include "extcap/ExtcapArguments.h"
#include "extcap/ExtcapInterface.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Wireshark's own exit codes for an extcap program's failures.
constexpr int kExitArgument = 1;
constexpr int kExitInterface = 2;
constexpr int kExitFifo = 3;

// Finds out by loading the library and closing it again at once; no function of it is called here.
// RTLD_LAZY puts off resolving its functions, and RTLD_LOCAL keeps its symbols from other
// libraries.
bool D2xxLoadable() {
    void* library = ::dlopen(kDefaultDriverLibrary, RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        return false;
    }
    ::dlclose(library);
    return true;
}

// The directory of the program's own file, its links followed (a link in Wireshark's extcap folder
// leads here).
std::string OwnDirectory() {
    char path[PATH_MAX];
    if (::realpath("/proc/self/exe", path) == nullptr) {
        // Without a readable /proc the places become relative to the working directory.
        return ".";
    }
    std::string dir(path);
    // Cuts the file name: "/opt/x/vantrel-extcap" gives "/opt/x". The resolved path is absolute,
    // so there is a slash to find.
    return dir.substr(0, dir.rfind('/'));
}

ProviderPlaces Places() {
    const std::string own = OwnDirectory();
    // The "/" and the macro are joined by the compiler, so the macro has to be a string literal.
    return {own, own + "/" VANTREL_LIBDIR_FROM_EXTCAPDIR};
}

// Hands the status back so that a caller can report and leave in one return statement. The message
// stays off stdout, where Wireshark reads the answers.
int Fail(const std::string& message, int status) {
    std::fprintf(stderr, "vantrel-extcap: %s\n", message.c_str());
    return status;
}

void PrintUsage(bool english) {
    std::fputs(
        english ? "Usage: vantrel-extcap --extcap-interfaces\n"
                  "       vantrel-extcap --extcap-interface NAME --extcap-dlts | --extcap-config\n"
                  "       vantrel-extcap --extcap-interface NAME --capture --fifo PATH [--baud N]\n"
                  "           [--data-bits 7|8] [--parity none|odd|even] [--stop-bits 1|2]\n"
                  "           [--protocol none|gap|lines|modbus-rtu|modbus-ascii|nmea]\n"
                  "           [--tap-txd PORT --tap-rxd PORT] [--relay-port PORT [--relay-link PATH]]\n"
                  "Wireshark runs this program; see man vantrel (Live in Wireshark).\n"
                : "使い方: vantrel-extcap --extcap-interfaces\n"
                  "       vantrel-extcap --extcap-interface 名前 --extcap-dlts | --extcap-config\n"
                  "       vantrel-extcap --extcap-interface 名前 --capture --fifo パス [--baud N]\n"
                  "           [--data-bits 7|8] [--parity none|odd|even] [--stop-bits 1|2]\n"
                  "           [--protocol none|gap|lines|modbus-rtu|modbus-ascii|nmea]\n"
                  "           [--tap-txd ポート --tap-rxd ポート] [--relay-port ポート [--relay-link パス]]\n"
                  "Wireshark がこのプログラムを実行します。man vantrel (Wireshark でライブ表示) "
                  "を参照してください。\n",
        stdout);
}

} // namespace

int main(int argc, char** argv) {
    // Needed before parsing, whose error texts are already in the user's language.
    const bool english = EnglishFromEnvironment();
    const ExtcapParse parse = ParseExtcapArguments(std::vector<std::string>(argv + 1, argv + argc), english);
    if (!parse.error.empty()) {
        return Fail(parse.error, kExitArgument);
    }
    const ExtcapArguments& a = parse.arguments;
    using Q = ExtcapArguments::Query;
    switch (a.query) {
    // A line without a question shows the same usage as --help but counts as a failure.
    case Q::None:
        PrintUsage(english);
        return kExitArgument;
    case Q::Help:
        PrintUsage(english);
        return 0;
    case Q::Version:
        std::printf("vantrel-extcap %s\n", VANTREL_VERSION);
        return 0;
    case Q::Interfaces: {
        // Tested once and used for both calls, so that the device lists and the interface list
        // agree on whether the vendor's library is there.
        const bool d2xx = D2xxLoadable();
        const ExtcapBoxes boxes = ReachableBoxes(d2xx, Places());
        std::fputs(InterfacesAnswer(ListInterfaces(d2xx, boxes), VANTREL_VERSION, english).c_str(), stdout);
        return 0;
    }
    // These three need an interface and go on below the switch.
    case Q::Dlts:
    case Q::Config:
    case Q::Capture:
        break;
    }
    if (a.interface.empty()) {
        return Fail(english ? "give the interface with --extcap-interface NAME"
                            : "--extcap-interface でインターフェースを指定してください",
                    kExitInterface);
    }
    const bool d2xx = D2xxLoadable();
    // Only a box's own interface needs the device lists.
    const bool perBox = a.interface.find('-', std::string_view("vantrel-").size()) != std::string::npos;
    // The search for a second dash starts at index 8, behind "vantrel-". In "vantrel-ftdi" there
    // is none, so empty lists do; in "vantrel-ftdi-FT12AB34" it is at index 12 and the drivers are
    // asked for their boxes. For a name shorter than the prefix, find simply reports nothing.
    const std::optional<ExtcapInterface> interface =
        FindInterface(a.interface, d2xx, perBox ? ReachableBoxes(d2xx, Places()) : ExtcapBoxes{});
    if (!interface) {
        return Fail((english ? "no interface called " : "インターフェースがありません: ") + a.interface,
                    kExitInterface);
    }
    if (a.query == Q::Dlts) {
        std::fputs(DltsAnswer(*interface).c_str(), stdout);
        return 0;
    }
    if (a.query == Q::Config) {
        std::fputs(ConfigAnswer(*interface, english).c_str(), stdout);
        return 0;
    }
    // Only a capture gets this far, so the questions above work without a fifo.
    if (a.fifo.empty()) {
        return Fail(english ? "--capture needs --fifo PATH" : "--capture には --fifo パス が必要です",
                    kExitFifo);
    }
    // Refused before a box is opened; ignoring the filter would record words the user meant to
    // leave out.
    if (!a.captureFilter.empty()) {
        return Fail(
            english ? "capture filters are not supported on a serial line; capture everything and use a "
                      "display filter"
                    : "シリアル回線ではキャプチャフィルタを使えません。すべてをキャプチャし、表示フィルタを"
                      "使ってください",
            kExitArgument);
    }
    // Blocks for as long as the capture runs, and its result becomes the program's exit status.
    return RunLiveCapture(a, *interface, Places(), english);
}

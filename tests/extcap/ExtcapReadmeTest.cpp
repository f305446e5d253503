// Every command of README's "Live in Wireshark", run as written (joined where a line goes on with '\'),
// in a home of its own, with the program just built first on the path, and with WIRESHARK_EXTCAP_DIR
// naming the folder --install-extcap fills, as README tells Wireshark 4.0's users. tshark takes that
// variable only from a user without special rights: as root the commands run as "nobody".
#include "TempDir.h"
#include "Tshark.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The shell blocks of the section, each as its commands.
std::vector<std::vector<std::string>> LiveBlocks() {
    std::ifstream readme(VANTREL_SOURCE_DIR "/README.md");
    std::vector<std::vector<std::string>> blocks;
    bool inSection = false;
    bool inBlock = false;
    std::string pending;
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("## ", 0) == 0) {
            inSection = line == "## Live in Wireshark";
        }
        if (!inSection) {
            continue;
        }
        if (line.rfind("```", 0) == 0) {
            inBlock = !inBlock;
            if (inBlock) {
                blocks.emplace_back();
            }
            continue;
        }
        if (!inBlock || line.empty()) {
            continue;
        }
        if (line.back() == '\\') {
            pending += line.substr(0, line.size() - 1);
            continue;
        }
        blocks.back().push_back(pending + line);
        pending.clear();
    }
    return blocks;
}

TEST(ExtcapReadmeTest, EveryCommandOfLiveInWiresharkRunsAsWritten) {
    if (!tshark::Installed()) {
        GTEST_SKIP() << "tshark is not installed (scripts/install-deps installs it)";
    }
    if (!fs::exists(std::string(VANTREL_BIN_DIR) + "/vantrel")) {
        GTEST_SKIP() << "README's commands need the program, which a build without the window has not";
    }
    const std::vector<std::vector<std::string>> blocks = LiveBlocks();
    ASSERT_GE(blocks.size(), 3U) << "README's Live in Wireshark shows its commands";
    TempDir home;
    ASSERT_TRUE(home.ok());
    fs::permissions(home.path(), fs::perms::all);
    const std::string bin = VANTREL_BIN_DIR;
    const bool root = ::geteuid() == 0;
    std::size_t run = 0;
    for (const std::vector<std::string>& block : blocks) {
        for (std::string command : block) {
            // "build/bin/" is where README's build puts the program; this test's build may be another.
            if (command.rfind("build/bin/", 0) == 0) {
                command = bin + "/" + command.substr(std::string("build/bin/").size());
            }
            // Wireshark's window is not part of the tools installed here.
            if (command.find(" wireshark") != std::string::npos &&
                std::system("command -v wireshark >/dev/null 2>&1") != 0) {
                continue;
            }
            const std::string script = home / "command.sh";
            std::ofstream(script) << "cd '" << home.path().string() << "'\nexport HOME='"
                                  << home.path().string() << "'\nexport PATH='" << bin << ":"
                                  << std::getenv("PATH")
                                  << "'\nexport WIRESHARK_EXTCAP_DIR=\"$HOME/.local/lib/wireshark/extcap\"\n"
                                  << command << "\n";
            const std::string output = tshark::Run(
                std::string(root ? "setpriv --reuid=nobody --regid=nogroup --clear-groups -- " : "") +
                "/bin/sh '" + script + "' 2>&1; echo \"exit=$?\"");
            SCOPED_TRACE(command);
            EXPECT_NE(output.find("exit=0"), std::string::npos) << output;
            for (const char* refusal : {"no device named", "unknown preference", "doesn't exist", "isn't"}) {
                EXPECT_EQ(output.find(refusal), std::string::npos) << output;
            }
            ++run;
        }
    }
    EXPECT_GE(run, 5U);
    // What the blocks captured holds what they say: the bytes, and Modbus RTU decoded.
    EXPECT_GT(tshark::Fields(home / "x.pcap", "", {"data.data"}).size(), 4U);
    std::size_t modbus = 0;
    for (const auto& f : tshark::Fields(home / "m.pcap", tshark::kModbusRtu, {"mbrtu.unit_id"})) {
        modbus += f[0].empty() ? 0 : 1;
    }
    EXPECT_GT(modbus, 10U);
}

} // namespace

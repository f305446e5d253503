// vantrel-extcap with the real tools: the interfaces tshark lists once --install-extcap has linked it,
// a live capture from the simulated box through tshark, Modbus RTU decoded live, and the ends Wireshark
// gives a capture (SIGTERM, the pipe's reader going away).
#include "TempDir.h"
#include "Tshark.h"
#include "WaitUntil.h"
#include "capture/PcapWriter.h"
#include "device/CCaptureLink.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <mutex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string BinDir() {
    const char* dir = std::getenv("VANTREL_BIN_DIR");
    return dir != nullptr && *dir != '\0' ? dir : VANTREL_BIN_DIR;
}

// tshark reads WIRESHARK_EXTCAP_DIR only for a user without special rights: as root the commands run as
// "nobody".
std::string AsPlainUser() {
    return ::geteuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups -- " : "";
}

class ExtcapToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tshark::Installed()) {
            GTEST_SKIP() << "tshark is not installed (scripts/install-deps installs it)";
        }
        ASSERT_TRUE(m_home.ok());
        // Readable by the plain user the tools may run as, and a place where they may write.
        fs::permissions(m_home.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                                           fs::perms::group_read | fs::perms::others_read);
        fs::create_directory(m_home / "out");
        fs::permissions(m_home / "out", fs::perms::all);
        m_extcapDir = m_home / ".local/lib/wireshark/extcap";
        if (fs::exists(BinDir() + "/vantrel")) {
            const std::string install = "HOME='" + m_home.path().string() + "' '" + BinDir() +
                                        "/vantrel' --install-extcap >/dev/null 2>&1";
            ASSERT_EQ(std::system(install.c_str()), 0);
        } else {
            // A build without the window (the thread-checking one) has no program to link it: the link is
            // made as --install-extcap makes it.
            fs::create_directories(m_extcapDir);
            fs::create_symlink(BinDir() + "/vantrel-extcap", m_extcapDir + "/vantrel-extcap");
        }
        ASSERT_TRUE(fs::is_symlink(m_extcapDir + "/vantrel-extcap"));
    }

    // `command` with the environment Wireshark would run our extcap in.
    [[nodiscard]] std::string Tools(const std::string& command, const std::string& boxsim = "") const {
        return AsPlainUser() + "env HOME='" + m_home.path().string() + "' WIRESHARK_EXTCAP_DIR='" +
               m_extcapDir + "' VANTREL_BOXSIM='" + boxsim + "' LANG=C.UTF-8 " + command;
    }

    // A capture of 3 s from `interface` holds the bytes the simulated box sends with `sameAs`.
    void ExpectTheBoxsBytes(const std::string& interface, const std::string& boxsim,
                            const std::string& sameAs);

    TempDir m_home;
    std::string m_extcapDir;
};

TEST_F(ExtcapToolsTest, TsharkListsTheInterfacesLinkedIntoTheUsersFolder) {
    const std::string list = tshark::Run(Tools("tshark -D 2>/dev/null"));
    for (const char* name : {"vantrel-sim (Vantrel: ", "vantrel-ftdi (Vantrel: ", "vantrel-tap (Vantrel: ",
                             "vantrel-relay (Vantrel: "}) {
        EXPECT_NE(list.find(name), std::string::npos) << name << " in:\n" << list;
    }
    EXPECT_EQ(list.find("vantrel-sim-"), std::string::npos) << "one box has no interface of its own";
    const std::string two = tshark::Run(Tools("tshark -D 2>/dev/null", "devices=2"));
    for (const char* name :
         {"vantrel-sim (Vantrel: ", "vantrel-sim-VTSIM0001 (Vantrel: ", "vantrel-sim-VTSIM0002 (Vantrel: "}) {
        EXPECT_NE(two.find(name), std::string::npos) << name << " in:\n" << two;
    }
}

// The levels of CTS, DCD, DSR, RTS and DTR as tshark's fields give them, one digit each.
std::string Levels(CaptureWord w) {
    std::string levels;
    for (const CaptureWord mask : {CW_CTS, CW_CDC, CW_DSR, CW_RTX, CW_DTR}) {
        levels += (w & mask) != 0 ? '1' : '0';
    }
    return levels;
}

// What the simulated box sends for its settings, taken straight from it for `duration`.
std::vector<CaptureWord> BoxWords(const std::string& boxsim, std::chrono::milliseconds duration) {
    class Collector final : public CaptureSink {
    public:
        void PostWords(std::vector<CaptureWord>&& words) override {
            const std::lock_guard lock(m_mutex);
            m_words.insert(m_words.end(), words.begin(), words.end());
        }
        void PostPaint() override {}
        void PostEnded(CaptureEnd) override {}
        std::mutex m_mutex;
        std::vector<CaptureWord> m_words;
    } sink;
    ::setenv("VANTREL_BOXSIM", boxsim.c_str(), 1);
    CCaptureLink link;
    link.SetSettleTime(std::chrono::milliseconds(0));
    EXPECT_TRUE(link.Binding().LoadDriver(BinDir() + "/libvantrel-boxsim.so"));
    EXPECT_TRUE(link.Start(CMonitorSetting{}, sink));
    std::this_thread::sleep_for(duration);
    link.Stop();
    link.Join();
    ::unsetenv("VANTREL_BOXSIM");
    return sink.m_words;
}

TEST_F(ExtcapToolsTest, ALiveCaptureHoldsTheBoxsBytesInOrderWithTheirDirectionsAndLines) {
    struct Case {
        const char* interface;
        const char* boxsim;
        const char* sameAs; // the box's settings when it is the first box, for the bytes it sends
    };
    // The second of two boxes, chosen by its serial number, talks with the next seed.
    for (const Case& c : {Case{"vantrel-sim", "seed=5", "seed=5"},
                          Case{"vantrel-sim-VTSIM0002", "devices=2,seed=5", "seed=6"}}) {
        SCOPED_TRACE(c.interface);
        ExpectTheBoxsBytes(c.interface, c.boxsim, c.sameAs);
    }
}

void ExtcapToolsTest::ExpectTheBoxsBytes(const std::string& interface, const std::string& boxsim,
                                         const std::string& sameAs) {
    const std::string pcap = (m_home / "out") + "/" + interface + ".pcap";
    (void)tshark::Run(Tools("tshark -i " + interface + " -a duration:3 -w '" + pcap + "' 2>&1", boxsim));
    const auto records = tshark::Fields(pcap, "",
                                        {"rtacser.eventtype", "data.data", "rtacser.cts", "rtacser.dcd",
                                         "rtacser.dsr", "rtacser.rts", "rtacser.dtr"});
    ASSERT_GT(records.size(), 4U) << "a capture of 3 s from the demo conversation";

    const std::vector<CaptureWord> box = BoxWords(sameAs, std::chrono::seconds(4));
    std::vector<CaptureWord> data;
    for (const CaptureWord w : box) {
        if (IsDataWord(w) && !((w & CW_F) != 0 && DataByte(w) == 0)) {
            data.push_back(w);
        }
    }
    std::size_t next = 0;
    std::size_t statusChanges = 0;
    for (const auto& r : records) {
        const std::string lines = r[2] + r[3] + r[4] + r[5] + r[6];
        if (r[0] == "0x00") {
            ++statusChanges;
            ASSERT_LT(next, data.size());
            const CaptureWord w = data[next];
            EXPECT_EQ(lines, Levels(w)) << "a status change carries the lines of the next byte";
            continue;
        }
        if (r[0] != "0x01" && r[0] != "0x02") {
            continue;
        }
        ASSERT_EQ(r[1].size() % 2, 0U);
        for (std::size_t i = 0; i < r[1].size(); i += 2, ++next) {
            ASSERT_LT(next, data.size()) << "more bytes captured than the box sent in 4 s";
            const CaptureWord w = data[next];
            EXPECT_EQ(std::stoi(r[1].substr(i, 2), nullptr, 16), DataByte(w)) << "byte " << next;
            EXPECT_EQ(r[0], IsTxd(w) ? "0x01" : "0x02") << "byte " << next;
            EXPECT_EQ(lines, Levels(w)) << "byte " << next;
        }
    }
    EXPECT_GT(next, 20U) << "the box's first bytes";
    EXPECT_GT(statusChanges, 0U) << "the demo raises and drops RTS/CTS around every command";
}

TEST_F(ExtcapToolsTest, ModbusRtuIsDecodedLiveOneRecordPerFrame) {
    const std::string pcap = (m_home / "out") + "/m.pcap";
    (void)tshark::Run(Tools(
        "tshark -i vantrel-sim -o extcap.vantrel_sim.protocol:modbus-rtu -o extcap.vantrel_sim.baud:19200 "
        "-a duration:3 -w '" +
            pcap + "' 2>&1",
        "scenario=modbus,seed=3"));
    const auto frames =
        tshark::Fields(pcap, tshark::kModbusRtu,
                       {"rtacser.eventtype", "mbrtu.unit_id", "modbus.func_code", "mbrtu.crc16.status"});
    std::size_t requests = 0;
    std::size_t responses = 0;
    std::size_t good = 0;
    for (const auto& f : frames) {
        if (f[0] != "0x01" && f[0] != "0x02") {
            continue;
        }
        EXPECT_FALSE(f[1].empty()) << "every data record is a whole frame with its unit";
        (f[0] == "0x01" ? requests : responses) += 1;
        good += f[3] == "1" ? 1 : 0;
    }
    EXPECT_GT(requests, 10U);
    EXPECT_GT(responses, 5U);
    EXPECT_GE(good * 10, (requests + responses) * 8) << "all but the noisy responses pass the CRC";
}

// The extcap program run as Wireshark runs it, writing into a fifo; its pid.
pid_t StartCapture(const std::string& fifo) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("VANTREL_BOXSIM", "scenario=flood,rate=20000", 1);
        const std::string program = BinDir() + "/vantrel-extcap";
        ::execl(program.c_str(), program.c_str(), "--capture", "--extcap-interface", "vantrel-sim", "--fifo",
                fifo.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

int WaitExit(pid_t pid) {
    int status = 0;
    const bool ended = WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(ExtcapEndsTest, SigtermEndsWithWholeRecordsAndAGoneReaderEndsQuietly) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    // Wireshark's stop: SIGTERM while the box floods; what came through the pipe is a whole pcap.
    const pid_t stopped = StartCapture(fifo);
    const int in = ::open(fifo.c_str(), O_RDONLY);
    ASSERT_GE(in, 0);
    std::string bytes;
    char buffer[65536];
    while (bytes.size() < 100000) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        ASSERT_GT(n, 0);
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::kill(stopped, SIGTERM);
    for (ssize_t n; (n = ::read(in, buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(in);
    EXPECT_EQ(WaitExit(stopped), 0);
    const std::string pcap = dir / "stopped.pcap";
    std::ofstream(pcap, std::ios::binary) << bytes;
    if (tshark::Installed()) {
        const std::string read = tshark::Run("tshark -r '" + pcap + "' -q -z io,stat,0 2>&1");
        EXPECT_EQ(read.find("cut short"), std::string::npos) << read;
        EXPECT_EQ(read.find("appears to be damaged"), std::string::npos) << read;
    }

    // The reader goes away (Wireshark closed the pipe): the program ends by itself, as a success.
    const pid_t orphaned = StartCapture(fifo);
    const int reader = ::open(fifo.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    ASSERT_GT(::read(reader, buffer, 24), 0);
    ::close(reader);
    EXPECT_EQ(WaitExit(orphaned), 0);
}

TEST(ExtcapEndsTest, AWrongInterfaceOrACaptureFilterIsRefusedClearly) {
    const std::string program = BinDir() + "/vantrel-extcap";
    const std::string unknown = tshark::Run("LANG=C.UTF-8 LANGUAGE=en '" + program +
                                            "' --extcap-interface eth0 --extcap-dlts 2>&1; echo rc=$?");
    EXPECT_NE(unknown.find("no interface called eth0"), std::string::npos) << unknown;
    EXPECT_NE(unknown.find("rc=2"), std::string::npos) << unknown;
    const std::string filter = tshark::Run("LANGUAGE=en '" + program +
                                           "' --capture --extcap-interface vantrel-sim --fifo /nonexistent "
                                           "--extcap-capture-filter 'tcp port 80' 2>&1; echo rc=$?");
    EXPECT_NE(filter.find("capture filters are not supported"), std::string::npos) << filter;
    EXPECT_NE(filter.find("rc=1"), std::string::npos) << filter;
}

} // namespace

// The relay tap loaded as the program loads it: an application talks to a fake device through the
// relay's pseudo-terminal, a pseudo-terminal pair standing in for the serial port.
#include "../device/RecordingSink.h"
#include "ChildProcess.h"
#include "PtyPair.h"
#include "TempDir.h"
#include "TerminalApplication.h"
#include "device/CCaptureLink.h"
#include "device/CDriverBinding.h"
#include "device/DriverPath.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using ::testing::HasSubstr;

constexpr std::chrono::milliseconds kNoSettle{0};

std::string Library(const char* name) {
    const char* binDir = std::getenv("VANTREL_BIN_DIR");
    return std::string(binDir != nullptr ? binDir : VANTREL_BIN_DIR) + "/" + name;
}

// The user's application, run in a process of its own: opens the relay's terminal at `path` as it would
// the serial port, sends `request` and expects `answer`. Empty when it got it, else what went wrong.
std::string TalkThrough(const std::string& path, const std::vector<std::uint8_t>& request,
                        const std::vector<std::uint8_t>& answer) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return "cannot open " + path;
    }
    termios settings{};
    tcgetattr(fd, &settings);
    cfmakeraw(&settings);
    tcsetattr(fd, TCSANOW, &settings);
    // What the device sent while no application had the terminal open is not for this one.
    tcflush(fd, TCIFLUSH);
    if (::write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
        return "cannot write the request";
    }
    std::vector<std::uint8_t> got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (got.size() < answer.size() && std::chrono::steady_clock::now() < end) {
        pollfd wait{fd, POLLIN, 0};
        std::uint8_t buffer[256];
        const ssize_t n = poll(&wait, 1, 50) == 1 ? ::read(fd, buffer, sizeof buffer) : 0;
        got.insert(got.end(), buffer, buffer + std::max<ssize_t>(n, 0));
    }
    ::close(fd);
    return got == answer ? "" : "the answer came as " + std::to_string(got.size()) + " other bytes";
}

std::vector<std::uint8_t> BytesOf(const std::vector<CaptureWord>& words, bool txd) {
    std::vector<std::uint8_t> bytes;
    for (const CaptureWord w : words) {
        if (IsDataWord(w) && IsTxd(w) == txd) {
            bytes.push_back(DataByte(w));
        }
    }
    return bytes;
}

TEST(RelayLibrary, RelaysBothWaysUnchangedRecordsEachByteOnceAndFollowsTheSpeed) {
    PtyPair device;
    ASSERT_TRUE(device.Ok());
    TempDir temp;
    ASSERT_TRUE(temp.ok());
    const std::filesystem::path& dir = temp.path();
    const std::string linkPath = (dir / "ttyRelay").string();

    CDriverBinding binding;
    ASSERT_TRUE(binding.LoadDriver(Library(ProviderLibrary("relay")))) << binding.LastError();
    ASSERT_EQ(binding.Configure("port=" + device.Slave() + "\nlink=" + linkPath).cause,
              provider::Cause::None);
    EXPECT_THAT(binding.Describe(), HasSubstr(linkPath));
    EXPECT_THAT(binding.Describe(), HasSubstr("/dev/pts/"));
    EXPECT_THAT(binding.Describe(), HasSubstr(device.Slave()));
    ASSERT_TRUE(std::filesystem::is_symlink(linkPath));

    CCaptureLink link(binding, kNoSettle);
    RecordingSink sink;
    CMonitorSetting setting;
    setting.BaudRate = 115200;
    ASSERT_TRUE(link.Start(setting, sink)) << link.LastFailure().error.text;

    TerminalApplication application(linkPath);
    ASSERT_TRUE(application.Ok());
    // Bytes relayed before the capture starts are not recorded: the application sends a byte until one
    // is, and the device takes what came through meanwhile.
    for (int attempt = 0; attempt < 400 && sink.WordCount() == 0; ++attempt) {
        application.Write({0x16});
        sink.WaitFor([](const auto& r) { return !r.words.empty(); }, std::chrono::milliseconds(50));
    }
    ASSERT_GT(sink.WordCount(), 0U) << "the relay never started";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::size_t synced = 0;
    while (!device.ReadExactly(1, std::chrono::seconds(1)).empty()) {
        ++synced;
    }
    const std::size_t first = sink.WordCount();
    EXPECT_GE(synced, 1U);

    // Another program, the user's application, talks to the device through the link: every byte value
    // both ways, 0xFF and 0x00 included. The device answers once it has the whole request.
    std::vector<std::uint8_t> request;
    std::vector<std::uint8_t> answer;
    for (int i = 0; i < 256; ++i) {
        request.push_back(static_cast<std::uint8_t>(i));
        answer.push_back(static_cast<std::uint8_t>(255 - i));
    }
    application.Close();
    std::vector<std::uint8_t> deviceGot;
    std::thread fakeDevice([&] {
        deviceGot = device.ReadExactly(request.size());
        device.Write(answer);
    });
    const std::string talked = InChild([&] { return TalkThrough(linkPath, request, answer); });
    fakeDevice.join();
    EXPECT_EQ(talked, "");
    EXPECT_EQ(deviceGot, request);

    ASSERT_TRUE(sink.WaitFor(
        [&](const auto& r) { return r.words.size() >= first + request.size() + answer.size(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<CaptureWord> all = sink.Snapshot().words;
    const std::vector<CaptureWord> words(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
    EXPECT_EQ(BytesOf(words, true), request);
    EXPECT_EQ(BytesOf(words, false), answer);

    // The application changes its speed: the port follows.
    TerminalApplication again(linkPath);
    ASSERT_TRUE(again.Ok());
    again.Set(B19200);
    const auto deviceSpeed = [&] {
        termios settings{};
        tcgetattr(device.Master(), &settings);
        return cfgetospeed(&settings);
    };
    for (int i = 0; i < 2000 && deviceSpeed() != B19200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(deviceSpeed(), B19200);

    // The port goes away: the capture ends with the port named.
    device.CloseMaster();
    ASSERT_TRUE(sink.WaitFor([](const auto& r) { return r.ended == 1; }));
    link.Join();
    EXPECT_THAT(link.LostError().text, HasSubstr(device.Slave()));

    // The link goes with the library.
    binding.Unload();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(linkPath)));
}

TEST(RelayLibrary, LeavesAFileInTheLinksPlaceAlone) {
    TempDir temp;
    ASSERT_TRUE(temp.ok());
    const std::filesystem::path& dir = temp.path();
    const std::string path = (dir / "notalink").string();
    std::ofstream(path) << "keep";
    CDriverBinding binding;
    ASSERT_TRUE(binding.LoadDriver(Library(ProviderLibrary("relay")))) << binding.LastError();
    const provider::Error error = binding.Configure("port=/dev/ttyS0\nlink=" + path);
    EXPECT_EQ(error.cause, provider::Cause::Settings);
    EXPECT_THAT(error.text, HasSubstr(path));
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    binding.Unload();
}

} // namespace

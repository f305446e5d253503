// The table of providers: each row is a library the build makes, and the providers' own options become
// the settings the library reads, or a message naming what is missing.
#include "device/ProviderTable.h"

#include "device/DriverPath.h"
#include "device/UserText.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sstream>
#include <string>

namespace {

TEST(ProviderTableTest, EveryRowIsALibraryTheBuildMakes) {
    std::set<std::string> built;
    std::istringstream files(VANTREL_PROVIDER_FILES);
    for (std::string file; std::getline(files, file, ',');) {
        built.insert(file);
    }
    std::set<std::string> listed;
    for (const ProviderInfo& provider : Providers()) {
        SCOPED_TRACE(std::string(provider.name));
        EXPECT_EQ(FindProvider(provider.name), &provider);
        EXPECT_STREQ(ProviderLibrary(provider.name), provider.library);
        EXPECT_TRUE(listed.insert(provider.library).second) << "two rows of one library";
        EXPECT_TRUE(
            std::filesystem::is_regular_file(std::filesystem::path(VANTREL_BIN_DIR) / provider.library));
        for (const ProviderOption& option : provider.options) {
            EXPECT_EQ(std::string(option.name).find(' '), std::string::npos);
            EXPECT_NE(std::string(option.help).find("--driver " + std::string(provider.name)),
                      std::string::npos)
                << option.help;
        }
    }
    // A provider built without a row (or a row without its build) is never found by --driver.
    EXPECT_EQ(listed, built);
    EXPECT_EQ(FindProvider("simulator"), nullptr);
    EXPECT_EQ(FindProvider(""), nullptr);
}

TEST(ProviderTableTest, OptionsBecomeTheProvidersSettings) {
    using Given = std::vector<std::pair<std::string, std::string>>;
    const struct {
        const char* driver; // nullptr: a library path
        Given given;
        std::optional<std::string> settings;
        std::string errorStart; // the error's pattern begins so
    } cases[] = {
        {"sim", {}, "", ""},
        {nullptr, {}, "", ""},
        {"tap", {{"tap", "/dev/ttyUSB0,/dev/ttyUSB1"}}, "txd=/dev/ttyUSB0\nrxd=/dev/ttyUSB1", ""},
        {"tap", {}, std::nullopt, "--driver tap には --tap"},
        {"tap", {{"tap", ""}}, std::nullopt, "--driver tap には --tap"},
        {"tap", {{"tap", "/dev/ttyUSB0"}}, std::nullopt, "--driver tap には --tap"},
        {"tap", {{"tap", "/dev/ttyUSB0,"}}, std::nullopt, "--driver tap には --tap"},
        {"tap", {{"tap", ",/dev/ttyUSB1"}}, std::nullopt, "--driver tap には --tap"},
        {"tap", {{"tap", "a,b,c"}}, std::nullopt, "--driver tap には --tap"},
        {"relay", {{"relay", "/dev/ttyS0"}}, "port=/dev/ttyS0", ""},
        {"relay", {{"relay-link", "/tmp/l"}, {"relay", "/dev/ttyS0"}}, "port=/dev/ttyS0\nlink=/tmp/l", ""},
        {"relay", {{"relay", "/dev/ttyS0"}, {"relay-link", ""}}, "port=/dev/ttyS0", ""},
        {"relay", {{"relay-link", "/tmp/l"}}, std::nullopt, "--driver relay には --relay"},
        {"sim", {{"tap", "a,b"}}, std::nullopt, "--%1 は --driver %2"},
        {"ftdi", {{"relay-link", "/tmp/l"}}, std::nullopt, "--%1 は --driver %2"},
        {"tap", {{"tap", "a,b"}, {"relay", "/dev/ttyS0"}}, std::nullopt, "--%1 は --driver %2"},
        {nullptr, {{"relay", "/dev/ttyS0"}}, std::nullopt, "--%1 は --driver %2"},
        {"sim", {{"tap", ""}}, "", ""},
        // A value of one part is taken whole, commas and all; a value of several lines is refused.
        {"stream",
         {{"stream-command", "ssh lab vantrel --record - --trigger 'on=hex:0D0A,action=mark'"}},
         "command=ssh lab vantrel --record - --trigger 'on=hex:0D0A,action=mark'",
         ""},
        {"relay", {{"relay", "/dev/serial/by-path/usb-0:1,2"}}, "port=/dev/serial/by-path/usb-0:1,2", ""},
        {"stream", {{"stream-file", "/tmp/words.fifo"}}, "file=/tmp/words.fifo", ""},
        {"stream", {}, "", ""},
        {"relay", {{"relay", "/dev/ttyS0\nlink=/tmp/x"}}, std::nullopt, "--%1 に改行は使えません。"},
        {"stream", {{"stream-command", "cat a\nfile=b"}}, std::nullopt, "--%1 に改行は使えません。"},
        {"tap", {{"stream-file", "/tmp/words.fifo"}}, std::nullopt, "--%1 は --driver %2"},
    };
    for (const auto& c : cases) {
        const ProviderInfo* provider = c.driver != nullptr ? FindProvider(c.driver) : nullptr;
        ASSERT_EQ(provider == nullptr, c.driver == nullptr);
        const ProviderSettingsResult result = ComposeProviderSettings(provider, c.given);
        const std::string trace = std::string(c.driver != nullptr ? c.driver : "PATH") + " with " +
                                  (c.given.empty() ? "nothing" : c.given[0].first + "=" + c.given[0].second);
        EXPECT_EQ(result.settings, c.settings) << trace;
        EXPECT_EQ(result.error.rfind(c.errorStart, 0), 0U) << trace << ": " << result.error;
        EXPECT_EQ(result.error.empty(), c.errorStart.empty()) << trace;
    }
    // The misplaced option and the provider it belongs to are named.
    const ProviderSettingsResult misplaced =
        ComposeProviderSettings(FindProvider("sim"), {{"relay-link", "/x"}});
    EXPECT_EQ(misplaced.error,
              usertext::Compose("--%1 は --driver %2 と一緒に指定してください。", {"relay-link", "relay"}));
}

} // namespace

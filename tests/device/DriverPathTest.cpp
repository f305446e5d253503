// What --driver names: our providers beside the program or installed, the vendor's library, a path.
#include "device/DriverPath.h"

#include "TempDir.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {

using ::testing::ElementsAreArray;

TEST(DriverPath, ResolvesTheDriverOption) {
    TempDir temp;
    ASSERT_TRUE(temp.ok());
    const std::filesystem::path& dir = temp.path();
    const auto exeDir = dir / "bin";
    const auto libDir = dir / "lib";
    std::filesystem::create_directories(exeDir);
    std::filesystem::create_directories(libDir);
    std::ofstream(libDir / ProviderLibrary("sim")).put('x');

    EXPECT_EQ(ResolveDriverPath("", exeDir, libDir), "libftd2xx.so");
    EXPECT_EQ(ResolveDriverPath("/opt/x/libftd2xx.so", exeDir, libDir), "/opt/x/libftd2xx.so");
    EXPECT_EQ(ResolveDriverPath("sim", exeDir, libDir), (libDir / ProviderLibrary("sim")).string());
    std::ofstream(exeDir / ProviderLibrary("sim")).put('x');
    EXPECT_EQ(ResolveDriverPath("sim", exeDir, libDir), (exeDir / ProviderLibrary("sim")).string());
    // Relative directories would depend on the working directory.
    EXPECT_EQ(ResolveDriverPath("sim", "bin", "."), ProviderLibrary("sim"));

    EXPECT_EQ(ResolveDriverPath("ftdi", exeDir, libDir), ProviderLibrary("ftdi"));
    std::ofstream(libDir / ProviderLibrary("ftdi")).put('x');
    EXPECT_EQ(ResolveDriverPath("ftdi", exeDir, libDir), (libDir / ProviderLibrary("ftdi")).string());
    // Without --driver: the vendor's library from the system's paths first, then our libftdi provider.
    EXPECT_THAT(DriverCandidates("", exeDir, libDir),
                ElementsAreArray({std::string("libftd2xx.so"), (libDir / ProviderLibrary("ftdi")).string()}));
    for (const auto& [name, library] :
         {std::pair{"tap", ProviderLibrary("tap")}, std::pair{"relay", ProviderLibrary("relay")}}) {
        std::ofstream(exeDir / library).put('x');
        EXPECT_EQ(ResolveDriverPath(name, exeDir, libDir), (exeDir / library).string()) << name;
    }
    EXPECT_THAT(DriverCandidates("sim", exeDir, libDir),
                ElementsAreArray({(exeDir / ProviderLibrary("sim")).string()}));

    // A library named without a directory is the file the user means, not one in the system's paths.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(libDir);
    EXPECT_EQ(ResolveDriverPath(ProviderLibrary("ftdi") + std::string(".copy"), exeDir, libDir),
              ProviderLibrary("ftdi") + std::string(".copy"));
    std::ofstream("mine.so").put('x');
    EXPECT_EQ(ResolveDriverPath("mine.so", exeDir, libDir), (libDir / "mine.so").string());
    std::filesystem::current_path(cwd);
}

} // namespace

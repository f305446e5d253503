// A capture larger than the memory the process may use: opening it fails with ENOMEM and leaves what
// the caller holds as it was, instead of ending the program.
#include "MemoryLimit.h"
#include "TempDir.h"
#include "capture/CVantrelDoc.h"
#include "capture/CaptureFile.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <unistd.h>

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

TEST(OutOfMemory, OpeningAFileLargerThanTheMemoryFailsAndKeepsTheWords) {
    if (!kAddressSpaceLimitWorks) {
        GTEST_SKIP() << kNoAddressSpaceLimit;
    }
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    // A sparse file: four times the memory the child may take, and no space on the disk.
    const std::string path = dir / "big.vtr";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(1024 * kMiB)), 0);
    ::close(fd);

    const int result = InChildProcess([&] {
        WordStore words;
        words.push_back(0x02803041u);
        if (!LimitAddressSpace(256 * kMiB)) {
            return 125;
        }
        const FileResult load = LoadCaptureFile(path, words);
        if (load.ok) {
            return 1;
        }
        if (load.error != ENOMEM) {
            return 2;
        }
        return words.size() == 1 && words[0] == 0x02803041u ? 0 : 3;
    });
    EXPECT_EQ(result, 0) << "126: std::bad_alloc went through, -1: the child died, 1: loaded, 2: another "
                            "error, 3: the words changed";
}

// The words fit but the rows of a capture with idle times hidden do not: the document keeps its
// capture, its rows and its modified flag.
TEST(OutOfMemory, CaptureWhoseRowsDoNotFitLeavesTheDocumentAsItWas) {
    if (!kAddressSpaceLimitWorks) {
        GTEST_SKIP() << kNoAddressSpaceLimit;
    }
    const int result = InChildProcess([] {
        CViewSetting setting;
        setting.IdleTime = 0;
        CVantrelDoc doc(RowLayoutOptions::Of(setting));
        doc.AppendWord(CW_DATA | 0x41);
        WordStore words;
        for (std::uint64_t i = 0; i < 16 * kMiB; ++i) {
            words.push_back(CW_DATA | 0x42);
        }
        // The rows need another 64 MiB.
        if (!LimitAddressSpace(8 * kMiB)) {
            return 125;
        }
        try {
            doc.ReplaceWords(std::move(words));
            return 1;
        } catch (const std::bad_alloc&) {
            const bool kept = doc.RawCount() == 1 && doc.RowCount() == 1 &&
                              doc.WordAt(0, 0) == (CW_DATA | 0x41) && doc.IsModified();
            return kept ? 0 : 2;
        }
    });
    EXPECT_EQ(result, 0) << "126: std::bad_alloc went through, -1: the child died, 1: the rows fitted, 2: "
                            "the document changed";
}

} // namespace

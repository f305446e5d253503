// A capture file of more than 4 GiB: word counts and offsets past 32 bits. The file is sparse, but
// loading it takes 4 GiB of memory and half a minute, so this program runs apart from the quick ones.
#include "TempDir.h"
#include "capture/CVantrelDoc.h"
#include "capture/CaptureFile.h"

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

TEST(LargeFile, LargerThanFourGibLoadsEveryWord) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir / "huge.vtr";
    const std::uint64_t size = (std::uint64_t{1} << 32) + 6;
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
        const unsigned char tail[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
        ASSERT_EQ(::pwrite(fd, tail, sizeof tail, static_cast<off_t>(size - sizeof tail)), 6);
        ::close(fd);
    }
    WordStore words;
    const FileResult result = LoadCaptureFile(path, words);
    std::filesystem::remove(path);
    ASSERT_TRUE(result.ok) << result.Reason();
    const std::uint64_t count = (std::uint64_t{1} << 30) + 2;
    ASSERT_EQ(words.size(), count);
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[count / 2], 0u);
    EXPECT_EQ(words[count - 2], 0x44332211u);
    EXPECT_EQ(words[count - 1], 0x00006655u);

    CViewSetting setting;
    CVantrelDoc doc(RowLayoutOptions::Of(setting));
    doc.ReplaceWords(std::move(words));
    EXPECT_EQ(doc.RowCount(), static_cast<std::int64_t>((count + 15) / 16));
    EXPECT_EQ(doc.RowLength(doc.RowCount() - 1), 2);
    EXPECT_EQ(doc.WordAt(doc.RowCount() - 1, 1), 0x00006655u);
    std::int64_t row = 0;
    std::int64_t column = 0;
    ASSERT_TRUE(doc.FindRowOf(count - 1, &row, &column));
    EXPECT_EQ(row, doc.RowCount() - 1);
    EXPECT_EQ(column, 1);
}

} // namespace

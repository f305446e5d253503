// An opened capture borrows its whole chunks from a private mapping of its file: no memory of its own for
// them, marks that never reach the file until saved, and a save that copies the unchanged chunks by the
// kernel.
#include "ProcessMaps.h"
#include "TempDir.h"
#include "capture/CVantrelDoc.h"
#include "capture/CaptureFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunk = WordStore::kChunkSize;

CaptureWord WordOf(std::size_t i) {
    return CW_DATA | static_cast<CaptureWord>(i * 2654435761u & 0x00FFFFFF & ~CW_MARK);
}

class MappedCapture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!WordStore::CanBorrow()) {
            GTEST_SKIP() << "chunks are not whole pages here: captures are read, not mapped";
        }
        ASSERT_TRUE(m_temp.ok());
        m_dir = m_temp.path();
    }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    // A capture file of `words` words WordOf(i), then `fragment` more bytes.
    std::string WriteCapture(const std::string& name, std::size_t words, std::size_t fragment = 0) const {
        std::vector<unsigned char> bytes;
        for (std::size_t i = 0; i < words; ++i) {
            const CaptureWord w = WordOf(i);
            for (int b = 0; b < 4; ++b) {
                bytes.push_back(static_cast<unsigned char>(w >> (8 * b)));
            }
        }
        for (std::size_t i = 0; i < fragment; ++i) {
            bytes.push_back(static_cast<unsigned char>(0xA1 + i));
        }
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    static std::vector<char> ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static WordStore Load(const std::string& path) {
        WordStore words;
        const FileResult result = LoadCaptureFile(path, words);
        EXPECT_TRUE(result.ok) << result.Reason();
        return words;
    }

    TempDir m_temp;
    fs::path m_dir;
};

TEST_F(MappedCapture, OpenOfABigSparseFileHoldsOnlyItsLastPartialChunk) {
    const std::string path = Path("sparse.vtr");
    constexpr std::size_t kChunks = 256; // a gigabyte of words
    { std::ofstream out(path, std::ios::binary); }
    fs::resize_file(path, kChunks * WordStore::kChunkBytes + 6);
    WordStore words = Load(path);
    ASSERT_EQ(words.size(), kChunks * kChunk + 2);
    EXPECT_LE(words.CapacityBytes(), WordStore::kChunkBytes + 64 * 1024);
    for (std::size_t k = 0; k < kChunks; ++k) {
        EXPECT_TRUE(words.Borrowed(k));
    }
    EXPECT_FALSE(words.Borrowed(kChunks));
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[kChunks * kChunk - 1], 0u);
}

// The whole chunks are mapped, the rest (with a trailing fragment completed by zero high-order bytes) is
// read into a chunk of the store's own.
TEST_F(MappedCapture, OpenedWordsAreTheFileWords) {
    struct Case {
        std::size_t words;
        std::size_t fragment;
        CaptureWord lastWord; // 0: the last whole word
    };
    const Case cases[] = {
        {kChunk, 0, 0},          {2 * kChunk, 0, 0},          {kChunk + 5, 0, 0},
        {kChunk, 1, 0x000000A1}, {kChunk + 3, 2, 0x0000A2A1}, {2 * kChunk, 3, 0x00A3A2A1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.words << " words, " << c.fragment << " bytes more");
        const WordStore words = Load(WriteCapture("c.vtr", c.words, c.fragment));
        ASSERT_EQ(words.size(), c.words + (c.fragment != 0 ? 1 : 0));
        for (std::size_t i = 0; i < c.words; ++i) {
            if (words[i] != WordOf(i)) {
                ADD_FAILURE() << "word " << i;
                break;
            }
        }
        if (c.fragment != 0) {
            EXPECT_EQ(words.back(), c.lastWord);
        }
        EXPECT_TRUE(words.Borrowed(0));
    }
}

TEST_F(MappedCapture, AppendingAfterOpenKeepsTheFileAsItWas) {
    const std::string path = WriteCapture("a.vtr", kChunk + 3);
    const std::vector<char> before = ReadBytes(path);
    CViewSetting settings;
    CVantrelDoc doc(RowLayoutOptions::Of(settings));
    doc.ReplaceWords(Load(path));
    std::vector<CaptureWord> more(kChunk, CW_DATA | 0x55);
    ASSERT_TRUE(doc.AppendWords(more));
    ASSERT_EQ(doc.RawCount(), 2 * kChunk + 3);
    EXPECT_EQ(doc.RawWord(kChunk + 2), WordOf(kChunk + 2));
    EXPECT_EQ(doc.RawWord(kChunk + 3), CW_DATA | 0x55);
    EXPECT_EQ(doc.RawWord(2 * kChunk + 2), CW_DATA | 0x55);
    EXPECT_EQ(ReadBytes(path), before);
}

// Marks are copies of their pages: the file keeps its bytes until the capture is saved, and the save
// writes them, over the opened file itself or to another one.
TEST_F(MappedCapture, MarksReachTheFileOnlyBySaving) {
    for (const bool sameFile : {true, false}) {
        SCOPED_TRACE(sameFile ? "saved over the opened file" : "saved to another file");
        const std::string path = WriteCapture("m.vtr", 2 * kChunk + 7);
        const std::vector<char> before = ReadBytes(path);
        CViewSetting settings;
        settings.Cols = 16;
        CVantrelDoc doc(RowLayoutOptions::Of(settings));
        doc.ReplaceWords(Load(path));
        const std::uint64_t marked[] = {0, kChunk - 1, kChunk + 16, 2 * kChunk + 6};
        for (const std::uint64_t raw : marked) {
            ASSERT_TRUE(
                doc.ToggleMark(static_cast<std::int64_t>(raw / 16), static_cast<std::int64_t>(raw % 16)));
        }
        EXPECT_EQ(ReadBytes(path), before);
        const std::string saved = sameFile ? path : Path("other.vtr");
        ASSERT_TRUE(SaveCaptureFile(saved, doc.Words()).ok);
        const WordStore reread = Load(saved);
        ASSERT_EQ(reread.size(), doc.RawCount());
        for (std::size_t i = 0; i < reread.size(); ++i) {
            const bool isMarked = std::find(std::begin(marked), std::end(marked), i) != std::end(marked);
            if (reread[i] != (isMarked ? WordOf(i) | CW_MARK : WordOf(i)) || doc.RawWord(i) != reread[i]) {
                ADD_FAILURE() << "word " << i;
                break;
            }
        }
        if (!sameFile) {
            EXPECT_EQ(ReadBytes(path), before);
        }
        fs::remove(Path("other.vtr"));
    }
}

// After a save the document's words are the saved file's: the file it was opened from (replaced by the
// save, or left as it was) is mapped no more, so a replaced file gives back its room; marks are the
// file's now, and a mark changed after the save is the process's own again, never the file's.
TEST_F(MappedCapture, AfterASaveTheWordsAreTheSavedFiles) {
    for (const bool sameFile : {true, false}) {
        SCOPED_TRACE(sameFile ? "saved over the opened file" : "saved to another file");
        const std::string path = WriteCapture("m.vtr", 2 * kChunk + 7);
        CViewSetting settings;
        settings.Cols = 16;
        CVantrelDoc doc(RowLayoutOptions::Of(settings));
        doc.ReplaceWords(Load(path));
        ASSERT_TRUE(doc.ToggleMark(0, 3));
        ASSERT_TRUE(Mapped(path));
        const std::string saved = sameFile ? path : Path("other.vtr");
        std::shared_ptr<const FileHandle> written;
        ASSERT_TRUE(SaveCaptureFile(saved, doc.Words(), {}, {}, &written).ok);
        ASSERT_NE(written, nullptr);
        const std::vector<char> savedBytes = ReadBytes(saved);
        doc.WordsSaved(written);
        if (sameFile) {
            EXPECT_FALSE(Mapped(path + " (deleted)")) << "the replaced file is still mapped";
        } else {
            EXPECT_FALSE(Mapped(path)) << "the opened file is still mapped";
        }
        EXPECT_TRUE(Mapped(saved));
        EXPECT_TRUE(doc.Words().Borrowed(0));
        EXPECT_TRUE(doc.Words().CleanSource(0).has_value()) << "the saved marks count as changes";
        for (std::size_t i = 0; i < doc.RawCount(); ++i) {
            if (doc.RawWord(i) != (i == 3 ? WordOf(i) | CW_MARK : WordOf(i))) {
                ADD_FAILURE() << "word " << i;
                break;
            }
        }
        ASSERT_TRUE(doc.ToggleMark(0, 3));
        ASSERT_TRUE(doc.ToggleMark(kChunk / 16, 1));
        EXPECT_EQ(ReadBytes(saved), savedBytes) << "a mark after the save reached the file";
        const std::string again = Path("again.vtr");
        ASSERT_TRUE(SaveCaptureFile(again, doc.Words()).ok);
        const WordStore reread = Load(again);
        ASSERT_EQ(reread.size(), doc.RawCount());
        for (std::size_t i = 0; i < reread.size(); ++i) {
            if (reread[i] != (i == kChunk + 1 ? WordOf(i) | CW_MARK : WordOf(i))) {
                ADD_FAILURE() << "word " << i << " of the next save";
                break;
            }
        }
        fs::remove(Path("other.vtr"));
        fs::remove(again);
    }
}

// A file stays mapped while a chunk still borrows from it, and no longer: each way a store lets its chunks
// go gives the mapping back with the last of them, and none before.
TEST_F(MappedCapture, TheMappingGoesWithTheLastChunkBorrowingFromIt) {
    struct Case {
        const char* what;
        void (*partly)(WordStore&); // leaves a chunk borrowing
        void (*rest)(WordStore&);   // lets the last one go
    };
    const Case cases[] = {
        {"truncated", [](WordStore& w) { w.Truncate(kChunk / 2); }, [](WordStore& w) { w.Truncate(0); }},
        {"appended to after a cut", [](WordStore& w) { w.Truncate(kChunk + 3); },
         [](WordStore& w) {
             w.Truncate(kChunk / 2);
             w.push_back(CW_DATA | 1);
         }},
        {"cleared", [](WordStore& w) { w.Truncate(2 * kChunk); }, [](WordStore& w) { w.clear(); }},
        {"moved from, then replaced", [](WordStore& w) { w = WordStore(std::move(w)); },
         [](WordStore& w) { w = WordStore(); }},
        {"destroyed", [](WordStore&) {}, [](WordStore& w) { const WordStore gone(std::move(w)); }},
    };
    const std::string path = WriteCapture("g.vtr", 3 * kChunk + 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WordStore words = Load(path);
        ASSERT_TRUE(Mapped(path));
        c.partly(words);
        ASSERT_TRUE(words.Borrowed(0));
        ASSERT_TRUE(Mapped(path)) << "let go while chunk 0 still borrows from it";
        EXPECT_EQ(words[1], WordOf(1));
        c.rest(words);
        EXPECT_FALSE(Mapped(path)) << "still mapped with no chunk borrowing from it";
    }
}

// Clearing marks that are not there writes nothing: the chunks stay copies of the file.
TEST_F(MappedCapture, ClearingNoMarksLeavesTheChunksAsTheFile) {
    const std::string path = WriteCapture("n.vtr", 2 * kChunk);
    CViewSetting settings;
    CVantrelDoc doc(RowLayoutOptions::Of(settings));
    doc.ReplaceWords(Load(path));
    doc.ClearAllMarks();
    EXPECT_TRUE(doc.Words().CleanSource(0).has_value());
    EXPECT_TRUE(doc.Words().CleanSource(1).has_value());
    ASSERT_TRUE(doc.ToggleMark(0, 0));
    ASSERT_TRUE(doc.ToggleMark(0, 0));
    EXPECT_FALSE(doc.Words().CleanSource(0).has_value());
    EXPECT_TRUE(doc.Words().CleanSource(1).has_value());
}

// A save whose kernel copy fails: a file system that cannot copy falls back on writing the words, any
// other failure fails the save and leaves the old file.
TEST_F(MappedCapture, KernelCopyFailures) {
    struct Case {
        int error;
        bool saved;
    };
    static int injected = 0;
    const auto failingCopy = [](int, off_t*, int, off_t*, std::size_t, unsigned) -> ssize_t {
        errno = injected;
        return -1;
    };
    const Case cases[] = {{EXDEV, true},      {EINVAL, true}, {ENOSYS, true},
                          {EOPNOTSUPP, true}, {EIO, false},   {ENOSPC, false}};
    const std::string path = WriteCapture("k.vtr", 2 * kChunk + 1);
    const WordStore words = Load(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "copy fails with " << std::strerror(c.error));
        injected = c.error;
        const std::string saved = Path("saved.vtr");
        WriteCapture("saved.vtr", 3);
        const std::vector<char> old = ReadBytes(saved);
        SaveOptions options;
        options.copyRange = failingCopy;
        const FileResult result = SaveCaptureFile(saved, words, {}, options);
        EXPECT_EQ(result.ok, c.saved);
        EXPECT_EQ(ReadBytes(saved), c.saved ? ReadBytes(path) : old);
        if (!c.saved) {
            EXPECT_EQ(result.error, c.error);
        }
    }
}

// A copy that stops part way (one odd byte at a time, then unsupported) ends with the words written.
TEST_F(MappedCapture, KernelCopyThatStopsPartWayIsCompletedByWriting) {
    static int calls = 0;
    const auto stingyCopy = [](int in, off_t* offIn, int out, off_t* offOut, std::size_t,
                               unsigned) -> ssize_t {
        if (++calls > 3) {
            errno = EXDEV;
            return -1;
        }
        return ::copy_file_range(in, offIn, out, offOut, 3, 0);
    };
    const std::string path = WriteCapture("p.vtr", kChunk + 2);
    SaveOptions options;
    options.copyRange = stingyCopy;
    ASSERT_TRUE(SaveCaptureFile(Path("copy.vtr"), Load(path), {}, options).ok);
    EXPECT_EQ(ReadBytes(Path("copy.vtr")), ReadBytes(path));
}

} // namespace

namespace {

// A file cut under an opened capture: its words past the cut read as zeros, the store tells how many
// are left, and the document keeps those, marks included, and can go on appending; a cut page of a
// mapping that is no capture's still ends the program as before, so that no other fault is hidden.
TEST_F(MappedCapture, ACutFileLosesOnlyTheWordsPastTheCut) {
    const std::string path = WriteCapture("cut.vtr", 3 * kChunk + 10);
    CViewSetting settings;
    CVantrelDoc doc(RowLayoutOptions::Of(settings));
    WordStore words;
    ASSERT_TRUE(LoadCaptureFile(path, words).ok);
    doc.ReplaceWords(std::move(words));
    ASSERT_TRUE(doc.ToggleMark(0, 5));
    const std::size_t kept = kChunk + 3000;
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kept * sizeof(CaptureWord))), 0);

    EXPECT_EQ(doc.RawWord(2 * kChunk + 7), 0U);
    EXPECT_EQ(doc.Words().ReadableWords(), kept);
    EXPECT_EQ(doc.KeepReadable(), 3 * kChunk + 10 - kept);
    ASSERT_EQ(doc.RawCount(), kept);
    EXPECT_EQ(doc.RawWord(5), WordOf(5) | CW_MARK);
    EXPECT_EQ(doc.RawWord(kept - 1), WordOf(kept - 1));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.KeepReadable(), 0U);
    ASSERT_TRUE(doc.AppendWord(CW_DATA | 'x'));
    EXPECT_EQ(doc.RawWord(kept), CW_DATA | 'x');
    EXPECT_EQ(doc.RawWord(kept - 1), WordOf(kept - 1));

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string other = WriteCapture("other.vtr", kChunk);
            const int fd = ::open(other.c_str(), O_RDONLY | O_CLOEXEC);
            void* map = ::mmap(nullptr, WordStore::kChunkBytes, PROT_READ, MAP_PRIVATE, fd, 0);
            static_cast<void>(::truncate(other.c_str(), 0));
            std::_Exit(static_cast<int>(static_cast<volatile CaptureWord*>(map)[kChunk / 2]));
        },
        // Killed by SIGBUS, or ended by a sanitizer's own handler; never a read of zeros.
        [](int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == 0); }, "");
}

} // namespace

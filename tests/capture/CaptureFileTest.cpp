#include "capture/CaptureFile.h"

#include "TempDir.h"
#include "capture/CVantrelDoc.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

class CaptureFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_temp.ok());
        dir = m_temp.path();
    }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    static std::vector<unsigned char> ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static WordStore Store(const std::vector<CaptureWord>& words) {
        WordStore store;
        store.append(words.data(), words.size());
        return store;
    }
    static std::vector<CaptureWord> Words(const WordStore& store) {
        std::vector<CaptureWord> v;
        for (std::size_t i = 0; i < store.size(); ++i) {
            v.push_back(store[i]);
        }
        return v;
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) {
            names.push_back(e.path().filename().string());
        }
        return names;
    }

    TempDir m_temp;
    fs::path dir;
};

TEST_F(CaptureFileTest, WordsAreStoredLittleEndianWithNothingElse) {
    ASSERT_TRUE(SaveCaptureFile(Path("a.vtr"), Store({0x02803041, 0x040003E8})).ok);
    EXPECT_EQ(ReadBytes(Path("a.vtr")),
              (std::vector<unsigned char>{0x41, 0x30, 0x80, 0x02, 0xE8, 0x03, 0x00, 0x04}));
}

TEST_F(CaptureFileTest, EmptyCaptureIsAnEmptyFile) {
    ASSERT_TRUE(SaveCaptureFile(Path("e.vtr"), WordStore{}).ok);
    EXPECT_EQ(fs::file_size(Path("e.vtr")), 0u);
    WordStore loaded = Store({1, 2, 3});
    ASSERT_TRUE(LoadCaptureFile(Path("e.vtr"), loaded).ok);
    EXPECT_EQ(loaded.size(), 0u);
}

TEST_F(CaptureFileTest, RoundTripKeepsEveryBitAndIsByteIdentical) {
    std::vector<CaptureWord> words;
    for (std::uint32_t i = 0; i < 3'000'000; ++i) { // spans several storage chunks
        words.push_back(i * 2654435761u);
    }
    words.push_back(0xFFFFFFFF);
    words.push_back(CW_IDLE | CW_MARK | 123);
    ASSERT_TRUE(SaveCaptureFile(Path("r.vtr"), Store(words)).ok);
    WordStore loaded;
    ASSERT_TRUE(LoadCaptureFile(Path("r.vtr"), loaded).ok);
    EXPECT_EQ(Words(loaded), words);
    ASSERT_TRUE(SaveCaptureFile(Path("r2.vtr"), loaded).ok);
    EXPECT_EQ(ReadBytes(Path("r.vtr")), ReadBytes(Path("r2.vtr")));
}

TEST_F(CaptureFileTest, TrailingFragmentBecomesOneMoreWordWithZeroHighBytes) {
    struct Case {
        std::vector<unsigned char> bytes;
        std::vector<CaptureWord> words;
    };
    const Case cases[] = {
        {{0x41}, {0x00000041}},
        {{0x41, 0x30}, {0x00003041}},
        {{0x41, 0x30, 0x80}, {0x00803041}},
        {{0x41, 0x30, 0x80, 0x02, 0xAA, 0xBB}, {0x02803041, 0x0000BBAA}},
    };
    for (const Case& c : cases) {
        WriteBytes(Path("t.vtr"), c.bytes);
        WordStore loaded;
        ASSERT_TRUE(LoadCaptureFile(Path("t.vtr"), loaded).ok);
        EXPECT_EQ(Words(loaded), c.words) << c.bytes.size() << " bytes";
    }
}

TEST_F(CaptureFileTest, FailedOpenLeavesTheWordsAsTheyWere) {
    fs::create_directory(Path("sub"));
    struct Case {
        std::string path;
        int error;
    };
    const Case cases[] = {
        {Path("missing.vtr"), ENOENT}, {Path("sub"), EISDIR}, {Path("nodir/x.vtr"), ENOENT}};
    for (const Case& c : cases) {
        WordStore words = Store({7, 8});
        const FileResult r = LoadCaptureFile(c.path, words);
        EXPECT_FALSE(r.ok) << c.path;
        EXPECT_EQ(r.error, c.error) << c.path;
        EXPECT_FALSE(r.Reason().empty());
        EXPECT_EQ(Words(words), (std::vector<CaptureWord>{7, 8}));
    }
}

TEST_F(CaptureFileTest, CancelledLoadChangesNothing) {
    std::vector<CaptureWord> big(3'000'000, 0x02000041);
    ASSERT_TRUE(SaveCaptureFile(Path("big.vtr"), Store(big)).ok);
    WordStore words = Store({5});
    const FileResult r =
        LoadCaptureFile(Path("big.vtr"), words, [](std::uint64_t, std::uint64_t) { return false; });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(Words(words), (std::vector<CaptureWord>{5}));
}

TEST_F(CaptureFileTest, FailedSaveKeepsTheOldFileAndLeavesNoTemporary) {
    WriteBytes(Path("keep.vtr"), {1, 2, 3, 4});
    // A cancelled save stops part way.
    const std::vector<CaptureWord> big(3'000'000, 0x02000041);
    const FileResult cancelled =
        SaveCaptureFile(Path("keep.vtr"), Store(big), [](std::uint64_t, std::uint64_t) { return false; });
    EXPECT_FALSE(cancelled.ok);
    EXPECT_EQ(ReadBytes(Path("keep.vtr")), (std::vector<unsigned char>{1, 2, 3, 4}));

    // The target is a directory: the rename fails.
    fs::create_directory(Path("adir"));
    EXPECT_FALSE(SaveCaptureFile(Path("adir"), Store({1})).ok);
    EXPECT_TRUE(fs::is_directory(Path("adir")));

    EXPECT_FALSE(SaveCaptureFile(Path("nodir/x.vtr"), Store({1})).ok);

    std::vector<std::string> entries = Entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"adir", "keep.vtr"}));
}

TEST_F(CaptureFileTest, SaveReplacesAnExistingFileAndKeepsItsMode) {
    WriteBytes(Path("m.vtr"), {9, 9, 9, 9, 9, 9, 9, 9});
    fs::permissions(Path("m.vtr"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(SaveCaptureFile(Path("m.vtr"), Store({0x01020304})).ok);
    EXPECT_EQ(ReadBytes(Path("m.vtr")), (std::vector<unsigned char>{4, 3, 2, 1}));
    EXPECT_EQ(fs::status(Path("m.vtr")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Saving to a symbolic link writes the file it names: the link stays a link, the file keeps its mode,
// and the temporary lies beside that file (in its directory), never beside the link.
TEST_F(CaptureFileTest, SaveThroughALinkReplacesTheFileItNames) {
    fs::create_directory(Path("real"));
    struct Case {
        const char* name;
        std::string link;
        std::string target;
        std::vector<std::pair<std::string, std::string>> links; // link -> what it names
    };
    const Case cases[] = {
        {"relative", Path("rel.vtr"), Path("real/rel.vtr"), {{Path("rel.vtr"), "real/rel.vtr"}}},
        {"absolute", Path("abs.vtr"), Path("real/abs.vtr"), {{Path("abs.vtr"), Path("real/abs.vtr")}}},
        {"chain",
         Path("chain.vtr"),
         Path("real/end.vtr"),
         {{Path("chain.vtr"), "real/middle.vtr"}, {Path("real/middle.vtr"), "end.vtr"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(c.target, {9, 9, 9, 9});
        fs::permissions(c.target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        for (const auto& [link, to] : c.links) {
            fs::create_symlink(to, link);
        }
        const FileResult result = SaveCaptureFile(c.link, Store({0x01020304}));
        ASSERT_TRUE(result.ok) << result.Reason();
        for (const auto& [link, to] : c.links) {
            ASSERT_TRUE(fs::is_symlink(link)) << link;
            EXPECT_EQ(fs::read_symlink(link).string(), to);
        }
        EXPECT_EQ(ReadBytes(c.target), (std::vector<unsigned char>{4, 3, 2, 1}));
        EXPECT_EQ(fs::status(c.target).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }
    std::vector<std::string> real;
    for (const auto& e : fs::directory_iterator(Path("real"))) {
        real.push_back(e.path().filename().string());
    }
    std::sort(real.begin(), real.end());
    EXPECT_EQ(real, (std::vector<std::string>{"abs.vtr", "end.vtr", "middle.vtr", "rel.vtr"}));
}

TEST_F(CaptureFileTest, SaveThroughALinkToANewFileCreatesThatFile) {
    fs::create_symlink("new.vtr", Path("link.vtr"));
    ASSERT_TRUE(SaveCaptureFile(Path("link.vtr"), Store({0x01020304})).ok);
    EXPECT_TRUE(fs::is_symlink(Path("link.vtr")));
    EXPECT_EQ(ReadBytes(Path("new.vtr")), (std::vector<unsigned char>{4, 3, 2, 1}));
}

TEST_F(CaptureFileTest, FailedSaveThroughALinkKeepsTheLinkAndTheOldFile) {
    WriteBytes(Path("old.vtr"), {1, 2, 3, 4});
    fs::create_symlink("old.vtr", Path("link.vtr"));
    const std::vector<CaptureWord> big(3'000'000, 0x02000041);
    EXPECT_FALSE(
        SaveCaptureFile(Path("link.vtr"), Store(big), [](std::uint64_t, std::uint64_t) { return false; }).ok);
    EXPECT_TRUE(fs::is_symlink(Path("link.vtr")));
    EXPECT_EQ(ReadBytes(Path("old.vtr")), (std::vector<unsigned char>{1, 2, 3, 4}));
    std::vector<std::string> entries = Entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"link.vtr", "old.vtr"}));
}

// Without /proc the unnamed temporary could not be named: the save takes a named one from the start,
// and a cancelled save still leaves the old file and nothing else.
TEST_F(CaptureFileTest, WithoutProcASaveUsesANamedTemporary) {
    const SaveOptions noProc{Path("no-proc/self/fd")};
    WriteBytes(Path("p.vtr"), {1, 2, 3, 4});
    fs::permissions(Path("p.vtr"), fs::perms::owner_read | fs::perms::owner_write);
    const std::vector<CaptureWord> big(3'000'000, 0x02000041);
    EXPECT_FALSE(SaveCaptureFile(
                     Path("p.vtr"), Store(big), [](std::uint64_t, std::uint64_t) { return false; }, noProc)
                     .ok);
    EXPECT_EQ(ReadBytes(Path("p.vtr")), (std::vector<unsigned char>{1, 2, 3, 4}));
    EXPECT_EQ(Entries(), std::vector<std::string>{"p.vtr"});

    const FileResult result = SaveCaptureFile(Path("p.vtr"), Store({0x01020304}), {}, noProc);
    ASSERT_TRUE(result.ok) << result.Reason();
    EXPECT_EQ(ReadBytes(Path("p.vtr")), (std::vector<unsigned char>{4, 3, 2, 1}));
    EXPECT_EQ(fs::status(Path("p.vtr")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Entries(), std::vector<std::string>{"p.vtr"});
}

TEST_F(CaptureFileTest, SaveKeepsTheOwnerAndGroupOfTheReplacedFile) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give the test file a foreign owner";
    }
    WriteBytes(Path("o.vtr"), {1, 2, 3, 4});
    ASSERT_EQ(::chown(Path("o.vtr").c_str(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(Path("o.vtr").c_str(), 02640), 0);
    fs::create_symlink("o.vtr", Path("link.vtr"));
    ASSERT_TRUE(SaveCaptureFile(Path("link.vtr"), Store({0x01020304})).ok);
    struct stat st {};
    ASSERT_EQ(::stat(Path("o.vtr").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
    EXPECT_EQ(st.st_mode & 07777, 02640u);
}

TEST_F(CaptureFileTest, HiddenIdleWordsAndMarksAreSavedAndComeBack) {
    CViewSetting settings;
    settings.IdleTime = 0;
    CVantrelDoc doc(RowLayoutOptions::Of(settings));
    for (const CaptureWord w : {CW_DATA | 0x41u, CW_IDLE | 250u, CW_DATA | CW_TXD | 0x42u}) {
        doc.AppendWord(w);
    }
    ASSERT_TRUE(doc.ToggleMark(0, 1));
    ASSERT_TRUE(SaveCaptureFile(Path("d.vtr"), doc.Words()).ok);

    settings.IdleTime = 1;
    CVantrelDoc reopened(RowLayoutOptions::Of(settings));
    reopened.AppendWord(0x12345678);
    WordStore words;
    ASSERT_TRUE(LoadCaptureFile(Path("d.vtr"), words).ok);
    reopened.ReplaceWords(std::move(words));
    EXPECT_FALSE(reopened.IsModified());
    ASSERT_EQ(reopened.RowCount(), 1);
    ASSERT_EQ(reopened.RowLength(0), 3);
    EXPECT_EQ(reopened.WordAt(0, 1), CW_IDLE | 250u);
    EXPECT_TRUE(IsMarked(reopened.WordAt(0, 2)));
    reopened.AppendWord(CW_DATA | 0x43);
    EXPECT_TRUE(reopened.IsModified());
}

} // namespace

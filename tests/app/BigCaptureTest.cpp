// A capture larger than the memory the program may take opens, scrolls to its end, is searched, marked,
// printed a page of and saved. The program runs in a child process whose data (heap, stacks, memory of
// its own) is limited to a fraction of the capture: the words must be the file's mapping, read through
// the system's file cache, never copies of the program's own.
#include "AppFixture.h"
#include "MemoryLimit.h"
#include "app/commands/CCommandTable.h"
#include "app/commands/CFileCommands.h"
#include "capture/CVantrelDoc.h"
#include "capture/CaptureFile.h"
#include "command/CommandIds.h"
#include "navigation/SearchState.h"
#include "view/CVantrelView.h"
#include "view/CViewPrinter.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr std::uint64_t kCaptureBytes = std::uint64_t{1} << 30;
// The data the child may hold: enough for the program, a quarter of the capture.
constexpr rlim_t kDataLimit = rlim_t{256} << 20;
// Set in the child, to the capture it works on.
constexpr const char* kChildVariable = "VANTREL_TEST_BIG_CAPTURE";
// The one data word, near the end; every other word is of no kind (the file is sparse).
constexpr std::uint64_t kFoundAt = kCaptureBytes / 4 - 100;
constexpr CaptureWord kFound = CW_DATA | 'Z';

class BigCaptureTest : public AppFixture {};

TEST_F(BigCaptureTest, LargerThanTheMemoryOpensScrollsSearchesMarksPrintsAndSaves) {
    if (!kAddressSpaceLimitWorks) {
        GTEST_SKIP() << kNoAddressSpaceLimit;
    }
    const char* capture = std::getenv(kChildVariable);
    if (capture == nullptr) {
        const std::string path = Path(QStringLiteral("big.vtr")).toStdString();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kCaptureBytes)), 0); // sparse: no space on the disk
        const CaptureWord found = kFound; // the byte order of the file is the host's here
        ASSERT_EQ(::pwrite(fd, &found, sizeof found, static_cast<off_t>(kFoundAt * 4)), 4);
        ::close(fd);
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildVariable), QString::fromStdString(path));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.setChildProcessModifier([] {
            const rlimit limit{kDataLimit, kDataLimit};
            ::setrlimit(RLIMIT_DATA, &limit);
        });
        child.start(
            QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
            {QStringLiteral("--gtest_filter=%1.%2")
                 .arg(QString::fromLatin1(test->test_suite_name()), QString::fromLatin1(test->name()))});
        ASSERT_TRUE(child.waitForFinished(300'000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
        return;
    }

    ASSERT_TRUE(Start());
    CFileCommands& files = m_app->FileCommands();
    ASSERT_TRUE(files.OpenDocumentFile(QString::fromLocal8Bit(capture)));
    CVantrelDoc& doc = m_app->Document();
    ASSERT_EQ(doc.RawCount(), kCaptureBytes / 4);
    CVantrelView& view = m_app->View();
    view.resize(800, 600);

    // The last rows, painted.
    const std::int64_t lastRow = doc.RowCount() - 1;
    view.MoveCursor({lastRow, 0}, false);
    EXPECT_FALSE(view.grab().isNull());
    EXPECT_EQ(view.Cursor().row, lastRow);

    // A search from the top reads every word up to the one near the end.
    view.MoveCursor({0, 0}, false);
    g_searchMode = SearchMode::Text;
    g_searchText = QStringLiteral("Z");
    m_app->Commands().Execute(ID_SEARCH_NEXT);
    std::int64_t row = 0;
    std::int64_t column = 0;
    ASSERT_TRUE(doc.FindRowOf(kFoundAt, &row, &column));
    ASSERT_EQ(view.Cursor(), (Cell{row, column})) << "the search did not reach the word";

    m_app->Commands().Execute(ID_MARK_TOGGLE);
    EXPECT_EQ(doc.RawWord(kFoundAt), kFound | CW_MARK);

    // The page with the marked word.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = Path(QStringLiteral("page.pdf"));
    printer.setOutputFileName(pdf);
    CViewPrinter pages(doc, m_app->View().Settings());
    const PrintPageLayout first = pages.Layout(&printer, CViewPrinter::PageSizeOf(printer));
    ASSERT_GT(first.rowsPerPage, 0);
    const auto page = static_cast<int>(row / first.rowsPerPage + 1);
    EXPECT_EQ(pages.Print(printer, page, page), PrintOutcome::Printed);
    EXPECT_GT(QFile(pdf).size(), 0);

    const QString saved = Path(QStringLiteral("saved.vtr"));
    m_prompts->saveNames.push_back(saved);
    files.OnFileSaveAs();
    ASSERT_EQ(QFile(saved).size(), static_cast<qint64>(kCaptureBytes));
    EXPECT_FALSE(doc.IsModified());
    WordStore reread;
    ASSERT_TRUE(LoadCaptureFile(saved.toStdString(), reread).ok);
    EXPECT_EQ(reread[kFoundAt], kFound | CW_MARK);
    EXPECT_EQ(reread[0], 0U);
    EXPECT_EQ(reread[reread.size() - 1], 0U);
}

} // namespace

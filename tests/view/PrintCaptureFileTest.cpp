#include "view/PrintCaptureFile.h"

#include "PdfProbe.h"
#include "ViewTestSupport.h"
#include "capture/CaptureFile.h"

#include <QFile>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class PrintCaptureFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // A capture file of `words` data words.
    QString WriteCapture(std::size_t words) {
        const QString path = m_dir.filePath(QStringLiteral("capture.vtr"));
        WordStore store;
        const std::vector<CaptureWord> data = DataWords(words);
        store.append(data.data(), data.size());
        EXPECT_TRUE(SaveCaptureFile(QFile::encodeName(path).toStdString(), store).ok);
        return path;
    }

    [[nodiscard]] QString Out(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
    CViewSetting m_setting;
};

std::vector<std::vector<int>> RowsOfPages(const QString& pdf) {
    std::vector<std::vector<int>> pages;
    for (int page = 1; page <= PdfPageCount(pdf); ++page) {
        pages.push_back(ReadGrid(PdfWords(pdf, page)).rows);
    }
    return pages;
}

TEST_F(PrintCaptureFileTest, PrintsEveryRowOnceInOrderWithTheGivenSettings) {
    m_setting.Cols = 8;
    const QString capture = WriteCapture(8 * 150);
    QString error;
    ASSERT_EQ(PrintCaptureFile(capture, Out("all.pdf"), 0, 0, m_setting, &error), 0) << error.toStdString();

    const std::vector<std::vector<int>> pages = RowsOfPages(Out("all.pdf"));
    ASSERT_GT(pages.size(), 2U);
    std::vector<int> printed;
    for (const std::vector<int>& rows : pages) {
        printed.insert(printed.end(), rows.begin(), rows.end());
    }
    EXPECT_EQ(printed, Numbers(1, 150));
    EXPECT_EQ(ReadGrid(PdfWords(Out("all.pdf"), 1)).columns, Numbers(1, 8));

    // A range prints those pages of the same job.
    ASSERT_EQ(PrintCaptureFile(capture, Out("range.pdf"), 2, 3, m_setting, &error), 0);
    EXPECT_EQ(RowsOfPages(Out("range.pdf")), (std::vector<std::vector<int>>{pages[1], pages[2]}));
    // An open end runs to the last page.
    ASSERT_EQ(PrintCaptureFile(capture, Out("tail.pdf"), 3, 0, m_setting, &error), 0);
    EXPECT_EQ(PdfPageCount(Out("tail.pdf")), static_cast<int>(pages.size()) - 2);
}

TEST_F(PrintCaptureFileTest, FailuresSayWhy) {
    const QString capture = WriteCapture(16 * 5);
    struct Case {
        const char* what;
        QString file;
        QString pdf;
        int from;
        int to;
        QString mentioned;
    };
    const QString missing = m_dir.filePath(QStringLiteral("missing.vtr"));
    const QString unwritable = m_dir.filePath(QStringLiteral("no-such-dir/out.pdf"));
    const Case cases[] = {
        {"missing file", missing, Out("a.pdf"), 0, 0, missing},
        {"a directory", m_dir.path(), Out("b.pdf"), 0, 0, m_dir.path()},
        {"pages past the end", capture, Out("c.pdf"), 4, 9, QStringLiteral("4-9")},
        {"reversed range", capture, Out("d.pdf"), 2, 1, QStringLiteral("2-1")},
        {"unwritable output", capture, unwritable, 0, 0, unwritable},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_NE(PrintCaptureFile(c.file, c.pdf, c.from, c.to, m_setting, &error), 0) << c.what;
        EXPECT_TRUE(error.contains(c.mentioned)) << c.what << ": " << error.toStdString();
        EXPECT_FALSE(QFile::exists(c.pdf)) << c.what;
    }
    // The message is optional for callers that only need the result.
    EXPECT_NE(PrintCaptureFile(missing, Out("e.pdf"), 0, 0, m_setting, nullptr), 0);
}

TEST_F(PrintCaptureFileTest, WithoutAPrinterPrintingFailsWithAReason) {
    if (!QPrinterInfo::defaultPrinter().isNull()) {
        GTEST_SKIP() << "a printer is set up here; printing to it would waste paper";
    }
    QString error;
    EXPECT_NE(PrintCaptureFile(WriteCapture(16), QString(), 0, 0, m_setting, &error), 0);
    EXPECT_TRUE(error.contains(QStringLiteral("プリンタ"))) << error.toStdString();
}

} // namespace

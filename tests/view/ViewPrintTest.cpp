#include "PdfProbe.h"
#include "ViewTestSupport.h"
#include "view/CPrintCommands.h"
#include "view/CViewPrinter.h"
#include "view/PrintPageRange.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

constexpr double kMarginMm = 10.0;

// A PDF printer on A4 with 10 mm margins, high resolution as a real printer would be.
void MakePdfPrinter(QPrinter& printer, const QString& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                      QPageLayout::Millimeter));
}

// Makes the paper just high enough for the column header, `rows` rows and half a row more, keeping the
// A4 width (and so the print font). Fewer rows than one gives a page lower than header plus one row.
void SetPageHeightInRows(QPrinter& printer, CViewPrinter& viewPrinter, double rows) {
    const ViewMetrics m = viewPrinter.Layout(&printer, CViewPrinter::PageSizeOf(printer)).metrics;
    const double pixels = m.laneHeight + rows * m.rowHeight;
    const double millimetres = pixels * 25.4 / printer.resolution() + 2 * kMarginMm;
    printer.setPageSize(
        QPageSize(QSizeF(210.0, millimetres), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
}

class ViewPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        MakePdfPrinter(m_printer, Pdf());
    }

    void LoadRows(std::int64_t rows) {
        m_view.m_setting.Cols = 16;
        m_view.Load(DataWords(static_cast<std::size_t>(rows * 16)));
    }

    // Ten whole rows fit below the column header of a page.
    void UseTenRowPages() {
        SetPageHeightInRows(m_printer, m_viewPrinter, 10.5);
        ASSERT_EQ(m_viewPrinter.Layout(&m_printer, CViewPrinter::PageSizeOf(m_printer)).rowsPerPage, 10);
    }

    [[nodiscard]] QString Pdf() const { return m_dir.filePath(QStringLiteral("out.pdf")); }

    // Each printed page's row numbers.
    [[nodiscard]] std::vector<std::vector<int>> PrintedRows() const {
        std::vector<std::vector<int>> pages;
        for (int page = 1; page <= PdfPageCount(Pdf()); ++page) {
            pages.push_back(ReadGrid(PdfWords(Pdf(), page)).rows);
        }
        return pages;
    }

    QTemporaryDir m_dir;
    ViewHarness m_view;
    CViewPrinter m_viewPrinter{m_view.m_view};
    QPrinter m_printer{QPrinter::HighResolution};
};

TEST(PrintPageRangeTest, ClipsTheRequestToTheJob) {
    struct Case {
        int from;
        int to;
        int pages;
        int first;
        int last;
    };
    const Case cases[] = {
        {0, 0, 5, 1, 5}, {2, 3, 5, 2, 3},   {4, 9, 5, 4, 5}, {0, 2, 5, 1, 2},
        {3, 0, 5, 3, 5}, {-4, -1, 5, 1, 5}, {6, 9, 5, 6, 5}, {3, 2, 5, 3, 2},
    };
    for (const Case& c : cases) {
        const PrintPageRange range = ClipPageRange(c.from, c.to, c.pages);
        EXPECT_EQ(range.first, c.first) << c.from << "-" << c.to;
        EXPECT_EQ(range.last, c.last) << c.from << "-" << c.to;
        EXPECT_EQ(range.IsEmpty(), c.last < c.first);
    }
}

TEST_F(ViewPrintTest, PagesHoldConsecutiveSlicesOfRows) {
    struct Case {
        std::int64_t rows;
        std::vector<std::vector<int>> pages;
    };
    const Case cases[] = {
        {25, {Numbers(1, 10), Numbers(11, 20), Numbers(21, 25)}},
        {20, {Numbers(1, 10), Numbers(11, 20)}}, // no blank page after a full last page
        {10, {Numbers(1, 10)}},
        {1, {{1}}},
        {0, {{1}}}, // the header of an empty row 1
    };
    for (const Case& c : cases) {
        LoadRows(c.rows);
        UseTenRowPages();
        ASSERT_TRUE(m_viewPrinter.Print(m_printer)) << c.rows;
        EXPECT_EQ(m_viewPrinter.PageCount(m_printer), static_cast<int>(c.pages.size()));
        EXPECT_EQ(PrintedRows(), c.pages) << c.rows << " rows";
        // Every page starts with its own header of all columns.
        for (int page = 1; page <= PdfPageCount(Pdf()); ++page) {
            EXPECT_EQ(ReadGrid(PdfWords(Pdf(), page)).columns, Numbers(1, 16)) << "page " << page;
        }
    }
}

TEST_F(ViewPrintTest, PrintsTheChosenPagesOnly) {
    struct Case {
        int from;
        int to;
        std::vector<std::vector<int>> pages;
    };
    const Case cases[] = {
        {2, 3, {Numbers(11, 20), Numbers(21, 30)}},
        {4, 9, {Numbers(31, 40), Numbers(41, 45)}},
        {5, 5, {Numbers(41, 45)}},
    };
    LoadRows(45);
    UseTenRowPages();
    for (const Case& c : cases) {
        m_printer.setPrintRange(QPrinter::PageRange);
        m_printer.setFromTo(c.from, c.to);
        ASSERT_TRUE(m_viewPrinter.Print(m_printer)) << c.from << "-" << c.to;
        EXPECT_EQ(PrintedRows(), c.pages) << c.from << "-" << c.to;
    }
    // A range beyond the last page prints nothing.
    EXPECT_FALSE(m_viewPrinter.Print(m_printer, 6, 9));
}

TEST_F(ViewPrintTest, APageTooLowForOneRowStillPrintsOneRowPerPage) {
    LoadRows(3);
    SetPageHeightInRows(m_printer, m_viewPrinter, 0.5);
    EXPECT_EQ(m_viewPrinter.Layout(&m_printer, CViewPrinter::PageSizeOf(m_printer)).rowsPerPage, 1);
    ASSERT_TRUE(m_viewPrinter.Print(m_printer));
    EXPECT_EQ(PrintedRows(), (std::vector<std::vector<int>>{{1}, {2}, {3}}));
}

TEST_F(ViewPrintTest, PagesShowEveryColumnWhateverTheScreenShowsAndLeaveTheViewAsItWas) {
    LoadRows(40);
    m_view.FitWholeRowsAndCells(3, 4);
    CVantrelView& view = m_view.m_view;
    view.SetCursor(30, 12);
    view.ScrollCursorIntoView();
    ASSERT_GT(view.TopRow(), 0);
    ASSERT_GT(view.FirstColumn(), 0);
    const QImage screenBefore = m_view.Render();
    const ViewMetrics metrics = view.Metrics();
    const std::int64_t topRow = view.TopRow();
    const int firstColumn = view.FirstColumn();
    const int visibleRows = view.VisibleRows();
    const int visibleColumns = view.VisibleColumns();
    UseTenRowPages();

    ASSERT_TRUE(m_viewPrinter.Print(m_printer));

    const PrintedGrid first = ReadGrid(PdfWords(Pdf(), 1));
    EXPECT_EQ(first.rows, Numbers(1, 10));
    EXPECT_EQ(first.columns, Numbers(1, 16));
    EXPECT_EQ(first.firstCellText, QStringLiteral("A")); // word 0 of row 1, not the scrolled-to word
    const ViewMetrics after = view.Metrics();
    EXPECT_EQ(after.cellWidth, metrics.cellWidth);
    EXPECT_EQ(after.laneHeight, metrics.laneHeight);
    EXPECT_EQ(after.rowHeaderWidth, metrics.rowHeaderWidth);
    EXPECT_EQ(after.rowHeight, metrics.rowHeight);
    EXPECT_EQ(view.TopRow(), topRow);
    EXPECT_EQ(view.FirstColumn(), firstColumn);
    EXPECT_EQ(view.CursorRow(), 30);
    EXPECT_EQ(view.CursorColumn(), 12);
    EXPECT_EQ(view.VisibleRows(), visibleRows);
    EXPECT_EQ(view.VisibleColumns(), visibleColumns);
    EXPECT_EQ(m_view.m_setting.FontSize, 9);
    EXPECT_EQ(m_view.Render(), screenBefore);
}

TEST_F(ViewPrintTest, LineStatusLanesFitFewerRowsOnAPage) {
    LoadRows(100);
    const QSize page = CViewPrinter::PageSizeOf(m_printer);
    const PrintPageLayout plain = m_viewPrinter.Layout(&m_printer, page);
    CViewSetting& setting = m_view.m_setting;
    setting.LineStatus = 1;
    setting.Cts = setting.Dtr = setting.Rtx = setting.Dsr = setting.Cdc = 1;
    const PrintPageLayout lanes = m_viewPrinter.Layout(&m_printer, page);
    EXPECT_EQ(lanes.fontPoints, plain.fontPoints); // lanes add height, not width
    EXPECT_LT(lanes.rowsPerPage, plain.rowsPerPage);
    EXPECT_GT(lanes.pageCount, plain.pageCount);
    EXPECT_EQ(lanes.pageCount, (100 + lanes.rowsPerPage - 1) / lanes.rowsPerPage);
}

// Where the header colour lies on a page rasterised at one pixel per point.
struct HeaderExtent {
    int left = -1;
    int right = -1;
    int stripHeight = 0; // header pixels down a column in the middle of the page: the column header's
};

HeaderExtent FindHeader(const QImage& page) {
    const QColor header(135, 206, 235);
    const auto isHeader = [&](int x, int y) {
        const QColor c = page.pixelColor(x, y);
        return std::abs(c.red() - header.red()) + std::abs(c.green() - header.green()) +
                   std::abs(c.blue() - header.blue()) <
               12;
    };
    HeaderExtent extent;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (isHeader(x, y)) {
                extent.left = extent.left < 0 ? x : std::min(extent.left, x);
                extent.right = std::max(extent.right, x);
            }
        }
    }
    for (int x = page.width() * 45 / 100; x < page.width() * 55 / 100; ++x) {
        int count = 0;
        for (int y = 0; y < page.height(); ++y) {
            count += isHeader(x, y) ? 1 : 0;
        }
        extent.stripHeight = std::max(extent.stripHeight, count);
    }
    return extent;
}

TEST_F(ViewPrintTest, TheGridFillsThePrintableWidthWithAFontForItsColumns) {
    const double pointsPerMm = 72.0 / 25.4;
    const double printableLeft = kMarginMm * pointsPerMm;
    const double printableWidth = (210.0 - 2 * kMarginMm) * pointsPerMm;
    std::map<int, HeaderExtent> extents;
    for (const int cols : {8, 128}) {
        m_view.m_setting.Cols = cols;
        m_view.Load(DataWords(static_cast<std::size_t>(cols * 3)));
        ASSERT_TRUE(m_viewPrinter.Print(m_printer));
        const QImage page = PdfPageImage(Pdf(), 1, 72, m_dir.path());
        ASSERT_FALSE(page.isNull());
        const HeaderExtent extent = FindHeader(page);
        EXPECT_NEAR(extent.left, printableLeft, 2.0) << cols;
        EXPECT_GT(extent.right, printableLeft + 0.85 * printableWidth) << cols;
        EXPECT_LE(extent.right, printableLeft + printableWidth + 1.0) << cols;
        extents[cols] = extent;
    }
    EXPECT_GT(extents[8].stripHeight, 2 * extents[128].stripHeight);
}

// Runs `inspect` on the modal dialog that `open` shows, then closes it.
template <typename Dialog>
void WithModalDialog(const std::function<void()>& open, const std::function<void(Dialog&)>& inspect) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            poll.stop();
            seen = true;
            inspect(*dialog);
            dialog->reject();
        }
    });
    poll.start();
    open();
    EXPECT_TRUE(seen);
}

TEST_F(ViewPrintTest, PrintCommandsOfferEveryPage) {
    LoadRows(25);
    CPrintCommands commands(m_view.m_view);
    SetPageHeightInRows(commands.Printer(), m_viewPrinter, 10.5);
    const ViewMetrics metrics = m_view.m_view.Metrics();

    WithModalDialog<QPrintPreviewDialog>([&] { commands.OnFilePrintPreview(nullptr); },
                                         [](QPrintPreviewDialog& dialog) {
                                             auto* preview = dialog.findChild<QPrintPreviewWidget*>();
                                             ASSERT_NE(preview, nullptr);
                                             EXPECT_EQ(preview->pageCount(), 3);
                                         });
    WithModalDialog<QPrintDialog>([&] { commands.OnFilePrint(nullptr); },
                                  [](QPrintDialog& dialog) {
                                      EXPECT_EQ(dialog.minPage(), 1);
                                      EXPECT_EQ(dialog.maxPage(), 3);
                                  });
    WithModalDialog<QPageSetupDialog>(
        [&] { commands.OnFilePrintSetup(nullptr); },
        [&](QPageSetupDialog& dialog) { EXPECT_EQ(dialog.printer(), &commands.Printer()); });
    EXPECT_EQ(m_view.m_view.Metrics().rowHeight, metrics.rowHeight);
    EXPECT_EQ(m_view.m_view.Metrics().cellWidth, metrics.cellWidth);
}

} // namespace

#include "PdfProbe.h"
#include "ViewTestSupport.h"
#include "WaitUntil.h"
#include "view/CPreviewPages.h"
#include "view/CPrintCommands.h"
#include "view/CPrintPreviewDialog.h"
#include "view/CQtUserPrompts.h"
#include "view/CViewPrinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <climits>
#include <cmath>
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
    CQtUserPrompts m_prompts;
    CViewPrinter m_viewPrinter{m_view.m_doc, m_view.m_setting};
    QPrinter m_printer{QPrinter::HighResolution};
};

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
        ASSERT_EQ(m_viewPrinter.Print(m_printer), PrintOutcome::Printed) << c.rows;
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
        ASSERT_EQ(m_viewPrinter.Print(m_printer), PrintOutcome::Printed) << c.from << "-" << c.to;
        EXPECT_EQ(PrintedRows(), c.pages) << c.from << "-" << c.to;
    }
    // A range beyond the last page prints nothing.
    EXPECT_EQ(m_viewPrinter.Print(m_printer, 6, 9), PrintOutcome::Failed);
}

TEST_F(ViewPrintTest, APageTooLowForOneRowStillPrintsOneRowPerPage) {
    LoadRows(3);
    SetPageHeightInRows(m_printer, m_viewPrinter, 0.5);
    EXPECT_EQ(m_viewPrinter.Layout(&m_printer, CViewPrinter::PageSizeOf(m_printer)).rowsPerPage, 1);
    ASSERT_EQ(m_viewPrinter.Print(m_printer), PrintOutcome::Printed);
    EXPECT_EQ(PrintedRows(), (std::vector<std::vector<int>>{{1}, {2}, {3}}));
}

TEST_F(ViewPrintTest, PagesShowEveryColumnWhateverTheScreenShowsAndLeaveTheViewAsItWas) {
    LoadRows(40);
    m_view.FitWholeRowsAndCells(3, 4);
    CVantrelView& view = m_view.m_view;
    view.MoveCursor({30, 12}, true);
    ASSERT_GT(view.TopRow(), 0);
    ASSERT_GT(view.FirstColumn(), 0);
    const QImage screenBefore = m_view.Render();
    const ViewMetrics metrics = view.Metrics();
    const std::int64_t topRow = view.TopRow();
    const int firstColumn = view.FirstColumn();
    const int visibleRows = view.VisibleRows();
    const int visibleColumns = view.VisibleColumns();
    UseTenRowPages();

    ASSERT_EQ(m_viewPrinter.Print(m_printer), PrintOutcome::Printed);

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
    EXPECT_EQ(view.Cursor().row, 30);
    EXPECT_EQ(view.Cursor().column, 12);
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
        ASSERT_EQ(m_viewPrinter.Print(m_printer), PrintOutcome::Printed);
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
    CPrintCommands commands(m_view.m_doc, m_view.m_setting, m_prompts);
    SetPageHeightInRows(commands.Printer(), m_viewPrinter, 10.5);
    const ViewMetrics metrics = m_view.m_view.Metrics();

    WithModalDialog<CPrintPreviewDialog>(
        [&] { commands.OnFilePrintPreview(nullptr); },
        [](CPrintPreviewDialog& dialog) { EXPECT_EQ(dialog.Pages().PageCount(), 3); });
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

// The preview opens wide enough for its whole toolbar (the Japanese one is the wider), where the screen
// has the room: no button is hidden behind the toolbar's overflow arrow.
TEST_F(ViewPrintTest, PreviewOpensWideEnoughForItsToolbar) {
    LoadRows(45);
    CPrintPreviewDialog dialog(m_viewPrinter, m_printer, nullptr);
    const auto* bar = dialog.findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    const int room = QGuiApplication::primaryScreen()->availableSize().width();
    EXPECT_GE(dialog.width(), std::min(bar->sizeHint().width(), room))
        << "toolbar " << bar->sizeHint().width() << ", screen " << room;
    EXPECT_LE(dialog.width(), room);
    // The toolbar keeps the width it was opened with at any zoom (a hidden one lays out nothing).
    const int opened = bar->sizeHint().width();
    dialog.show();
    QCoreApplication::processEvents();
    for (const double zoom : {CPreviewPages::kMinZoom, 1.27, CPreviewPages::kMaxZoom}) {
        dialog.Pages().SetZoom(zoom);
        QCoreApplication::processEvents(); // the toolbar's layout hears of its label's new text
        EXPECT_EQ(bar->sizeHint().width(), opened) << "at zoom " << zoom;
    }
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(ViewPrintTest, ProgressHearsOfEveryPageAndACancelLeavesNoOutput) {
    LoadRows(45);
    UseTenRowPages();
    std::vector<std::pair<int, int>> told;
    const auto record = [&](int done, int total) {
        told.emplace_back(done, total);
        return true;
    };
    ASSERT_EQ(m_viewPrinter.Print(m_printer, record), PrintOutcome::Printed);
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));

    QByteArray printed;

    // A cancelled job leaves no PDF, or the one it was to replace just as it was.
    for (const bool oldPdf : {false, true}) {
        for (const int cancelAt : {0, 2, 4}) {
            if (!oldPdf) {
                ASSERT_TRUE(!QFile::exists(Pdf()) || QFile::remove(Pdf()));
            }
            told.clear();
            const auto cancel = [&](int done, int total) {
                told.emplace_back(done, total);
                return done < cancelAt;
            };
            EXPECT_EQ(m_viewPrinter.Print(m_printer, cancel), PrintOutcome::Cancelled) << cancelAt;
            EXPECT_EQ(told.size(), static_cast<std::size_t>(cancelAt + 1))
                << cancelAt; // no page after the cancel
            if (oldPdf) {
                EXPECT_EQ(ReadAll(Pdf()), printed) << cancelAt;
            } else {
                EXPECT_FALSE(QFile::exists(Pdf())) << cancelAt;
            }
            EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), oldPdf ? 1 : 0) << cancelAt;
        }
        if (!oldPdf) {
            ASSERT_EQ(m_viewPrinter.Print(m_printer), PrintOutcome::Printed);
            printed = ReadAll(Pdf());
            ASSERT_FALSE(printed.isEmpty());
        }
    }
}

// The inner margin between the "TXD" label and the right edge of the row header, and between the left
// edge of the first cell and its text, in millimetres on a page rendered at `dpi`.
struct PaperMargins {
    double header = 0;
    double cell = 0;
};

PaperMargins MeasureMargins(CViewPrinter& printer, int dpi) {
    const double dotsPerMm = dpi / 25.4;
    const QSize page(static_cast<int>(90 * dotsPerMm), static_cast<int>(60 * dotsPerMm));
    QImage image(page, QImage::Format_RGB32);
    image.setDotsPerMeterX(static_cast<int>(std::lround(dotsPerMm * 1000)));
    image.setDotsPerMeterY(image.dotsPerMeterX());
    image.fill(Qt::white);
    ViewMetrics m;
    {
        QPainter painter(&image);
        m = printer.OnPrint(painter, 1, page).metrics;
    }
    const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 100; };
    // The text rows of the first row's TXD lane, inside the band's outline.
    const int top = m.laneHeight + m.pad.y + 2;
    const int bottom = 2 * m.laneHeight - m.pad.y - 2;
    int labelRight = -1;
    int textLeft = INT_MAX;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < m.rowHeaderWidth - 1; ++x) {
            labelRight = dark(x, y) ? std::max(labelRight, x) : labelRight;
        }
        for (int x = m.rowHeaderWidth + 2; x < m.rowHeaderWidth + m.cellWidth - 2; ++x) {
            if (dark(x, y)) {
                textLeft = std::min(textLeft, x);
                break;
            }
        }
    }
    return {(m.rowHeaderWidth - labelRight) / dotsPerMm, (textLeft - m.rowHeaderWidth) / dotsPerMm};
}

TEST_F(ViewPrintTest, InnerMarginsKeepTheirSizeOnPaperAtEveryResolution) {
    m_view.m_setting.Cols = 4;
    m_view.Load(DataWords(8));
    // 5 pixels at the screen's 96 dots per inch; the glyphs' own side bearings add a little.
    const double screenMm = 5 * 25.4 / 96;
    std::map<int, PaperMargins> margins;
    for (const int dpi : {300, 600, 1200}) {
        margins[dpi] = MeasureMargins(m_viewPrinter, dpi);
        EXPECT_NEAR(margins[dpi].header, screenMm, 0.4) << dpi << " dpi";
        EXPECT_NEAR(margins[dpi].cell, screenMm, 0.4) << dpi << " dpi";
    }
    for (const int dpi : {600, 1200}) {
        EXPECT_NEAR(margins[dpi].header, margins[300].header, 0.15) << dpi << " dpi";
        EXPECT_NEAR(margins[dpi].cell, margins[300].cell, 0.15) << dpi << " dpi";
    }
}

TEST_F(ViewPrintTest, PreviewOfAHundredThousandPagesRendersOnlyThePagesInView) {
    LoadRows(100'000);
    CPrintCommands commands(m_view.m_doc, m_view.m_setting, m_prompts);
    MakePdfPrinter(commands.Printer(), Pdf());
    SetPageHeightInRows(commands.Printer(), m_viewPrinter, 1.5);
    WithModalDialog<CPrintPreviewDialog>(
        [&] { commands.OnFilePrintPreview(nullptr); },
        [](CPrintPreviewDialog& dialog) {
            CPreviewPages& pages = dialog.Pages();
            ASSERT_EQ(pages.PageCount(), 100'000);
            // The dialog paints once its window is shown, which the
            // event loop may not have done yet.
            const auto paintedMoreThan = [&pages](std::int64_t count) {
                return WaitUntil([&] { return pages.PagesRendered() > count; }, kWaitBound,
                                 [&] {
                                     pages.viewport()->update();
                                     QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                                 });
            };
            ASSERT_TRUE(paintedMoreThan(0));
            const std::int64_t first = pages.PagesRendered();
            EXPECT_LT(first, 200);
            pages.GoToPage(99'999);
            ASSERT_TRUE(paintedMoreThan(first));
            EXPECT_GE(pages.CurrentPage(), 99'990);
            EXPECT_LT(pages.PagesRendered() - first, 200);
        });
}

TEST_F(ViewPrintTest, PrintDialogPageLimitsFollowTheOrientationChosenInIt) {
    LoadRows(400);
    CPrintCommands commands(m_view.m_doc, m_view.m_setting, m_prompts);
    MakePdfPrinter(commands.Printer(), Pdf());
    const int portraitPages = m_viewPrinter.PageCount(commands.Printer());
    commands.Printer().setPageOrientation(QPageLayout::Landscape);
    const int landscapePages = m_viewPrinter.PageCount(commands.Printer());
    commands.Printer().setPageOrientation(QPageLayout::Portrait);
    ASSERT_GT(landscapePages, portraitPages);

    int offered = 0;
    int offeredAfter = 0;
    int fieldMaximum = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* print = qobject_cast<QPrintDialog*>(modal); print != nullptr && offered == 0) {
            offered = print->maxPage();
            auto* properties = print->findChild<QPushButton*>(QStringLiteral("properties"));
            ASSERT_NE(properties, nullptr);
            QTimer::singleShot(0, properties, &QPushButton::click);
        } else if (modal != nullptr &&
                   modal->findChild<QRadioButton*>(QStringLiteral("landscape")) != nullptr) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            modal->findChild<QRadioButton*>(QStringLiteral("landscape"))->click();
            auto* print = qobject_cast<QPrintDialog*>(dialog->parentWidget());
            ASSERT_NE(print, nullptr);
            dialog->accept();
            offeredAfter = print->maxPage();
            auto* to = print->findChild<QSpinBox*>(QStringLiteral("to"));
            fieldMaximum = to != nullptr ? to->maximum() : 0;
            print->reject();
        }
    });
    poll.start(20);
    commands.OnFilePrint(nullptr);
    EXPECT_EQ(offered, portraitPages);
    EXPECT_EQ(offeredAfter, landscapePages);
    EXPECT_EQ(fieldMaximum, landscapePages);
    EXPECT_FALSE(QFile::exists(Pdf())); // the dialog was closed without printing
}

TEST_F(ViewPrintTest, CancelInTheProgressDialogEndsTheJobWithoutOutputOrComplaint) {
    LoadRows(12'000); // hundreds of A4 pages: the job runs long after its progress window shows
    CPrintCommands commands(m_view.m_doc, m_view.m_setting, m_prompts);
    MakePdfPrinter(commands.Printer(), Pdf());
    ASSERT_LE(m_viewPrinter.PageCount(commands.Printer()),
              CPrintCommands::kPagesToConfirm); // no question first
    const QString pages = QStringLiteral("/ %1 ページ").arg(m_viewPrinter.PageCount(commands.Printer()));
    QString seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* print = qobject_cast<QPrintDialog*>(modal); print != nullptr && seen.isEmpty()) {
            seen = QStringLiteral("print");
            print->accept();
        } else if (auto* progress = qobject_cast<QProgressDialog*>(modal); progress != nullptr) {
            if (!seen.endsWith(QStringLiteral("progress"))) {
                seen += QStringLiteral(" progress");
                EXPECT_TRUE(progress->labelText().contains(pages)) << progress->labelText().toStdString();
                progress->cancel();
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen += QStringLiteral(" message");
            box->accept();
        }
    });
    poll.start(10);
    commands.OnFilePrint(nullptr);
    EXPECT_EQ(seen, QStringLiteral("print progress"));
    EXPECT_FALSE(QFile::exists(Pdf()));
}

} // namespace

// The window as a new user first meets it: at its default size the status bar's panes show their whole
// text or, short of room, both ends of it with the whole text in their tooltip; and the window comes back
// where, how large and how maximized it was left.
#include "AppFixture.h"
#include "app/commands/CMonitorSession.h"
#include "app/window/CElidedLabel.h"
#include "app/window/CMainFrame.h"
#include "app/window/CStatusPanes.h"
#include "app/window/WindowPlacement.h"
#include "capture/CVantrelDoc.h"
#include "view/CVantrelView.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>

namespace {

class StatusBarFitTest : public AppFixture {
protected:
    [[nodiscard]] CMainFrame& Frame() const { return *m_app->MainFrame(); }
    // Lets the window take its size and lay its bar out.
    static void Settle() {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
        }
    }
    [[nodiscard]] QString PlacementFile() const {
        return window_placement::DefaultPath(QStringLiteral("vantrel-test"));
    }
};

TEST_F(StatusBarFitTest, PanesShowTheirWholeTextOrBothEndsOfItWithTheWholeInTheTooltip) {
    ASSERT_TRUE(Start());
    std::vector<CaptureWord> words(245, CW_DATA | CW_TXD | CW_CTS | CW_DTR | CW_DSR | CW_CDC | 0x41);
    m_app->Document().AppendWords(words);
    m_app->m_viewSetting.LineStatus = 1;
    m_app->View().MoveCursor({3, 2}, true);
    m_app->Monitor().SetMonitoringForTest(true);
    m_app->StatusPanes().Refresh();
    for (const int width : {1600, 960, 640}) {
        SCOPED_TRACE(width);
        Frame().resize(width, 600);
        Settle();
        const QList<CElidedLabel*> panes = Frame().statusBar()->findChildren<CElidedLabel*>();
        ASSERT_EQ(panes.size(), 2);
        for (const CElidedLabel* pane : panes) {
            ASSERT_TRUE(pane->isVisible());
            EXPECT_FALSE(pane->FullText().isEmpty());
            EXPECT_EQ(pane->toolTip(), pane->FullText());
            // What the pane shows fits in it: no text runs off its edge.
            EXPECT_LE(pane->fontMetrics().horizontalAdvance(pane->text()), pane->contentsRect().width())
                << pane->text().toStdString();
            EXPECT_LE(pane->geometry().right(), Frame().statusBar()->width());
            if (pane->FullText().startsWith(QStringLiteral("モニタ中"))) {
                // The count and the rate are what the pane is for: never cut (the word pane gives way).
                EXPECT_EQ(pane->text(), pane->FullText());
            }
            if (pane->Elided()) {
                // Cut in the middle: the beginning and the end are both there.
                const QStringList parts = pane->text().split(QStringLiteral("…"));
                // At 640 pixels the word pane may be down to its "…".
                ASSERT_EQ(parts.size(), 2) << pane->text().toStdString();
                EXPECT_TRUE(pane->FullText().startsWith(parts[0]));
                EXPECT_TRUE(pane->FullText().endsWith(parts[1]));
            } else {
                EXPECT_EQ(pane->text(), pane->FullText());
            }
        }
        if (width == 1600) {
            for (const CElidedLabel* pane : panes) {
                EXPECT_FALSE(pane->Elided()) << "room enough: " << pane->FullText().toStdString();
            }
        }
    }
    m_app->Monitor().SetMonitoringForTest(false);
}

TEST_F(StatusBarFitTest, TheWindowComesBackWhereAndAsItWasLeft) {
    ASSERT_TRUE(Start());
    Settle();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size(720, 480);
    Frame().resize(size);
    Frame().move(screen.topLeft() + QPoint(40, 30));
    Settle();
    const QRect left = Frame().geometry();
    m_app->ExitInstance();
    ASSERT_TRUE(QFile::exists(PlacementFile()));

    MakeApp();
    ASSERT_TRUE(Start());
    Settle();
    EXPECT_EQ(Frame().size(), size);
    EXPECT_EQ(Frame().geometry(), left);
    EXPECT_FALSE(Frame().isMaximized());

    // Maximized: maximized again, with the size it had before kept for when it is restored.
    Frame().showMaximized();
    Settle();
    ASSERT_TRUE(Frame().isMaximized());
    m_app->ExitInstance();
    MakeApp();
    ASSERT_TRUE(Start());
    Settle();
    EXPECT_TRUE(Frame().isMaximized());
    EXPECT_EQ(Frame().normalGeometry().size(), size);
    m_app->ExitInstance();
}

TEST_F(StatusBarFitTest, APlaceOnAScreenThatIsGoneIsBroughtOntoOne) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    {
        // Left on a second screen to the right that has since been unplugged.
        QWidget elsewhere;
        elsewhere.setGeometry(screen.right() + 2000, screen.top() + 100, 700, 450);
        window_placement::Save(elsewhere, PlacementFile());
    }
    ASSERT_TRUE(Start());
    Settle();
    EXPECT_TRUE(screen.intersects(Frame().geometry()))
        << Frame().geometry().x() << "," << Frame().geometry().y() << " on " << screen.width() << "x"
        << screen.height();

    // A file that is not one is ignored: the default size.
    m_app->ExitInstance();
    QFile broken(PlacementFile());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("[MainWindow]\nGeometry=@ByteArray(garbage)\n");
    broken.close();
    MakeApp();
    ASSERT_TRUE(Start());
    Settle();
    EXPECT_EQ(Frame().size(), QSize(960, 600));
}

} // namespace

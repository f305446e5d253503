#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <cstdlib>

// The baseline of the start-up benchmark: a bare Qt window that ends right after its first paint, as the
// program does under VANTREL_EXIT_AFTER_FIRST_PAINT. It shows one menu title and a status line: a window
// without any text never starts the font system (fontconfig alone is about 15 ms here), which no program
// with a menu can skip.
class BareWindow : public QMainWindow {
protected:
    void paintEvent(QPaintEvent* event) override {
        QMainWindow::paintEvent(event);
        if (!m_painted) {
            m_painted = true;
            QTimer::singleShot(0, [] { std::_Exit(0); });
        }
    }

private:
    bool m_painted = false;
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window;
    window.menuBar()->addMenu(QStringLiteral("File"));
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.resize(960, 600);
    window.show();
    return QApplication::exec();
}

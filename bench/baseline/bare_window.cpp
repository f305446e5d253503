#include <QApplication>
#include <QMainWindow>
#include <QTimer>

// The baseline of the start-up benchmark: a bare Qt window that quits after its first paint.
class BareWindow : public QMainWindow {
protected:
    void paintEvent(QPaintEvent* event) override {
        QMainWindow::paintEvent(event);
        if (!m_painted) {
            m_painted = true;
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        }
    }

private:
    bool m_painted = false;
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window;
    window.resize(960, 600);
    window.show();
    return QApplication::exec();
}

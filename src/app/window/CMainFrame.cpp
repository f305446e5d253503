#include "app/window/CMainFrame.h"

#include "app/commands/CCommandTable.h"
#include "app/commands/CFileCommands.h"
#include "app/commands/CRecentFiles.h"
#include "app/shell/AppInfo.h"
#include "capture/CVantrelDoc.h"
#include "command/CommandIds.h"
#include "view/FileName.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace {

constexpr std::array<const char*, 3> kIndicatorNames{"CAP", "NUM", "SCRL"};

// The first local file among the dropped items, or empty.
QString DroppedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return {};
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return {};
}

} // namespace

CMainFrame::CMainFrame(CCommandTable& commands, CFileCommands& fileCommands, const CRecentFiles& recentFiles,
                       const CVantrelDoc& doc, std::function<bool()> monitoring)
    : m_commands(commands), m_fileCommands(fileCommands), m_recentFiles(recentFiles), m_doc(doc),
      m_monitoring(std::move(monitoring)) {
    setAcceptDrops(true);
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    for (QAction* action : m_commands.KeyOnlyActions()) {
        addAction(action);
    }
    UpdateFrame();
    resize(960, 600);
}

void CMainFrame::SetCentralView(QWidget* view) {
    setCentralWidget(view);
}

void CMainFrame::UpdateFrame() {
    UpdateTitle();
    UpdateCloseButton();
    UpdateIndicators();
}

void CMainFrame::UpdateRecentFileEntries() {
    const QStringList& files = m_recentFiles.Files();
    for (int i = 0; i < kRecentFileCount; ++i) {
        QAction* action = m_commands.Action(ID_FILE_MRU_FILE1 + i);
        if (i < files.size()) {
            // "&" in a path would turn into a mnemonic.
            QString path = DisplayFileName(QDir::toNativeSeparators(files[i]));
            action->setText(
                QStringLiteral("&%1 %2").arg(i + 1).arg(path.replace(u'&', QStringLiteral("&&"))));
            action->setVisible(true);
        } else {
            // The first entry stands for the empty list; the others are hidden.
            action->setText(QCoreApplication::translate("Command", "最近使ったファイル"));
            action->setVisible(i == 0);
        }
    }
}

QString CMainFrame::MessageText() const {
    return m_message->text();
}

QString CMainFrame::IndicatorText(int index) const {
    return m_indicators.at(static_cast<std::size_t>(index))->text();
}

void CMainFrame::SetLockKeySource(std::function<LockKeys()> source) {
    m_lockKeySource = std::move(source);
    UpdateIndicators();
}

bool CMainFrame::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        m_message->setText(tip.isEmpty() ? tr("レディ") : tip);
        return true;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        UpdateIndicators();
    }
    return QMainWindow::event(event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (m_monitoring() || !m_fileCommands.SaveModified()) {
        event->ignore();
        return;
    }
    m_fileCommands.DocumentClosed();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (!m_monitoring() && !DroppedFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QString path = DroppedFile(event->mimeData());
    if (m_monitoring() || path.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    activateWindow();
    m_fileCommands.OpenDocumentFile(path);
}

void CMainFrame::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    if (!m_painted) {
        m_painted = true;
        // Decoding the icon's seven sizes would delay the first frame; the icon follows right after it.
        QTimer::singleShot(0, this, [this] { setWindowIcon(AppIcon()); });
    }
}

void CMainFrame::BuildMenus() {
    for (const MenuSpec& spec : MenuLayout()) {
        QMenu* menu = BuildMenu(QCoreApplication::translate("Command", spec.title), menuBar());
        for (const MenuEntry& entry : spec.entries) {
            if (entry.submenuTitle != nullptr) {
                QMenu* submenu = BuildMenu(QCoreApplication::translate("Command", entry.submenuTitle), menu);
                for (const int id : entry.children) {
                    submenu->addAction(m_commands.Action(id));
                }
                menu->addMenu(submenu);
            } else if (entry.id == kSeparator) {
                menu->addSeparator();
            } else {
                menu->addAction(m_commands.Action(entry.id));
            }
        }
        menuBar()->addMenu(menu);
        m_menus.append(menu);
    }
    UpdateRecentFileEntries();
}

QMenu* CMainFrame::BuildMenu(const QString& title, QWidget* parent) {
    auto* menu = new QMenu(title, parent);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        if (menu == m_menus.value(0)) {
            UpdateRecentFileEntries();
        }
        m_commands.UpdateActions(menu->actions());
    });
    return menu;
}

void CMainFrame::BuildToolBar() {
    m_toolBar = addToolBar(tr("標準"));
    m_toolBar->setObjectName(QStringLiteral("MainToolBar"));
    m_toolBar->setIconSize(QSize(16, 15));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const int id : ToolbarLayout()) {
        if (id == kSeparator) {
            m_toolBar->addSeparator();
        } else {
            m_toolBar->addAction(m_commands.Action(id));
        }
    }
}

void CMainFrame::BuildStatusBar() {
    m_message = new QLabel(tr("レディ"));
    m_message->setMinimumWidth(1);
    statusBar()->addWidget(m_message, 1);
    m_driver = new QLabel;
    m_driver->setFrameShape(QFrame::Panel);
    m_driver->setFrameShadow(QFrame::Sunken);
    statusBar()->addPermanentWidget(m_driver);
    for (std::size_t i = 0; i < kIndicatorNames.size(); ++i) {
        auto* pane = new QLabel;
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setAlignment(Qt::AlignCenter);
        // Wide enough for its text whether lit or not.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QString::fromLatin1(kIndicatorNames[i])) +
                              12);
        statusBar()->addPermanentWidget(pane);
        m_indicators[i] = pane;
    }
}

void CMainFrame::SetDriverText(const QString& text) {
    m_driver->setText(text);
    m_driver->setToolTip(tr("モニタ装置のドライバ"));
}

QString CMainFrame::DriverText() const {
    return m_driver->text();
}

void CMainFrame::UpdateTitle() {
    const QString title =
        m_fileCommands.Title() + QStringLiteral("[*] - ") + QString::fromUtf8(kApplicationTitle);
    if (windowTitle() != title) {
        setWindowTitle(title);
    }
    setWindowModified(m_doc.IsModified());
}

void CMainFrame::UpdateCloseButton() {
    const bool block = m_monitoring();
    if (block == m_closeBlocked) {
        return;
    }
    m_closeBlocked = block;
    const bool shown = isVisible();
    const QRect frame = geometry();
    setWindowFlag(Qt::CustomizeWindowHint, block);
    setWindowFlag(Qt::WindowCloseButtonHint, !block);
    if (shown) {
        setGeometry(frame);
        show();
    }
}

void CMainFrame::UpdateIndicators() {
    const LockKeys keys = m_lockKeySource();
    if (keys == m_lockKeys) {
        return;
    }
    m_lockKeys = keys;
    const std::array<bool, 3> lit{keys.caps, keys.num, keys.scroll};
    for (std::size_t i = 0; i < lit.size(); ++i) {
        // An unlit indicator shows an empty pane, as a lock key that is off.
        m_indicators[i]->setText(lit[i] ? QString::fromLatin1(kIndicatorNames[i]) : QString());
    }
}

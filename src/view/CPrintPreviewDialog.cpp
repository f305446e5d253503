#include "view/CPrintPreviewDialog.h"

#include "view/CPreviewPages.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace {

// Each zoom step multiplies or divides by this.
constexpr double kZoomStep = 1.25;

} // namespace

CPrintPreviewDialog::CPrintPreviewDialog(CViewPrinter& printer, QPrinter& device, QWidget* parent)
    : QDialog(parent), m_pages(new CPreviewPages(printer, device, this)), m_pageField(new QSpinBox(this)),
      m_pageCount(new QLabel(this)), m_zoomText(new QLabel(this)) {
    setWindowTitle(tr("印刷プレビュー"));
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(bar->addAction(tr("印刷(&P)...")), &QAction::triggered, this,
            &CPrintPreviewDialog::printRequested);
    connect(bar->addAction(tr("ページ設定(&U)...")), &QAction::triggered, this,
            &CPrintPreviewDialog::pageSetupRequested);
    bar->addSeparator();
    connect(bar->addAction(tr("先頭ページ")), &QAction::triggered, this, [this] { m_pages->GoToPage(1); });
    connect(bar->addAction(tr("前ページ(&V)")), &QAction::triggered, this,
            [this] { m_pages->GoToPage(m_pages->CurrentPage() - 1); });
    m_pageField->setAlignment(Qt::AlignRight);
    m_pageField->setKeyboardTracking(false);
    bar->addWidget(m_pageField);
    bar->addWidget(m_pageCount);
    connect(bar->addAction(tr("次ページ(&N)")), &QAction::triggered, this,
            [this] { m_pages->GoToPage(m_pages->CurrentPage() + 1); });
    connect(bar->addAction(tr("最終ページ")), &QAction::triggered, this,
            [this] { m_pages->GoToPage(m_pages->PageCount()); });
    bar->addSeparator();
    connect(bar->addAction(tr("縮小(&O)")), &QAction::triggered, this,
            [this] { m_pages->SetZoom(m_pages->Zoom() / kZoomStep); });
    // Room for the widest zoom, so that the toolbar keeps its width as the zoom changes.
    m_zoomText->setAlignment(Qt::AlignCenter);
    m_zoomText->setMinimumWidth(m_zoomText->fontMetrics().horizontalAdvance(
        QStringLiteral(" %1% ").arg(qRound(CPreviewPages::kMaxZoom * 100))));
    bar->addWidget(m_zoomText);
    connect(bar->addAction(tr("拡大(&I)")), &QAction::triggered, this,
            [this] { m_pages->SetZoom(m_pages->Zoom() * kZoomStep); });
    auto* fits = new QActionGroup(this);
    fits->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    m_fitWidth = fits->addAction(tr("幅に合わせる"));
    m_fitPage = fits->addAction(tr("ページ全体"));
    for (QAction* fit : {m_fitWidth, m_fitPage}) {
        fit->setCheckable(true);
        bar->addAction(fit);
    }
    m_fitWidth->setChecked(true);
    connect(m_fitWidth, &QAction::triggered, this,
            [this](bool on) { m_pages->SetFit(on ? CPreviewPages::Fit::Width : CPreviewPages::Fit::None); });
    connect(m_fitPage, &QAction::triggered, this,
            [this](bool on) { m_pages->SetFit(on ? CPreviewPages::Fit::Page : CPreviewPages::Fit::None); });
    bar->addSeparator();
    connect(bar->addAction(tr("閉じる(&C)")), &QAction::triggered, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_pages, 1);

    connect(m_pageField, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != m_pages->CurrentPage()) {
            m_pages->GoToPage(page);
        }
    });
    connect(m_pages, &CPreviewPages::currentPageChanged, this, &CPrintPreviewDialog::ShowPage);
    connect(m_pages, &CPreviewPages::zoomChanged, this, &CPrintPreviewDialog::ShowZoom);
    Refresh();
    ShowZoom(m_pages->Zoom());

    // Wide enough for the whole toolbar, where the screen has the room: its Japanese texts are wider
    // than the usual size of the window.
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize available = screen != nullptr ? screen->availableSize() : QSize(1024, 768);
    const int width = std::max(std::min(available.width() * 3 / 4, 1000), bar->sizeHint().width());
    resize(std::min(width, available.width()), available.height() * 7 / 8);
}

void CPrintPreviewDialog::Refresh() {
    m_pages->Refresh();
    const int pages = static_cast<int>(std::min<qint64>(m_pages->PageCount(), INT_MAX));
    m_pageField->setRange(1, pages);
    m_pageCount->setText(tr(" / %1 ページ ").arg(pages));
    ShowPage(m_pages->CurrentPage());
}

void CPrintPreviewDialog::ShowPage(qint64 page) {
    const QSignalBlocker quiet(m_pageField);
    m_pageField->setValue(static_cast<int>(std::min<qint64>(page, INT_MAX)));
}

void CPrintPreviewDialog::ShowZoom(double zoom) {
    m_zoomText->setText(QStringLiteral(" %1% ").arg(qRound(zoom * 100)));
    const CPreviewPages::Fit fit = m_pages->FitMode();
    m_fitWidth->setChecked(fit == CPreviewPages::Fit::Width);
    m_fitPage->setChecked(fit == CPreviewPages::Fit::Page);
}

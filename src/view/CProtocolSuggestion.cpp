/*
 * Decides when to guess the protocol of a capture and shows the guess as a line with two buttons.
 * A set m_first means that it is looking, a set m_offered that it is asking, and a check that
 * finds a protocol swaps the one for the other. Watch and a replaced capture begin a search, new
 * words start the single-shot m_check, and CheckNow ends in an offer, in giving up or in waiting
 * for more words.
 */
#include "view/CProtocolSuggestion.h"

#include "decode/ProtocolGuess.h"
#include "view/CFramesModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

// The words of a burst are looked at together.
constexpr int kCheckDelayMs = 250;

} // namespace

CProtocolSuggestion::CProtocolSuggestion(CVantrelDoc* doc, std::function<bool()> chosen, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_chosen(std::move(chosen)) {
    m_text = new QLabel(this);
    m_apply = new QPushButton(tr("適用"), this);
    m_close = new QToolButton(this);
    m_close->setText(QStringLiteral("×"));
    m_close->setAutoRaise(true);
    m_close->setToolTip(tr("この提案を閉じます"));
    m_close->setAccessibleName(tr("閉じる"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 2, 2);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_apply);
    layout->addWidget(m_close);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(255, 248, 220));
    colours.setColor(QPalette::WindowText, QColor(60, 50, 0));
    setPalette(colours);
    hide();

    m_check.setSingleShot(true);
    m_check.setInterval(kCheckDelayMs);
    connect(&m_check, &QTimer::timeout, this, &CProtocolSuggestion::CheckNow);
    connect(m_apply, &QPushButton::clicked, this, [this] {
        if (m_offered) {
            // Dismiss clears m_offered, so the protocol is copied first; the line is already
            // hidden when the receivers of apply run.
            const FrameProtocol protocol = *m_offered;
            Dismiss();
            emit apply(protocol);
        }
    });
    connect(m_close, &QToolButton::clicked, this, &CProtocolSuggestion::Dismiss);
    m_doc->AddObserver(this);
}

CProtocolSuggestion::~CProtocolSuggestion() {
    m_doc->RemoveObserver(this);
}

QString CProtocolSuggestion::Text() const {
    return m_text->text();
}

void CProtocolSuggestion::Watch(std::uint64_t first) {
    Dismiss();
    m_first = first;
    m_check.start();
}

void CProtocolSuggestion::Dismiss() {
    m_first.reset();
    m_offered.reset();
    m_check.stop();
    hide();
}

void CProtocolSuggestion::OnWordsAppended(const WordsAppended& /*appended*/) {
    // A running timer is left alone: starting it again for each append would put the check off for
    // as long as words keep coming.
    if (m_first && !m_check.isActive()) {
        m_check.start();
    }
}

void CProtocolSuggestion::OnCaptureReplaced() {
    Watch(0);
}

void CProtocolSuggestion::CheckNow() {
    m_check.stop();
    if (!m_first) {
        return;
    }
    // Asked at each check, since a protocol may have been chosen during the wait.
    if (m_chosen()) {
        Dismiss();
        return;
    }
    const WordStore& words = m_doc->Words();
    // Without a guess m_first stays set, so the next append starts another check; with m_first at
    // 1000 the search ends once the store holds 1000 + kGuessWords words.
    const std::optional<ProtocolGuess> guess = GuessProtocol(words, *m_first, LineTiming{});
    if (guess) {
        m_first.reset();
        m_offered = guess->protocol;
        m_text->setText(
            tr("%1 と思われます。適用しますか?").arg(CFramesModel::ProtocolName(guess->protocol)));
        show();
    } else if (words.size() >= *m_first + kGuessWords) {
        // The first frames fit no rule: later ones are not the first.
        m_first.reset();
    }
}

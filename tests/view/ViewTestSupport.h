#pragma once

#include "capture/CVantrelDoc.h"
#include "capture/CaptureWord.h"
#include "capture/WordStore.h"
#include "view/CVantrelView.h"
#include "view/ViewFont.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <cstdint>
#include <vector>

inline CaptureWord DataWord(std::uint8_t byte, bool txd, CaptureWord extra = 0) {
    return CW_DATA | byte | (txd ? CW_TXD : 0) | extra;
}

inline CaptureWord IdleWord(std::uint32_t ms) {
    return CW_IDLE | (ms & CW_IDLE_MASK);
}

// `count` data words alternating TXD and RXD.
inline std::vector<CaptureWord> DataWords(std::size_t count) {
    std::vector<CaptureWord> words;
    words.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        words.push_back(DataWord(static_cast<std::uint8_t>('A' + i % 26), i % 2 == 0));
    }
    return words;
}

// A shown view over its own document and settings.
class ViewHarness {
public:
    ViewHarness() {
        InstallFontSubstitutions();
        m_view.show();
        QApplication::processEvents();
    }

    // Loads `words` as a file would: rows rebuilt, modified flag clear.
    void Load(const std::vector<CaptureWord>& words) {
        WordStore store;
        store.append(words.data(), words.size());
        m_doc.ReplaceWords(std::move(store));
    }

    // Sizes the widget so that its viewport is `width` x `height`.
    void SetViewportSize(int width, int height) {
        const QSize extra = m_view.size() - m_view.viewport()->size();
        m_view.resize(width + extra.width(), height + extra.height());
        QApplication::processEvents();
    }

    // Viewport size that fits exactly `rows` whole rows and `cells` whole cells, with slack below a row.
    void FitWholeRowsAndCells(int rows, int cells) {
        const ViewMetrics& m = m_view.Metrics();
        SetViewportSize(m.rowHeaderWidth + cells * m.cellWidth + m.cellWidth / 2,
                        m.laneHeight + rows * m.rowHeight + m.rowHeight / 2);
    }

    [[nodiscard]] QImage Render() {
        const QSize size = m_view.viewport()->size();
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        m_view.OnDraw(painter, size);
        return image;
    }

    CViewSetting m_setting;
    CVantrelDoc m_doc{RowLayoutOptions::Of(m_setting)};
    CDisplayOptions m_options{m_setting, m_doc};
    CVantrelView m_view{&m_doc, m_options};
};

#pragma once

#include "decode/FrameBuilder.h"
#include "decode/IFramer.h"

#include <memory>

// The framing of printable lines that a start character opens and CR LF ends, what lies between judged
// by `Derived`. Characters outside a frame form frames of their own, marked as noise. A new start
// character, a change of direction or Derived::kMaxBytes characters cut a frame short.
//
// Derived gives kMaxBytes and IsStart(c); Begin() when a frame starts; Take(c) for each character up to
// the CR, false for one its format does not allow; EndProblems(lineFault) for the frame its LF ends,
// lineFault where the CR is missing or a character was refused; Describe(frame) for a closed or open
// frame that is no noise.
template <typename Derived> class CTextFramer : public IFramer {
public:
    void Feed(std::span<const CaptureWord> words, std::uint64_t index,
              std::vector<ClosedFrame>& closed) override {
        words = IndexedWords(words, index);
        for (std::size_t k = 0; k < words.size(); ++k) {
            Step(words[k], index + k, closed);
        }
    }
    [[nodiscard]] std::optional<ClosedFrame> OpenFrame() const override {
        if (!m_frame.open) {
            return std::nullopt;
        }
        return Closed(static_cast<std::uint16_t>(kProblemOpen | (m_noise ? kProblemNoise : 0)));
    }
    [[nodiscard]] std::unique_ptr<IFramer> Fresh() const override { return std::make_unique<Derived>(); }

private:
    [[nodiscard]] Derived& Self() { return static_cast<Derived&>(*this); }
    [[nodiscard]] const Derived& Self() const { return static_cast<const Derived&>(*this); }

    [[nodiscard]] ClosedFrame Closed(std::uint16_t problems) const {
        ClosedFrame c = m_frame.Entry(problems);
        if (!m_noise) {
            Self().Describe(c);
        }
        return c;
    }
    void CloseCurrent(std::vector<ClosedFrame>& closed, std::uint16_t more) {
        if (m_frame.open) {
            closed.push_back(Closed(m_noise ? std::uint16_t{kProblemNoise} : more));
            m_frame.open = false;
        }
    }
    void Step(CaptureWord w, std::uint64_t i, std::vector<ClosedFrame>& closed) {
        if (!IsDataWord(w)) {
            return;
        }
        const std::uint8_t c = DataByte(w);
        if (m_frame.open && (OtherDirection(m_frame, w) || m_frame.SpanFull(i))) {
            CloseCurrent(closed, kProblemCut);
        }
        if (Derived::IsStart(c)) {
            CloseCurrent(closed, kProblemCut);
            m_frame.Start(i, w);
            m_noise = false;
            m_cr = false;
            m_badChar = false;
            Self().Begin();
            return;
        }
        if (!m_frame.open || m_noise) {
            if (!m_frame.open) {
                m_frame.Start(i, w);
                m_noise = true;
            } else {
                m_frame.Add(i, w);
            }
            if (m_frame.bytes >= Derived::kMaxBytes) {
                CloseCurrent(closed, 0);
            }
            return;
        }
        m_frame.Add(i, w);
        if (c == '\n') {
            closed.push_back(Closed(Self().EndProblems(!m_cr || m_badChar)));
            m_frame.open = false;
            return;
        }
        if (c == '\r') {
            m_badChar = m_badChar || m_cr;
            m_cr = true;
        } else if (m_cr || !Self().Take(c)) {
            m_badChar = true;
        }
        if (m_frame.bytes >= Derived::kMaxBytes) {
            CloseCurrent(closed, kProblemLong);
        }
    }

    FrameBuilder m_frame;
    bool m_noise = false;   // the open frame is characters outside a frame
    bool m_cr = false;      // CR seen: only LF may follow
    bool m_badChar = false; // a character the format does not allow
};

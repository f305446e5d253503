#pragma once

#include "view/overview/IStripMarkers.h"

#include <cstdint>

class CFrameDecoder;
class CFramesModel;

// The frames with an error (any FrameProblem) of the frames pane's decoder, for the overview strip: the
// frames closed since the last question are looked at, all of them again when the decoder changed
// (another protocol, another capture). None while no protocol is chosen.
class CFrameErrorMarkers final : public IStripMarkers {
public:
    explicit CFrameErrorMarkers(const CFramesModel& model) : m_model(model) {}

    [[nodiscard]] const MarkedSpans& Marked() override;
    // Looks at every frame again at the next question (the model was reset).
    void Reset() {
        m_decoder = nullptr;
        m_seen = 0;
        m_marked.Clear();
    }

private:
    const CFramesModel& m_model;
    const CFrameDecoder* m_decoder = nullptr;
    std::uint64_t m_seen = 0; // closed frames looked at
    MarkedSpans m_marked;
};

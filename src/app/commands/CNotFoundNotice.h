#pragma once

#include "navigation/INotFoundSignal.h"

#include <functional>

class QString;

// The not-found signal with words: the tone, and a short text for the status bar, which a machine
// without sound still shows.
class CNotFoundNotice final : public INotFoundSignal {
public:
    CNotFoundNotice(INotFoundSignal& tone, std::function<void(const QString&)> show)
        : m_tone(tone), m_show(std::move(show)) {}

    void Beep() override;

private:
    INotFoundSignal& m_tone;
    std::function<void(const QString&)> m_show;
};

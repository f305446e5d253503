#pragma once

// The only sign that a mark search or a pattern search found nothing.
class INotFoundSignal {
public:
    INotFoundSignal() = default;
    INotFoundSignal(const INotFoundSignal&) = delete;
    INotFoundSignal& operator=(const INotFoundSignal&) = delete;
    virtual ~INotFoundSignal() = default;

    // Must return at once: the caller is the user interface thread.
    virtual void Beep() = 0;
};

#pragma once

#include "view/overview/MarkedSpans.h"

// Words that a part of the program above the view has the overview strip mark: the current search's
// hits, the frames with an error. The strip asks at every paint; whoever provides the words updates the
// strip when they change.
class IStripMarkers {
public:
    virtual ~IStripMarkers() = default;
    // The marked words, brought up to date (cheaply when nothing changed).
    [[nodiscard]] virtual const MarkedSpans& Marked() = 0;

protected:
    IStripMarkers() = default;
    IStripMarkers(const IStripMarkers&) = default;
    IStripMarkers& operator=(const IStripMarkers&) = default;
};

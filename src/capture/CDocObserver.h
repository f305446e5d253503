#pragma once

// What the document tells its view: the rows changed (words placed, rows rebuilt or emptied). The view
// brings its scroll bars and positions into line and repaints. Bulk work notifies once, after the work.
class CDocObserver {
public:
    virtual ~CDocObserver() = default;
    virtual void OnRowsChanged() = 0;
};

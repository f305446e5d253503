#pragma once

#include <cstdint>

// What a batch appended to the capture brought: raw words [first, first + count), `placed` of which went
// into display rows (none when all were idle-time words while those are hidden).
struct WordsAppended {
    std::uint64_t first = 0;
    std::uint64_t count = 0;
    std::uint64_t placed = 0;
    friend bool operator==(const WordsAppended&, const WordsAppended&) = default;
};

// A watcher of the capture (the grid, a panel, a feed), told what changed. Bulk work tells once, after
// the work. An observer overrides what it follows; it must not add or remove observers when told.
class ICaptureObserver {
public:
    ICaptureObserver() = default;
    virtual ~ICaptureObserver() = default;
    ICaptureObserver(const ICaptureObserver&) = delete;
    ICaptureObserver& operator=(const ICaptureObserver&) = delete;

    virtual void OnWordsAppended(const WordsAppended& /*appended*/) {}
    // The rows were laid out again (other Cols or idle times shown or hidden); the words are the same.
    virtual void OnLayoutRebuilt() {}
    // Marks were set or cleared.
    virtual void OnMarksChanged() {}
    // Other words altogether: emptied (New) or read from a file.
    virtual void OnCaptureReplaced() {}
};

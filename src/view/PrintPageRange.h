#pragma once

// Pages first..last of a print job, counted from 1; empty when last < first.
struct PrintPageRange {
    int first = 1;
    int last = 0;
    [[nodiscard]] bool IsEmpty() const { return last < first; }
    [[nodiscard]] int Count() const { return IsEmpty() ? 0 : last - first + 1; }
};

// The pages fromPage..toPage that exist among 1..pageCount. A fromPage below 1 means the first page and
// a toPage below 1 the last, so 0, 0 is every page; a range that misses 1..pageCount is empty.
[[nodiscard]] PrintPageRange ClipPageRange(int fromPage, int toPage, int pageCount);

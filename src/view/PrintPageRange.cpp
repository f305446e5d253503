#include "view/PrintPageRange.h"

#include <algorithm>

PrintPageRange ClipPageRange(int fromPage, int toPage, int pageCount) {
    PrintPageRange range;
    range.first = std::max(fromPage, 1);
    range.last = toPage < 1 ? pageCount : std::min(toPage, pageCount);
    return range;
}

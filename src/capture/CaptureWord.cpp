#include "capture/CaptureWord.h"

#include <cstdio>

std::string IdleTimeText(CaptureWord w) {
    const std::uint32_t v = IdleMilliseconds(w);
    char text[32];
    if (v > 1000) {
        std::snprintf(text, sizeof text, "%.3f\nsec", v / 1000.0);
    } else {
        std::snprintf(text, sizeof text, "%u\nmsec", v);
    }
    return text;
}

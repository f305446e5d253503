#include "capture/CViewSetting.h"

#include "capture/ControlLines.h"

bool CViewSetting::ShowsLine(ControlLine line) const {
    return ShowsLineStatus() && IsOn(this->*LineInfo(line).field);
}

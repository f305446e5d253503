#pragma once

#include "capture/CViewSetting.h"
#include "view/ViewMetrics.h"

#include <QFont>

class QPaintDevice;

// The face every view text is drawn in. It does not exist on Linux; InstallFontSubstitutions maps it.
inline constexpr const char* kViewFontFamily = "MS UI Gothic";

// The view font at `points`: its em height is points x the primary screen's vertical dots per inch / 72,
// rounded, in pixels of whatever surface it is used on (at least one pixel). Other attributes default.
[[nodiscard]] QFont MakeViewFont(int points);

// The metrics of the view font at `points` measured on `device` under `setting` (display code and
// lanes), with the inner margins `pad` of that surface.
[[nodiscard]] ViewMetrics MeasureViewMetrics(const QPaintDevice* device, int points,
                                             const CViewSetting& setting, const CellPadding& pad = {});

// The point size the window draws a stored FontSize at. The stored value is never range-checked, so it
// is held here to 1 .. kMaxScreenFontPoints (twice the dialog's largest): beyond that the row header
// alone fills a window, and no cell is seen.
inline constexpr int kMaxScreenFontPoints = 48;
[[nodiscard]] int ScreenFontPoints(int fontSize);

// Maps "MS UI Gothic", "MS Shell Dlg" and "MS Shell Dlg 2" to an installed Japanese face. Call once at
// start, after the QApplication exists.
void InstallFontSubstitutions();

#pragma once

#include <QIcon>

// The application title: the product name and its version, shown in the title bar and the About box.
inline constexpr const char* kApplicationTitle = "Vantrel Version 1.0.0.0";

// The program's icon in every size it comes in.
[[nodiscard]] QIcon AppIcon();

#pragma once

#include "app/Version.h"

#include <QIcon>

// The application title: the product name and its version, shown in the title bar and the About box.
inline constexpr const char* kApplicationTitle = "Vantrel Version " VANTREL_VERSION;

// The program's icon in every size it comes in.
[[nodiscard]] QIcon AppIcon();

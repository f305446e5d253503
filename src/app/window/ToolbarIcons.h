#pragma once

#include <QIcon>

// The toolbar picture of a command, drawn at 16x15 and at twice that for high-density screens; a null
// icon for commands without a button.
[[nodiscard]] QIcon ToolbarIcon(int id);

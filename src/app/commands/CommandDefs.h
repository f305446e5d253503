#pragma once

#include "capture/CViewSetting.h"

#include <cstdint>
#include <vector>

// When a command with a handler can be chosen.
enum class Enabling {
    Always,
    NotMonitoring,
    WhileMonitoring,
    LineStatusShown,  // the line status is shown (the individual lines' commands)
    DocumentHasRows,  // the document has at least one display row
    CursorSet,        // the view has a cursor
    RecentFileListed, // not monitoring, and the recent-file entry holds a file
};

// The check mark of a command: shown while the view setting `field` holds `value`; no field, no mark.
struct CheckRule {
    std::int32_t CViewSetting::*field = nullptr;
    std::int32_t value = 1;
};

// The fixed description of every command: texts, enabling rule, check mark. The command table builds
// the actions from it; the main frame builds menus and the toolbar.
struct CommandInfo {
    int id;
    const char* menuText; // "\t%1" where the menu shows the command's key from the accelerator table
    const char* prompt;   // status-bar text while hovered; may be empty
    const char* tooltip;
    Enabling enabling = Enabling::Always;
    CheckRule check = {};
};

struct Accelerator {
    const char* key; // portable key sequence text
    int id;
};

// One menu entry: a command, a separator (id 0) or a submenu (title set, children listed).
struct MenuEntry {
    int id;
    const char* submenuTitle = nullptr;
    std::vector<int> children = {};
};

struct MenuSpec {
    const char* title;
    std::vector<MenuEntry> entries;
};

inline constexpr int kSeparator = 0;

[[nodiscard]] const std::vector<CommandInfo>& CommandInfos();
// Key bindings in priority order: where a key stands twice, the first entry decides.
[[nodiscard]] const std::vector<Accelerator>& AcceleratorTable();
[[nodiscard]] const std::vector<MenuSpec>& MenuLayout();
// Toolbar buttons left to right; kSeparator between groups.
[[nodiscard]] const std::vector<int>& ToolbarLayout();

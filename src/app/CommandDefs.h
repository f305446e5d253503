#pragma once

#include <vector>

// The fixed description of every command: texts, keys, and where it appears. The command table builds
// the actions from it; the main frame builds menus and the toolbar.
struct CommandInfo {
    int id;
    const char* menuText; // with "\t" and the key shown, as in the menu
    const char* prompt;   // status-bar text while hovered; may be empty
    const char* tooltip;
    bool checkable;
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

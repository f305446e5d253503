#pragma once

#include "capture/CaptureWord.h"

// Numeric command identifiers shared by menu items, toolbar buttons and keys. The program's own lie in
// 32775..32880; the 576xx ones keep the numbers of the standard file, edit, print and help commands.
enum CommandId : int {
    ID_EDIT_SEARCH = 32775,
    ID_SEARCH_PREV = 32779,
    ID_SEARCH_NEXT = 32780,
    ID_MARK_TOGGLE = 32785,
    ID_MARK_PREV = 32786,
    ID_MARK_NEXT = 32787,
    ID_MARK_CLEAR = 32788,
    ID_EDIT_GOTO = 32789,
    ID_FILE_EXPORT = 32790,
    ID_EDIT_COPY_HEX = 32791,
    ID_EDIT_FIND_BYTES = 32792,
    ID_FIND_BYTES_NEXT = 32793,
    ID_FIND_BYTES_PREV = 32794,
    ID_VIEW_MARKS_LIST = 32795,
    ID_VIEW_ASCII = 32811,
    ID_VIEW_BINARY = 32812,
    ID_VIEW_DECIMAL = 32813,
    ID_VIEW_HEX = 32814,
    ID_VIEW_IDLETIME = 32815,
    ID_VIEW_LINESTATUS = 32816,
    ID_VIEW_CTS = 32817,
    ID_VIEW_DTR = 32818,
    ID_VIEW_RTX = 32819,
    ID_VIEW_DSR = 32820,
    ID_VIEW_CDC = 32821,
    ID_VIEW_NEWSCROLL = 32822,
    ID_MONITOR_START = 32823,
    ID_MONITOR_STOP = 32824,
    ID_MONITOR_SETTING = 32825,
    ID_MONITOR_TRIGGERS = 32826,
    ID_VIEW_SETTING = 32828,
    ID_VIEW_JIS8 = 32856,
    ID_VIEW_EBCDIC = 32858,
    ID_VIEW_EBCDIK = 32860,
    ID_VIEW_FRAMES = 32870, // the frames pane's dock, shown or hidden
    ID_VIEW_OVERVIEW = 32880,
    ID_VIEW_STATISTICS = 32881,

    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FILE1 = 57616,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
};

// The recent-file list holds this many entries, numbered from ID_FILE_MRU_FILE1.
inline constexpr int kRecentFileCount = 4;

// The command that toggles the lane of `line`.
[[nodiscard]] constexpr int LineCommandId(ControlLine line) {
    return ID_VIEW_CTS + static_cast<int>(line);
}
static_assert(LineCommandId(ControlLine::Dtr) == ID_VIEW_DTR &&
                  LineCommandId(ControlLine::Rtx) == ID_VIEW_RTX &&
                  LineCommandId(ControlLine::Dsr) == ID_VIEW_DSR &&
                  LineCommandId(ControlLine::Cdc) == ID_VIEW_CDC,
              "the line commands are numbered in lane order");

#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class CCommandTable;
class CMonitorSetting;
class CVantrelView;
class CWordTimes;
class IUserPrompts;

// Commands that read the capture without changing it: "ジャンプ" (Ctrl+G) to a word number or an
// estimated time, and "コピー" (Ctrl+C) of the cursor's display row as text.
class CReadCommands {
public:
    using Notice = std::function<void(const QString&)>;

    CReadCommands(CVantrelView& view, const CMonitorSetting& monitorSetting, CWordTimes& times,
                  IUserPrompts& prompt, Notice notice);
    CReadCommands(const CReadCommands&) = delete;
    CReadCommands& operator=(const CReadCommands&) = delete;

    void Bind(CCommandTable& table);

    void OnGoTo();
    // Puts the cursor on raw word `raw` (or the nearest shown word) and scrolls it into view.
    void GoToRawWord(std::uint64_t raw);
    // The first word at or after `microseconds` from the start; the last word when the capture is shorter.
    void GoToTime(std::uint64_t microseconds);
    void OnCopy();

private:
    CVantrelView& m_view;
    const CMonitorSetting& m_monitorSetting;
    CWordTimes& m_times;
    IUserPrompts& m_prompt;
    Notice m_notice;
};

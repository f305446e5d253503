#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class ICommandBinder;
class CMonitorSetting;
class CVantrelView;
class CWordTimes;
class IUserPrompts;

// Commands that read the capture without changing it: "ジャンプ" (Ctrl+G) to a word number or an
// estimated time, "コピー" (Ctrl+C) of the selection, or else of the cursor's display row, as text, and
// "16進数でコピー" (Ctrl+Shift+C) of their bytes in hexadecimal.
class CReadCommands {
public:
    using Notice = std::function<void(const QString&)>;

    CReadCommands(CVantrelView& view, const CMonitorSetting& monitorSetting, CWordTimes& times,
                  IUserPrompts& prompt, Notice notice);
    CReadCommands(const CReadCommands&) = delete;
    CReadCommands& operator=(const CReadCommands&) = delete;

    void Bind(ICommandBinder& table);

    void OnGoTo();
    // Puts the cursor on raw word `raw` (or the nearest shown word) and scrolls it into view.
    void GoToRawWord(std::uint64_t raw);
    // The first word at or after `microseconds` from the start; the last word when the capture is shorter.
    void GoToTime(std::uint64_t microseconds);
    void OnCopy();
    void OnCopyHex();
    // The most words a copy takes: the clipboard holds the whole text.
    static constexpr std::uint64_t kMostCopiedWords = 1'000'000;

private:
    // The selection's words, or the cursor row's; nullopt when there is neither.
    struct Copied {
        std::uint64_t begin;
        std::uint64_t end;
        bool selection;
    };
    [[nodiscard]] std::optional<Copied> WordsToCopy() const;
    // False, with a notice, for too many words.
    [[nodiscard]] bool FitsTheClipboard(const Copied& words) const;

    CVantrelView& m_view;
    const CMonitorSetting& m_monitorSetting;
    CWordTimes& m_times;
    IUserPrompts& m_prompt;
    Notice m_notice;
};

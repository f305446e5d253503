#pragma once

#include "navigation/ByteSequence.h"
#include "navigation/CDialogFindBytes.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class ICommandBinder;
class CSequenceFind;
class CVantrelView;
class INotFoundSignal;
class IUserPrompts;

// The find of a byte sequence: "バイト列の検索" (Ctrl+Shift+F) opens its window, "次のバイト列" (F4)
// and "前のバイト列" (Shift+F4) go to the next and previous hit from the cursor. A hit is shaded whole
// in the grid, the cursor on its first byte; the window and the status bar tell the hits of the whole
// capture, counted in steps.
class CFindCommands {
public:
    using Notice = std::function<void(const QString&)>;

    CFindCommands(CVantrelView& view, INotFoundSignal& notFound, IUserPrompts& prompt, Notice notice);
    ~CFindCommands();
    CFindCommands(const CFindCommands&) = delete;
    CFindCommands& operator=(const CFindCommands&) = delete;

    void Bind(ICommandBinder& table);

    void OnFindBytes();
    // Looks for `sequence` from now on and goes to its hit after (or before) the cursor.
    void Find(const ByteSequence& sequence, bool backward);
    // F4 and Shift+F4; the window opens while nothing was looked for yet.
    void FindAgain(bool backward);

    [[nodiscard]] CSequenceFind& Finder() const { return *m_find; }
    // Runs after every find of a byte sequence (the window's, F4, Shift+F4).
    void SetSearched(std::function<void()> searched) { m_searched = std::move(searched); }
    [[nodiscard]] CDialogFindBytes* Dialog() const { return m_dialog; }

private:
    void ShowCount() const;

    CVantrelView& m_view;
    INotFoundSignal& m_notFound;
    IUserPrompts& m_prompt;
    Notice m_notice;
    std::unique_ptr<CSequenceFind> m_find;
    std::function<void()> m_searched;
    QPointer<CDialogFindBytes> m_dialog; // made at the first Ctrl+Shift+F, a child of the view
};

#pragma once

#include "navigation/CursorPos.h"

#include <optional>

class CCommandTable;
class CVantrelApp;
class CVantrelView;
class INotFoundSignal;
class IUserPrompts;

// Binds the commands that act on the view: display options, marks, search and the two settings
// dialogs. Menu items, toolbar buttons and keys all reach them through the command table.
class CViewCommands {
public:
    CViewCommands(CVantrelApp& app, CVantrelView& view, INotFoundSignal& notFound, IUserPrompts& prompt);
    CViewCommands(const CViewCommands&) = delete;
    CViewCommands& operator=(const CViewCommands&) = delete;

    void Bind(CCommandTable& table);

private:
    void BindDisplayOptions(CCommandTable& table);
    void BindMarks(CCommandTable& table);
    void BindSearch(CCommandTable& table);
    void BindDialogs(CCommandTable& table);
    [[nodiscard]] CursorPos Cursor() const;
    // Moves the cursor as a mark or search command decided; shows it when `reveal` is set.
    void Apply(const std::optional<CursorJump>& jump);
    void OnSearch();
    void Repaint();

    CVantrelApp& m_app;
    CVantrelView& m_view;
    INotFoundSignal& m_notFound;
    IUserPrompts& m_prompt;
};

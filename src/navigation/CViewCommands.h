#pragma once

#include "navigation/CursorJump.h"

#include <QString>
#include <functional>
#include <optional>
#include <utility>

class CFramesModel;
class ICommandBinder;
class CMonitorSetting;
class CVantrelView;
class INotFoundSignal;
class IUserPrompts;

// Binds the commands that act on the view: display options, marks, search and the two settings
// dialogs. Menu items, toolbar buttons and keys all reach them through the command table.
class CViewCommands {
public:
    // All must outlive the commands; the view settings are the view's own.
    CViewCommands(CVantrelView& view, CMonitorSetting& monitorSetting, INotFoundSignal& notFound,
                  IUserPrompts& prompt);
    CViewCommands(const CViewCommands&) = delete;
    CViewCommands& operator=(const CViewCommands&) = delete;

    void Bind(ICommandBinder& table);
    // The box of --device, shown in モニタ設定; empty when the first box is used.
    void SetChosenBox(const QString& box) { m_chosenBox = box; }
    // Runs after every search (検索, 次を検索, 前を検索), once the request is kept.
    void SetSearched(std::function<void()> searched) { m_searched = std::move(searched); }
    // The frames pane's frames, whose protocol's figures the statistics window adds, asked for when the
    // window opens (the pane is made on first need); what it gives must outlive the commands.
    void SetFrames(std::function<CFramesModel*()> frames) { m_frames = std::move(frames); }
    // Runs after the monitor settings dialog was accepted.
    void SetMonitorSettingChanged(std::function<void()> changed) {
        m_monitorSettingChanged = std::move(changed);
    }

private:
    void Searched() const;
    void BindDisplayOptions(ICommandBinder& table);
    void BindMarks(ICommandBinder& table);
    void BindSearch(ICommandBinder& table);
    void BindDialogs(ICommandBinder& table);
    [[nodiscard]] Cell Cursor() const;
    // Moves the cursor as a mark or search command decided; shows it when `reveal` is set.
    void Apply(const std::optional<CursorJump>& jump);
    void OnSearch();
    void Repaint();

    CVantrelView& m_view;
    CMonitorSetting& m_monitorSetting;
    INotFoundSignal& m_notFound;
    IUserPrompts& m_prompt;
    QString m_chosenBox;
    std::function<void()> m_monitorSettingChanged;
    std::function<void()> m_searched;
    std::function<CFramesModel*()> m_frames;
};

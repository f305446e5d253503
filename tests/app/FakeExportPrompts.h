#pragma once

#include "app/commands/IExportPrompts.h"

#include <QStringList>
#include <deque>

// A scripted user of the export command: answers from the queues (cancel when they run dry).
class FakeExportPrompts : public IExportPrompts {
public:
    std::optional<Choice> AskExport(bool hasMarks, bool hasFilter) override {
        offeredMarks.push_back(hasMarks);
        offeredFilter.push_back(hasFilter);
        if (choices.empty()) {
            return std::nullopt;
        }
        const Choice choice = choices.front();
        choices.pop_front();
        return choice;
    }
    QString AskExportFileName(ExportFormat, const QString& suggestion) override {
        suggestions.append(suggestion);
        if (names.empty()) {
            return {};
        }
        const QString name = names.front();
        names.pop_front();
        return name;
    }

    std::deque<Choice> choices;
    std::deque<QString> names;
    std::vector<bool> offeredMarks;
    std::vector<bool> offeredFilter;
    QStringList suggestions;
};

#pragma once

#include "decode/FramingOptions.h"
#include "decode/TriggerRule.h"

#include <QDialog>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

// The window's triggers: rules that mark a word or stop monitoring, and the framing rule the frame
// conditions use (none: only conditions on words).
struct TriggerSet {
    std::vector<TriggerRule> rules;
    std::optional<FrameProtocol> protocol;
};

// "トリガー": the list of rules, each written as on the command line (--trigger), added one by one and
// removed; the framing for the frame conditions. OK takes the list when every rule fits the framing
// chosen; Cancel changes nothing. Snapshots belong to the recorder and are refused here.
class CDialogTriggers final : public QDialog {
    Q_OBJECT

public:
    explicit CDialogTriggers(TriggerSet& triggers, QWidget* parent = nullptr);

    void accept() override;
    // Reads the rule in the edit box into the list; false, with the reason shown, when it cannot be read.
    bool AddRule();
    void RemoveRule();
    // The reason shown for the latest refusal; empty when none.
    [[nodiscard]] QString Problem() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refill();
    void Refuse(const QString& reason);

    TriggerSet& m_triggers;
    std::vector<TriggerRule> m_rules;
    QListWidget* m_list = nullptr;
    QLineEdit* m_edit = nullptr;
    QComboBox* m_protocol = nullptr;
    QLabel* m_problem = nullptr;
};

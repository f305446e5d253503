// The window's triggers as a user sets them: the rules dialog under モニタ, marks on the words that hit
// while monitoring the simulated box, kept in the journal, stepped through with F6, and a rule that stops
// monitoring.
#include "DialogAnswers.h"
#include "SimulatedBoxFixture.h"
#include "app/commands/CCommandTable.h"
#include "app/commands/CTriggerCommands.h"
#include "capture/CCaptureJournal.h"
#include "capture/CVantrelDoc.h"
#include "capture/CaptureFile.h"
#include "command/CommandIds.h"
#include "navigation/CDialogTriggers.h"
#include "view/CVantrelView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <fstream>

namespace {

class TriggerWindowTest : public SimulatedBoxFixture {
protected:
    void Trigger(int id) const { m_app->Commands().Action(id)->trigger(); }
    [[nodiscard]] CVantrelDoc& Doc() const { return m_app->Document(); }

    // Opens the rules dialog through its menu command and runs `answer` on it.
    bool AnswerTriggers(const std::function<void(CDialogTriggers&)>& answer) {
        return AnswerDialog<CDialogTriggers>([&] { Trigger(ID_MONITOR_TRIGGERS); }, answer);
    }

    static void Add(CDialogTriggers& dialog, const char* rule) {
        dialog.findChild<QLineEdit*>()->setText(QString::fromLatin1(rule));
        Click(dialog, QStringLiteral("追加"));
    }

    static constexpr int kTailWords = 100000;

    // A replayed line: "AT" on TXD answered "OK" on RXD, three times, then "END" on RXD.
    std::string WriteReplay() const {
        std::vector<CaptureWord> words;
        const auto text = [&](const char* s, CaptureWord side) {
            for (; *s != 0; ++s) {
                words.push_back(CW_DATA | side | static_cast<std::uint8_t>(*s));
            }
        };
        for (int i = 0; i < 3; ++i) {
            text("AT", CW_TXD);
            words.push_back(CW_IDLE | 2);
            text("OK", 0);
            words.push_back(CW_IDLE | 2);
        }
        text("END", 0);
        // Seconds of the line after it, so that the stop comes long before the end on any machine.
        for (int i = 0; i < kTailWords; ++i) {
            words.push_back(CW_DATA | CW_TXD | 'x');
        }
        const std::string path = Path(QStringLiteral("replay.vtr")).toStdString();
        std::ofstream out(path, std::ios::binary);
        for (const CaptureWord w : words) {
            const char bytes[4] = {static_cast<char>(w), static_cast<char>(w >> 8),
                                   static_cast<char>(w >> 16), static_cast<char>(w >> 24)};
            out.write(bytes, 4);
        }
        return path;
    }
};

TEST_F(TriggerWindowTest, RulesFromTheDialogMarkTheirWordsInTheJournalAndStopMonitoring) {
    const std::string replay = WriteReplay();
    setenv("VANTREL_BOXSIM", ("scenario=replay,file=" + replay).c_str(), 1);
    StartOnSimulatedBox();

    ASSERT_TRUE(AnswerTriggers([](CDialogTriggers& dialog) {
        Add(dialog, "on=text:OK,side=rxd");
        // Enter in the edit box adds the rule and leaves the dialog open.
        dialog.findChild<QLineEdit*>()->setText(QStringLiteral("on=text:END,action=stop,after=5"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(dialog.findChild<QLineEdit*>(), &enter);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.findChild<QLineEdit*>()->text().isEmpty());
        Add(dialog, "on=parity,action=snapshot,after=5");
        EXPECT_TRUE(dialog.Problem().contains(QStringLiteral("--record"))) << "snapshots are the recorder's";
        Add(dialog, "on=exception");
        Click(dialog, QStringLiteral("OK"));
        EXPECT_TRUE(dialog.isVisible()) << "a frame rule without framing is refused";
        EXPECT_TRUE(dialog.Problem().contains(QStringLiteral("on=exception")));
        dialog.findChild<QComboBox*>()->setCurrentText(QStringLiteral("modbus-rtu"));
        Click(dialog, QStringLiteral("OK"));
        EXPECT_FALSE(dialog.isVisible());
    }));
    EXPECT_EQ(m_app->Triggers().Triggers().rules.size(), 3U);

    Trigger(ID_MONITOR_START);
    ASSERT_TRUE(m_app->Monitoring());
    ASSERT_TRUE(RunUntil([&] { return !m_app->Monitoring(); })) << "the stop rule never stopped monitoring";
    m_app->Monitor().Join();
    // "END" ends at raw 20; the stop comes at least 5 words later, long before the replay's end.
    EXPECT_GE(Doc().RawCount(), 26U);
    EXPECT_LT(Doc().RawCount(), 21U + kTailWords) << "monitoring went on to the end";

    const std::vector<std::uint64_t> expected{4, 10, 16}; // each "K" of "OK"
    std::vector<std::uint64_t> marked;
    for (std::uint64_t i = 0; i < Doc().RawCount(); ++i) {
        if (IsMarked(Doc().RawWord(i))) {
            marked.push_back(i);
        }
    }
    EXPECT_EQ(marked, expected);

    CCaptureJournal* journal = m_app->Monitor().Journal().Active();
    ASSERT_NE(journal, nullptr);
    ASSERT_EQ(journal->Flush(), 0);
    WordStore journaled;
    ASSERT_TRUE(LoadCaptureFile(journal->Path(), journaled).ok);
    std::vector<std::uint64_t> inJournal;
    for (std::uint64_t i = 0; i < journaled.size(); ++i) {
        if (IsMarked(journaled[i])) {
            inJournal.push_back(i);
        }
    }
    EXPECT_EQ(inJournal, expected) << "the journal keeps the triggers' marks";

    // F6 steps from the start through the hits.
    m_app->View().MoveCursor(Cell{0, 0}, false);
    for (const std::uint64_t raw : expected) {
        Trigger(ID_MARK_NEXT);
        std::int64_t row = 0;
        std::int64_t column = 0;
        ASSERT_TRUE(Doc().FindRowOf(raw, &row, &column));
        EXPECT_EQ(m_app->View().Cursor().row, row);
        EXPECT_EQ(m_app->View().Cursor().column, column);
    }
}

} // namespace

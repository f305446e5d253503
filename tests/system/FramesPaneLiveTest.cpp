// The frames pane while monitoring the simulated box's Modbus scenario: frames appear as they are
// decoded, follow the newest with the latest-data option on, and the export writes the pane's framing.
#include "FakeExportPrompts.h"
#include "SimulatedBoxFixture.h"
#include "app/commands/CCommandTable.h"
#include "app/window/CMainFrame.h"
#include "capture/CVantrelDoc.h"
#include "command/CommandIds.h"
#include "decode/FrameProblem.h"
#include "view/CFramesPane.h"
#include "view/CVantrelView.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <cstdlib>

namespace {

class FramesPaneLiveTest : public SimulatedBoxFixture {};

TEST_F(FramesPaneLiveTest, ModbusFramesAppearWhileMonitoringAndTheListFollowsTheNewest) {
    setenv("VANTREL_BOXSIM", "scenario=modbus,seed=2", 1);
    auto exportPrompts = std::make_unique<FakeExportPrompts>();
    FakeExportPrompts* prompts = exportPrompts.get();
    m_app->SetExportPrompts(std::move(exportPrompts));
    StartOnSimulatedBox();
    m_app->m_viewSetting.NewScroll = 1;
    CFramesPane& pane = m_app->FramesPane();
    FramingOptions rtu;
    rtu.protocol = FrameProtocol::ModbusRtu;
    pane.SetFraming(rtu);
    pane.resize(900, 300);
    pane.show();
    m_app->Monitor().OnStart();
    ASSERT_TRUE(RunUntil([&] { return pane.Model().rowCount() >= 40; })) << pane.Model().rowCount();
    // The scenario's requests are answered, with response times; some frames carry its faults.
    bool response = false;
    for (int row = 0; row < pane.Model().rowCount() && !response; ++row) {
        response = !pane.Model().data(pane.Model().index(row, CFramesModel::kResponse)).toString().isEmpty();
    }
    EXPECT_TRUE(response);
    const int before = pane.Model().rowCount();
    ASSERT_TRUE(RunUntil([&] { return pane.Model().rowCount() >= before + 20; }));
    QCoreApplication::processEvents();
    QScrollBar* bar = pane.List()->verticalScrollBar();
    EXPECT_TRUE(RunUntil([&] { return bar->value() == bar->maximum(); }))
        << "the list follows the newest frame: " << bar->value() << " of " << bar->maximum();
    m_app->Monitor().OnStop();
    m_app->Monitor().Join();

    // ファイル → エクスポート... writes the frames CSV by the pane's rule.
    prompts->choices.push_back({ExportFormat::Frames, false});
    prompts->names.push_back(Path(QStringLiteral("frames.csv")));
    m_app->Commands().Action(ID_FILE_EXPORT)->trigger();
    QFile file(Path(QStringLiteral("frames.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray csv = file.readAll();
    EXPECT_TRUE(csv.contains(",modbus-rtu,")) << csv.left(400).toStdString();
    EXPECT_FALSE(csv.contains(",gap,"));

    // With a filter in the pane the dialog offers it; asked for, only the frames it passes are written.
    pane.FilterField()->setText(QStringLiteral("rx"));
    prompts->choices.push_back({ExportFormat::Frames, false, true});
    prompts->names.push_back(Path(QStringLiteral("rx.csv")));
    m_app->Commands().Action(ID_FILE_EXPORT)->trigger();
    EXPECT_EQ(prompts->offeredFilter.back(), true);
    QFile rx(Path(QStringLiteral("rx.csv")));
    ASSERT_TRUE(rx.open(QIODevice::ReadOnly));
    const QList<QByteArray> rxLines = rx.readAll().split('\n');
    ASSERT_GT(rxLines.size(), 10);
    for (qsizetype i = 1; i < rxLines.size(); ++i) {
        EXPECT_TRUE(rxLines[i].isEmpty() || rxLines[i].contains(",RXD,")) << rxLines[i].toStdString();
    }
}

} // namespace

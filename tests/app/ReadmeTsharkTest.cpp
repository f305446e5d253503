// Every tshark command README shows, run as written on what the commands before it in its block made
// (the program's own pcap export of a capture), against the tshark the system has.
#include "PrivateProgramEnvironment.h"
#include "capture/CaptureFile.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The shell blocks of README that run tshark, each as its command lines.
std::vector<QStringList> TsharkBlocks() {
    QFile file(QStringLiteral(VANTREL_SOURCE_DIR "/README.md"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<QStringList> blocks;
    QStringList block;
    bool inBlock = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(QStringLiteral("```"))) {
            if (inBlock && block.filter(QRegularExpression(QStringLiteral("^tshark "))).size() > 0) {
                blocks.push_back(block);
            }
            inBlock = !inBlock;
            block.clear();
        } else if (inBlock) {
            block.append(line);
        }
    }
    return blocks;
}

TEST(ReadmeTshark, EveryTsharkCommandRunsAsWrittenAndListsTheBytes) {
    ASSERT_EQ(std::system("tshark -v >/dev/null 2>&1"), 0) << "tshark is missing: run scripts/install-deps";
    const std::vector<QStringList> blocks = TsharkBlocks();
    ASSERT_FALSE(blocks.empty()) << "README shows no tshark command";
    for (const QStringList& block : blocks) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // The captures the block names: a line talking both ways, with a parity error.
        static const QRegularExpression capture(QStringLiteral("\\b([\\w-]+\\.vtr)\\b"));
        for (auto it = capture.globalMatch(block.join(u'\n')); it.hasNext();) {
            WordStore words;
            for (const CaptureWord w : {CW_DATA | CW_TXD | CW_CTS | 0x41U, CW_DATA | CW_TXD | CW_CTS | 0x42U,
                                        CW_IDLE | 20U, CW_DATA | CW_P | 0x0DU, CW_DATA | 0x0AU}) {
                words.push_back(w);
            }
            ASSERT_TRUE(SaveCaptureFile(dir.filePath(it.next().captured(1)).toStdString(), words).ok);
        }
        QProcessEnvironment env = PrivateProgramEnvironment(dir);
        ASSERT_FALSE(env.isEmpty());
        // The program as README calls it: the one just built, first on the path.
        env.insert(QStringLiteral("PATH"),
                   QStringLiteral(VANTREL_BIN_DIR ":") + env.value(QStringLiteral("PATH")));
        QString listed;
        for (const QString& command : block) {
            if (command.trimmed().isEmpty() || command.startsWith(u'#')) {
                continue;
            }
            QProcess shell;
            shell.setProcessEnvironment(env);
            shell.setWorkingDirectory(dir.path());
            shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
            ASSERT_TRUE(shell.waitForFinished(120000)) << command.toStdString();
            const QString errors = QString::fromUtf8(shell.readAllStandardError());
            EXPECT_EQ(shell.exitCode(), 0) << command.toStdString() << "\n" << errors.toStdString();
            EXPECT_FALSE(errors.contains(QStringLiteral("valid"))) << command.toStdString() << "\n"
                                                                   << errors.toStdString();
            if (command.startsWith(QStringLiteral("tshark "))) {
                listed += QString::fromUtf8(shell.readAllStandardOutput());
            }
        }
        // Where the bytes are listed as fields, every field asked for has a value: the bytes of each run
        // in hex after its event type, the parity error before its byte.
        if (!block.join(u'\n').contains(QStringLiteral("-e data.data"))) {
            continue;
        }
        EXPECT_TRUE(listed.contains(QRegularExpression(QStringLiteral("\\t0x0*1\\t1\\t4142\\n"))))
            << listed.toStdString();
        EXPECT_TRUE(listed.contains(
            QRegularExpression(QStringLiteral("\\t0x0*8\\t0\\t\\n[^\\n]*\\t0x0*2\\t0\\t0d\\n"))))
            << listed.toStdString();
    }
}

} // namespace

#include "app/CCommandLine.h"

#include "app/AppInfo.h"
#include "app/Version.h"
#include "device/DriverPath.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <iterator>
#include <utility>

CCommandLine CCommandLine::Parse(const QStringList& arguments) {
    QCommandLineParser parser;
    // The usage line shows whatever path started the program; the description names it.
    parser.setApplicationDescription(QString::fromLatin1(kApplicationTitle) + QStringLiteral(" - ") +
                                     QCoreApplication::translate("CCommandLine", "RS-232C ラインモニタ"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QCoreApplication::translate("CCommandLine", "このヘルプを表示します。"));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QCoreApplication::translate("CCommandLine", "バージョンを表示します。"));
    const QCommandLineOption driver(
        QStringLiteral("driver"),
        QCoreApplication::translate(
            "CCommandLine",
            "モニタ装置のドライバ: \"sim\" 模擬装置、\"ftdi\" libftdi を通した装置、\"tap\" Y "
            "ケーブルにつないだ "
            "2 つのシリアルポート (--tap と共に)、\"relay\" シリアルポートへ中継する疑似端末 (--relay "
            "と共に)、\"stream\" コマンドの出力かファイル・FIFO のキャプチャ語 (--stream-command か "
            "--stream-file と共に)、"
            "または D2XX ライブラリのパス。省略時はシステムのライブラリパスにある FTDI の libftd2xx.so、"
            "なければ libftdi。使用中のドライバはステータスバーに表示されます。"),
        QStringLiteral("sim|ftdi|tap|relay|stream|PATH"));
    const QCommandLineOption tap(
        QStringLiteral("tap"),
        QCoreApplication::translate("CCommandLine", "--driver tap で: 回線の TXD を受けるポートと RXD "
                                                    "を受けるポート (例: /dev/ttyUSB0,/dev/ttyUSB1)。"),
        QStringLiteral("TXD_PORT,RXD_PORT"));
    const QCommandLineOption relay(
        QStringLiteral("relay"),
        QCoreApplication::translate(
            "CCommandLine",
            "--driver relay で: 中継するシリアルポート。アプリケーションは PORT の代わりに、ステータスバー "
            "(と標準エラー出力) に示す疑似端末を開きます。"),
        QStringLiteral("PORT"));
    const QCommandLineOption relayLink(
        QStringLiteral("relay-link"),
        QCoreApplication::translate(
            "CCommandLine",
            "--driver relay で: PATH を疑似端末へのリンクにもします (そこにあるリンクは置き換えます)。"),
        QStringLiteral("PATH"));
    const QCommandLineOption print(QStringLiteral("print"),
                                   QCoreApplication::translate("CCommandLine", "FILE を印刷して終了します。"),
                                   QStringLiteral("FILE"));
    const QCommandLineOption pdf(
        QStringLiteral("print-to-pdf"),
        QCoreApplication::translate("CCommandLine", "FILE を OUT.pdf に印刷して終了します。"),
        QStringLiteral("OUT.pdf"));
    const QCommandLineOption pages(
        QStringLiteral("pages"),
        QCoreApplication::translate("CCommandLine",
                                    "ページ N だけ、またはページ FROM から TO までを印刷します。"),
        QStringLiteral("N|FROM-TO"));
    const QCommandLineOption exportAs(
        QStringLiteral("export"),
        QCoreApplication::translate("CCommandLine",
                                    "FILE を CSV、テキスト、pcap のいずれかで OUT に書き出して終了します。"),
        QStringLiteral("csv|text|pcap"));
    const QCommandLineOption range(
        QStringLiteral("range"),
        QCoreApplication::translate("CCommandLine",
                                    "--export で: すべてのワード、または最初のマークから最後のマークまで。"),
        QStringLiteral("all|marks"));
    const QCommandLineOption installDesktop(
        QStringLiteral("install-desktop-entry"),
        QCoreApplication::translate(
            "CCommandLine",
            "このプログラムを $XDG_DATA_HOME の下でデスクトップに登録して (ランチャー、"
            ".vtr のファイルの種類、アイコン) 終了します。root 権限なしで入れた場合に使います。"));
    const QCommandLineOption streamCommand(
        QStringLiteral("stream-command"),
        QCoreApplication::translate(
            "CCommandLine",
            "--driver stream で: 標準出力にキャプチャ語 (.vtr の形式) を書くコマンド。入力したとおりに "
            "/bin/sh -c で実行し、停止で終了させます (例: 'ssh lab vantrel --record - --format vtr')。"),
        QStringLiteral("COMMAND"));
    const QCommandLineOption streamFile(
        QStringLiteral("stream-file"),
        QCoreApplication::translate("CCommandLine",
                                    "--driver stream で: キャプチャ語 (.vtr の形式) を読むファイルか FIFO。"),
        QStringLiteral("PATH"));
    const QCommandLineOption device(
        QStringLiteral("device"),
        QCoreApplication::translate("CCommandLine",
                                    "最初の装置の代わりに、このシリアル番号 (または --list-devices の番号) "
                                    "の装置を開きます。装置ごとに 1 つずつ起動できます。"),
        QStringLiteral("SERIAL|INDEX"));
    const QCommandLineOption listDevices(
        QStringLiteral("list-devices"),
        QCoreApplication::translate("CCommandLine", "届く装置 (ドライバ、シリアル番号、説明、使用中か) "
                                                    "を一覧にして終了します。"));
    parser.addOptions({help, version, driver, tap, relay, relayLink, streamCommand, streamFile, device,
                       listDevices, print, pdf, pages, exportAs, range, installDesktop});
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QCoreApplication::translate("CCommandLine", "開くキャプチャファイル (.vtr)。"),
        QStringLiteral("[FILE]"));
    parser.addPositionalArgument(
        QCoreApplication::translate("CCommandLine", "OUT"),
        QCoreApplication::translate("CCommandLine", "--export で: 書き出すファイル。"),
        QStringLiteral("[--export FORMAT OUT FILE]"));

    CCommandLine line;
    if (!parser.parse(arguments)) {
        line.m_action = Action::Error;
        line.m_text = parser.errorText();
        return line;
    }
    if (parser.isSet(help)) {
        line.m_action = Action::ShowHelp;
        line.m_text = parser.helpText();
        return line;
    }
    if (parser.isSet(version)) {
        line.m_action = Action::ShowVersion;
        line.m_text = QStringLiteral("Vantrel " VANTREL_VERSION);
        return line;
    }
    if (parser.isSet(installDesktop)) {
        const bool alone = parser.optionNames().size() == 1 && parser.positionalArguments().isEmpty();
        line.m_action = alone ? Action::InstallDesktopEntry : Action::Error;
        if (!alone) {
            line.m_text = QCoreApplication::translate("CCommandLine",
                                                      "--install-desktop-entry は単独で指定してください");
        }
        return line;
    }
    line.m_driver = parser.value(driver);
    if (parser.isSet(driver) && ProviderLibrary(line.m_driver.toStdString()) == nullptr &&
        !QFileInfo(line.m_driver).isFile()) {
        line.m_action = Action::Error;
        line.m_text = QCoreApplication::translate(
                          "CCommandLine", "--driver: %1 がありません。sim、ftdi、tap、relay、stream か D2XX "
                                          "ライブラリのパスを指定してください。")
                          .arg(line.m_driver);
        return line;
    }
    if (!line.TakeProviderSettings(parser.value(tap), parser.value(relay), parser.value(relayLink)) ||
        !line.TakeStreamSettings(parser.value(streamCommand), parser.value(streamFile))) {
        line.m_action = Action::Error;
        return line;
    }
    line.m_device = parser.value(device);
    if (parser.isSet(device) && line.m_device.isEmpty()) {
        line.m_action = Action::Error;
        line.m_text = QCoreApplication::translate("CCommandLine",
                                                  "--device にはシリアル番号か番号を指定してください。");
        return line;
    }
    const QStringList positional = parser.positionalArguments();
    if (parser.isSet(listDevices)) {
        const bool alone = positional.isEmpty() && !parser.isSet(device) && !parser.isSet(print) &&
                           !parser.isSet(pdf) && !parser.isSet(exportAs);
        line.m_action = alone ? Action::ListDevices : Action::Error;
        if (!alone) {
            line.m_text = QCoreApplication::translate(
                "CCommandLine", "--list-devices と一緒に指定できるのは --driver とそのオプションだけです");
        }
        return line;
    }
    if (parser.isSet(pages)) {
        static const QRegularExpression range(QStringLiteral("^(\\d{1,9})(?:-(\\d{1,9}))?$"));
        const auto match = range.match(parser.value(pages));
        const int from = match.hasMatch() ? match.captured(1).toInt() : 0;
        const int to = !match.hasMatch() ? 0 : match.hasCaptured(2) ? match.captured(2).toInt() : from;
        if (from < 1 || to < from) {
            line.m_action = Action::Error;
            line.m_text = QCoreApplication::translate(
                "CCommandLine", "--pages: N か FROM-TO の形で指定してください (例: 3 または 2-5)");
            return line;
        }
        line.m_pages = std::make_pair(from, to);
    }
    if (parser.isSet(exportAs)) {
        const std::pair<QString, ExportFormat> formats[] = {{QStringLiteral("csv"), ExportFormat::Csv},
                                                            {QStringLiteral("text"), ExportFormat::Text},
                                                            {QStringLiteral("pcap"), ExportFormat::Pcap}};
        const auto format = std::find_if(std::begin(formats), std::end(formats),
                                         [&](const auto& f) { return f.first == parser.value(exportAs); });
        const QString rangeValue = parser.isSet(range) ? parser.value(range) : QStringLiteral("all");
        line.m_action = Action::Error;
        if (format == std::end(formats)) {
            line.m_text = QCoreApplication::translate(
                "CCommandLine", "--export: csv, text, pcap のいずれかを指定してください");
        } else if (rangeValue != QStringLiteral("all") && rangeValue != QStringLiteral("marks")) {
            line.m_text =
                QCoreApplication::translate("CCommandLine", "--range: all か marks を指定してください");
        } else if (parser.isSet(print) || parser.isSet(pdf) || line.m_pages) {
            line.m_text =
                QCoreApplication::translate("CCommandLine", "--export と印刷は同時に指定できません");
        } else if (positional.size() != 2) {
            line.m_text = QCoreApplication::translate(
                "CCommandLine", "--export には書き出すファイル OUT と読み込むキャプチャ FILE が必要です");
        } else {
            line.m_action = Action::Export;
            line.m_exportFormat = format->second;
            line.m_exportMarksOnly = rangeValue == QStringLiteral("marks");
            line.m_exportOutput = positional[0];
            line.m_file = positional[1];
        }
        return line;
    }
    if (parser.isSet(range)) {
        line.m_action = Action::Error;
        line.m_text =
            QCoreApplication::translate("CCommandLine", "--range は --export と共に指定してください");
        return line;
    }
    if (parser.isSet(print) || parser.isSet(pdf)) {
        line.m_action = Action::Print;
        line.m_pdfOutput = parser.value(pdf);
        line.m_file = parser.isSet(print) ? parser.value(print) : positional.value(0);
        if (line.m_file.isEmpty()) {
            line.m_action = Action::Error;
            line.m_text =
                QCoreApplication::translate("CCommandLine", "印刷するキャプチャファイルが指定されていません");
        }
        return line;
    }
    if (line.m_pages) {
        line.m_action = Action::Error;
        line.m_text = QCoreApplication::translate("CCommandLine", "--pages は印刷するときだけ指定できます");
        return line;
    }
    if (positional.size() > 1) {
        line.m_action = Action::Error;
        line.m_text = QCoreApplication::translate("CCommandLine", "開けるキャプチャファイルは 1 つだけです");
        return line;
    }
    line.m_file = positional.value(0);
    return line;
}

bool CCommandLine::TakeProviderSettings(const QString& tap, const QString& relay, const QString& relayLink) {
    const bool tapDriver = m_driver == QLatin1String("tap");
    const bool relayDriver = m_driver == QLatin1String("relay");
    if (!tap.isEmpty() && !tapDriver) {
        m_text =
            QCoreApplication::translate("CCommandLine", "--tap は --driver tap と一緒に指定してください。");
        return false;
    }
    if ((!relay.isEmpty() || !relayLink.isEmpty()) && !relayDriver) {
        m_text = QCoreApplication::translate(
            "CCommandLine", "--relay と --relay-link は --driver relay と一緒に指定してください。");
        return false;
    }
    if (tapDriver) {
        const QStringList ports = tap.split(u',');
        if (ports.size() != 2 || ports[0].isEmpty() || ports[1].isEmpty()) {
            m_text = QCoreApplication::translate(
                "CCommandLine", "--driver tap には --tap TXDのポート,RXDのポート を指定してください"
                                "（例: --tap /dev/ttyUSB0,/dev/ttyUSB1）。");
            return false;
        }
        m_providerSettings = QStringLiteral("txd=%1\nrxd=%2").arg(ports[0], ports[1]);
    }
    if (relayDriver) {
        if (relay.isEmpty()) {
            m_text = QCoreApplication::translate(
                "CCommandLine",
                "--driver relay には --relay ポート を指定してください（例: --relay /dev/ttyUSB0）。");
            return false;
        }
        m_providerSettings = QStringLiteral("port=") + relay;
        if (!relayLink.isEmpty()) {
            m_providerSettings += QStringLiteral("\nlink=") + relayLink;
        }
    }
    return true;
}

bool CCommandLine::TakeStreamSettings(const QString& command, const QString& file) {
    const bool streamDriver = m_driver == QLatin1String("stream");
    if ((!command.isEmpty() || !file.isEmpty()) && !streamDriver) {
        m_text = QCoreApplication::translate(
            "CCommandLine",
            "--stream-command と --stream-file は --driver stream と一緒に指定してください。");
        return false;
    }
    if (!streamDriver) {
        return true;
    }
    if (command.isEmpty() == file.isEmpty()) {
        m_text = QCoreApplication::translate(
            "CCommandLine", "--driver stream には --stream-command COMMAND か --stream-file PATH "
                            "のどちらか一方を指定してください（例: --stream-command 'ssh lab vantrel "
                            "--record - --format vtr'）。");
        return false;
    }
    // The settings are lines; a command of several lines would not reach the provider whole.
    if (command.contains(u'\n') || file.contains(u'\n')) {
        m_text = QCoreApplication::translate("CCommandLine",
                                             "--stream-command と --stream-file に改行は使えません。");
        return false;
    }
    m_providerSettings =
        command.isEmpty() ? QStringLiteral("file=") + file : QStringLiteral("command=") + command;
    return true;
}

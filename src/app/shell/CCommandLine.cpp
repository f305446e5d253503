/*
 * Turns the argument list into one CCommandLine holding either a single action with its values or
 * Action::Error with the message to show; no action is carried out here. Parse declares the
 * options, then tests them mode by mode and returns at the first mode that applies, so a later
 * block can count on the earlier modes being absent. TakeFraming, TakeFilter and TakeRecord turn
 * option text into typed members; on a mistake they put a message in m_text and return false,
 * while the caller has already set Action::Error. Their order matters: the filter and the trigger
 * check read the framing taken before them.
 */
#include "app/shell/CCommandLine.h"

#include "app/Version.h"
#include "app/shell/AppInfo.h"
#include "app/shell/HelpLayout.h"
#include "app/shell/TranslatedUserText.h"
#include "capture/ExportFormats.h"
#include "capture/LineTiming.h"
#include "device/ProviderTable.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

// The order of the tests is the order of precedence: help, version, the installing options,
// repeated or empty values, the driver and its options, the device list, then recording,
// statistics, export, printing and last the plain start with an optional file. A new option has to
// be placed with this in mind, since a block that returns early hides every check after it.
CCommandLine CCommandLine::Parse(const QStringList& arguments) {
    QCommandLineParser parser;
    // The usage line shows whatever path started the program; the description names it.
    parser.setApplicationDescription(QString::fromLatin1(kApplicationTitle) + QStringLiteral(" - ") +
                                     QCoreApplication::translate("CCommandLine", "RS-232C ラインモニタ"));
    // An ordinary option, not the parser's built-in help option: -h and --help only mark it as
    // set, and the test after parse() decides what happens. That leaves the text free to be laid
    // out here and the caller free to print it.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QCoreApplication::translate("CCommandLine", "このヘルプを表示します。"));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QCoreApplication::translate("CCommandLine", "バージョンを表示します。"));
    // The providers: their names for --driver, then the options each of them takes.
    QStringList providerNames;
    // Filled in step with providerNames. The names alone serve the value name and the error
    // message of --driver, these longer entries its help text.
    QStringList providerHelp;
    std::vector<QCommandLineOption> providerOptions;
    for (const ProviderInfo& provider : Providers()) {
        // The length is passed along because the name is given as a pointer and a size, and no
        // ending NUL is relied on.
        const QString name =
            QString::fromUtf8(provider.name.data(), static_cast<qsizetype>(provider.name.size()));
        providerNames << name;
        providerHelp << QStringLiteral("\"%1\" %2").arg(name, TranslatedUserText(provider.help));
        // Option names have to differ between providers and from the options declared below, as
        // QCommandLineParser refuses a name it already has.
        for (const ProviderOption& option : provider.options) {
            providerOptions.emplace_back(QString::fromLatin1(option.name), TranslatedUserText(option.help),
                                         QString::fromLatin1(option.valueName));
        }
    }
    // Translated because it joins names inside a sentence, in the help of --driver and again in
    // the message for an unknown driver.
    const QString listSeparator = QCoreApplication::translate("CCommandLine", "、");
    const QCommandLineOption driver(
        QStringLiteral("driver"),
        QCoreApplication::translate(
            "CCommandLine",
            "モニタ装置のドライバ: %1、または D2XX ライブラリのパス。省略時はシステムのライブラリパスにある "
            "FTDI の libftd2xx.so、なければ libftdi。使用中のドライバはステータスバーに表示されます。")
            .arg(providerHelp.join(listSeparator)),
        providerNames.join(QLatin1Char('|')) + QStringLiteral("|PATH"));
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
    // Taken from the format table, so that the help, the value name and the error message of
    // --export follow it when a format is added.
    QStringList formatNames;
    for (const ExportFormatInfo& format : ExportFormats()) {
        formatNames << QString::fromUtf8(format.name.data(), static_cast<qsizetype>(format.name.size()));
    }
    const QCommandLineOption exportAs(
        QStringLiteral("export"),
        QCoreApplication::translate("CCommandLine",
                                    "FILE を %1 のいずれかの形式で OUT に書き出して終了します。")
            .arg(formatNames.join(QStringLiteral(", "))),
        formatNames.join(QLatin1Char('|')));
    const QCommandLineOption range(
        QStringLiteral("range"),
        QCoreApplication::translate(
            "CCommandLine",
            "--export と --stats で: すべてのワード、または最初のマークから最後のマークまで。"),
        QStringLiteral("all|marks"));
    const QCommandLineOption stats(
        QStringLiteral("stats"),
        QCoreApplication::translate("CCommandLine",
                                    "FILE の統計 (ワード数、方向ごとのバイト数と P/F、アイドル時間、"
                                    "制御線の変化、推定の長さ、最も多い秒、アイドル時間の分布) を表示して"
                                    "終了します。"),
        QStringLiteral("FILE"));
    // These names serve the help text only; whether a protocol given is a known one is decided by
    // ParseProtocol in TakeFraming.
    QStringList protocolNames;
    for (const FrameProtocolInfo& protocol : kFrameProtocols) {
        protocolNames << QString::fromLatin1(protocol.name);
    }
    const QCommandLineOption protocol(
        QStringLiteral("protocol"),
        QCoreApplication::translate(
            "CCommandLine", "--export frames と pcap、--stats で: フレームの区切り方、%1 のいずれか。gap "
                            "はアイドル時間 (--gap)、lines は終端のバイト列 (--terminator) で区切ります。"
                            "frames の省略時は gap。--stats はそのフレームの統計も表示します。")
            .arg(protocolNames.join(QStringLiteral(", "))),
        QStringLiteral("PROTOCOL"));
    // Only the default is filled in from a constant. The range is written out in the text and its
    // translations, so it does not follow a change to what ParseGap accepts.
    const QCommandLineOption gap(
        QStringLiteral("gap"),
        QCoreApplication::translate(
            "CCommandLine", "--protocol gap で: フレームを区切るアイドル時間 (1 から 16777215 ミリ秒、"
                            "省略時 %1)。")
            .arg(kDefaultGapMilliseconds),
        QStringLiteral("MS"));
    const QCommandLineOption terminator(
        QStringLiteral("terminator"),
        QCoreApplication::translate("CCommandLine",
                                    "--protocol lines で: フレームの終わりのバイト列。16 進 (例: 0D0A、03)、"
                                    "または CRLF、CR、LF (省略時 CRLF)。"),
        QStringLiteral("HEX"));
    const QCommandLineOption filter(
        QStringLiteral("filter"),
        QCoreApplication::translate(
            "CCommandLine", "--export frames か pcap で: フレーム ペインのフィルタと同じ条件 (tx, rx, err, "
                            "unit=N, fn=N, rt>N, 文字列) をすべて満たすフレームだけを書き出します。"),
        QStringLiteral("EXPR"));
    const QCommandLineOption record(
        QStringLiteral("record"),
        QCoreApplication::translate("CCommandLine",
                                    "ウィンドウなしでモニタ装置から OUT に記録します (- は標準出力)。"
                                    "SIGINT、SIGTERM、SIGHUP で終了します。"),
        QStringLiteral("OUT"));
    const QCommandLineOption duration(
        QStringLiteral("duration"),
        QCoreApplication::translate("CCommandLine", "--record で: S 秒後に記録を終えます。"),
        QStringLiteral("S"));
    const QCommandLineOption wordLimit(
        QStringLiteral("words"),
        QCoreApplication::translate("CCommandLine", "--record で: N ワードを記録したら終えます。"),
        QStringLiteral("N"));
    const QCommandLineOption ring(
        QStringLiteral("ring"),
        QCoreApplication::translate(
            "CCommandLine", "--record で: ファイルが MB メガバイト (size) か S 秒 (duration) になるたびに"
                            "番号と開始時刻の付いた次のファイルに移り、最新の N 個 (files) だけを残します。"),
        QStringLiteral("size:MB|duration:S[,files:N]"));
    // One option with two sets of values: TakeRecord accepts vtr and pcap, the statistics block
    // text and json. Each mode refuses the other's words, so "--stats FILE --format pcap" is an
    // error although the parser takes it.
    const QCommandLineOption format(
        QStringLiteral("format"),
        QCoreApplication::translate("CCommandLine",
                                    "--record で: vtr (キャプチャファイル) か pcap (Wireshark)。"
                                    "省略時は OUT の拡張子から、ほかは vtr。--stats で: 表示の形式、"
                                    "テキスト (text、省略時) か JSON (json)。"),
        QStringLiteral("vtr|pcap|text|json"));
    const QCommandLineOption baud(
        QStringLiteral("baud"),
        QCoreApplication::translate("CCommandLine",
                                    "--record で: モニタ設定に代えてこのボーレートで記録します。"),
        QStringLiteral("BAUD"));
    const QCommandLineOption dataBits(
        QStringLiteral("data"), QCoreApplication::translate("CCommandLine", "--record で: データ長 7 か 8。"),
        QStringLiteral("7|8"));
    const QCommandLineOption parityOption(
        QStringLiteral("parity"),
        QCoreApplication::translate("CCommandLine", "--record で: パリティ none、odd、even。"),
        QStringLiteral("none|odd|even"));
    const QCommandLineOption stopBits(
        QStringLiteral("stop"),
        QCoreApplication::translate("CCommandLine", "--record で: ストップビット 1 か 2。"),
        QStringLiteral("1|2"));
    // The one option with a value that may be repeated. It is therefore left out of valueOptions
    // below and read with values(), which keeps the rules in the order given.
    const QCommandLineOption trigger(
        QStringLiteral("trigger"),
        QCoreApplication::translate(
            "CCommandLine",
            "--record で: トリガー (何度でも指定可)。例: on=hex:0D0A,side=rxd,action=stop,after=1000。"
            "条件 on=hex:HEX、text:文字、parity、framing、break、edge:LINE[:rise|fall]、pause:MS、"
            "silence:S、frame-error、exception、slow:MS; 動作 action=mark、stop、snapshot と after=N。"),
        QStringLiteral("RULE"));
    const QCommandLineOption installDesktop(
        QStringLiteral("install-desktop-entry"),
        QCoreApplication::translate(
            "CCommandLine",
            "このプログラムを $XDG_DATA_HOME の下でデスクトップに登録して (ランチャー、"
            ".vtr のファイルの種類、アイコン) 終了します。root 権限なしで入れた場合に使います。"));
    const QCommandLineOption installExtcap(
        QStringLiteral("install-extcap"),
        QCoreApplication::translate(
            "CCommandLine",
            "vantrel-extcap を Wireshark のユーザー用 extcap フォルダー (~/.local/lib/wireshark/extcap) "
            "にリンクして終了します。Wireshark のキャプチャインターフェースに装置が並びます。"));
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
    // This list feeds both the parser and the help entries further down, so an option missing from
    // it is neither recognised nor explained. Its order is also the order of those entries.
    QList<QCommandLineOption> options{help, version, driver};
    options.append(QList<QCommandLineOption>(providerOptions.begin(), providerOptions.end()));
    options.append({device,   listDevices,  print,     pdf,     pages,          exportAs,
                    stats,    range,        protocol,  gap,     terminator,     filter,
                    record,   duration,     wordLimit, ring,    format,         baud,
                    dataBits, parityOption, stopBits,  trigger, installDesktop, installExtcap});
    parser.addOptions(options);
    // The parser uses positional arguments for its help text only and does not enforce their
    // number, which is why each mode below counts them itself. The entries are kept here because
    // the laid-out help needs the same names and descriptions again.
    const std::vector<HelpEntry> argumentEntries{
        {QStringLiteral("FILE"),
         QCoreApplication::translate("CCommandLine", "開くキャプチャファイル (.vtr)。")},
        {QCoreApplication::translate("CCommandLine", "OUT"),
         QCoreApplication::translate("CCommandLine", "--export で: 書き出すファイル。")}};
    parser.addPositionalArgument(argumentEntries[0].names, argumentEntries[0].description,
                                 QStringLiteral("[FILE]"));
    parser.addPositionalArgument(argumentEntries[1].names, argumentEntries[1].description,
                                 QStringLiteral("[--export FORMAT OUT FILE]"));

    CCommandLine line;
    // parse() only reports an unknown option or a missing value, where process() would print the
    // message and end the program. The result can thus be returned like every other mistake.
    if (!parser.parse(arguments)) {
        line.m_action = Action::Error;
        line.m_text = parser.errorText();
        return line;
    }
    // Help wins over any other recognised option, even a contradictory one, but not over an
    // unknown one, which has already failed in parse().
    if (parser.isSet(help)) {
        line.m_action = Action::ShowHelp;
        std::vector<HelpEntry> entries;
        for (const QCommandLineOption& option : options) {
            QStringList names;
            for (const QString& name : option.names()) {
                // A name of one letter gets one dash, a longer one two: "h" and "help" become "-h,
                // --help", and "gap" with its value name becomes "--gap <MS>". This is the form
                // Qt's own help text uses too.
                names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
            }
            const QString value =
                option.valueName().isEmpty() ? QString() : QStringLiteral(" <") + option.valueName() + u'>';
            entries.push_back({names.join(QStringLiteral(", ")) + value, option.description()});
        }
        entries.insert(entries.end(), argumentEntries.begin(), argumentEntries.end());
        line.m_text = LaidOutHelp(parser.helpText(), entries);
        return line;
    }
    if (parser.isSet(version)) {
        line.m_action = Action::ShowVersion;
        line.m_text = QStringLiteral("Vantrel " VANTREL_VERSION);
        return line;
    }
    // The installing options do that alone and end.
    const struct {
        // The references point at options local to this function, which outlive the table. A
        // further installing option needs only a row here, besides its declaration and its place
        // in valueless options above.
        const QCommandLineOption& option;
        Action action;
        QString alongside;
    } installs[] = {
        {installDesktop, Action::InstallDesktopEntry,
         QCoreApplication::translate("CCommandLine", "--install-desktop-entry は単独で指定してください")},
        {installExtcap, Action::InstallExtcap,
         QCoreApplication::translate("CCommandLine", "--install-extcap は単独で指定してください")},
    };
    for (const auto& install : installs) {
        if (parser.isSet(install.option)) {
            // optionNames() has an entry for each time an option was met, so exactly one entry
            // means that this option stands alone. "--install-extcap --driver X" has two and is
            // refused, and so is the same option written twice.
            const bool alone = parser.optionNames().size() == 1 && parser.positionalArguments().isEmpty();
            line.m_action = alone ? install.action : Action::Error;
            if (!alone) {
                line.m_text = install.alongside;
            }
            return line;
        }
    }
    // The value of an option given, empty for one not given.
    const auto valueOf = [&parser](const QCommandLineOption& option) {
        // The QString() for an option not given is null, and TakeFraming and TakeRecord rely on
        // this: they test isNull() to tell "left out" from "given". A value given but empty never
        // reaches them, as the loop below refuses it first.
        return parser.isSet(option) ? parser.value(option) : QString();
    };
    // A value option given twice or empty is a mistake to tell, not a choice to make for the user.
    std::vector<const QCommandLineOption*> valueOptions{
        &driver,    &device,   &print,  &pdf,        &pages,    &exportAs,     &stats,
        &range,     &protocol, &gap,    &terminator, &filter,   &record,       &duration,
        &wordLimit, &ring,     &format, &baud,       &dataBits, &parityOption, &stopBits};
    for (const QCommandLineOption& option : providerOptions) {
        // Pointers into the vector stay valid only because providerOptions is complete by now;
        // adding to it after this point could move its elements.
        valueOptions.push_back(&option);
    }
    for (const QCommandLineOption* option : valueOptions) {
        const QString name = QStringLiteral("--") + option->names().constLast();
        const QStringList values = parser.values(*option);
        if (values.size() > 1) {
            line.m_action = Action::Error;
            line.m_text =
                QCoreApplication::translate("CCommandLine", "%1 は 1 回だけ指定してください").arg(name);
            return line;
        }
        // An option not given has no values and passes. "--gap=" has one, the empty string, and
        // ends here, so the code below may take an empty value to mean that the option is absent.
        if (!values.isEmpty() && values.constFirst().isEmpty()) {
            line.m_action = Action::Error;
            line.m_text =
                QCoreApplication::translate("CCommandLine", "%1 に空の値は指定できません").arg(name);
            return line;
        }
    }
    line.m_driver = parser.value(driver);
    // A known provider name comes before a file of the same name. Anything else has to be an
    // existing file, taken as the path of a D2XX library; a relative path counts from the working
    // directory. For such a path provider stays null and is passed on like that.
    const ProviderInfo* provider = FindProvider(line.m_driver.toStdString());
    if (parser.isSet(driver) && provider == nullptr && !QFileInfo(line.m_driver).isFile()) {
        line.m_action = Action::Error;
        line.m_text =
            QCoreApplication::translate(
                "CCommandLine", "--driver: %1 がありません。%2 か D2XX ライブラリのパスを指定してください。")
                .arg(line.m_driver, providerNames.join(listSeparator));
        return line;
    }
    // Only options really given are collected, in the order of the provider table and not of the
    // command line. Whether they suit the chosen driver is left to ComposeProviderSettings, whose
    // error ends the parse for every mode that follows.
    std::vector<std::pair<std::string, std::string>> given;
    for (const QCommandLineOption& option : providerOptions) {
        if (parser.isSet(option)) {
            given.emplace_back(option.names().constFirst().toStdString(), parser.value(option).toStdString());
        }
    }
    const ProviderSettingsResult settings = ComposeProviderSettings(provider, given);
    if (!settings.settings) {
        line.m_action = Action::Error;
        line.m_text = TranslatedUserText(settings.error);
        return line;
    }
    line.m_providerSettings = QString::fromStdString(*settings.settings);
    line.m_device = parser.value(device);
    const QStringList positional = parser.positionalArguments();
    // Stands after the driver and its options have been taken, since these may accompany the list
    // and are needed in the result. It stands before the modes that work on files, so that mixing
    // them gives this message and not one of theirs.
    if (parser.isSet(listDevices)) {
        const bool alone = positional.isEmpty() && !parser.isSet(device) && !parser.isSet(print) &&
                           !parser.isSet(pdf) && !parser.isSet(exportAs) && !parser.isSet(record) &&
                           !parser.isSet(stats);
        line.m_action = alone ? Action::ListDevices : Action::Error;
        if (!alone) {
            line.m_text = QCoreApplication::translate(
                "CCommandLine", "--list-devices と一緒に指定できるのは --driver とそのオプションだけです");
        }
        return line;
    }
    if (parser.isSet(pages)) {
        // Nine digits at most keep toInt() within an int: 999999999 is below 2147483647. Inside
        // this block the name range means this pattern and not the --range option.
        static const QRegularExpression range(QStringLiteral("^(\\d{1,9})(?:-(\\d{1,9}))?$"));
        const auto match = range.match(parser.value(pages));
        // Text that does not match becomes 0 and fails the one test below together with page 0.
        // "3" gives 3 to 3, "2-5" gives 2 to 5, and "5-2" is refused because its end lies before
        // its start.
        const int from = match.hasMatch() ? match.captured(1).toInt() : 0;
        const int to = !match.hasMatch() ? 0 : match.hasCaptured(2) ? match.captured(2).toInt() : from;
        if (from < 1 || to < from) {
            line.m_action = Action::Error;
            line.m_text = QCoreApplication::translate(
                "CCommandLine", "--pages: N か FROM-TO の形で指定してください (例: 3 または 2-5)");
            return line;
        }
        // Set before any mode is chosen, so the blocks below use m_pages as the sign that --pages
        // was given: recording, statistics and export refuse it, printing keeps it.
        line.m_pages = std::make_pair(from, to);
    }
    // The options of --record alone; --format is --stats's too.
    const bool recordSettings = parser.isSet(duration) || parser.isSet(wordLimit) || parser.isSet(ring) ||
                                parser.isSet(baud) || parser.isSet(dataBits) || parser.isSet(parityOption) ||
                                parser.isSet(stopBits) || parser.isSet(trigger);
    // Kept apart from recordSettings because the statistics block has to refuse the recording
    // options and still let --format through.
    const bool recordOnly = recordSettings || parser.isSet(format);
    // Checked ahead of the modes, so a filter with --record or --stats gets this message. Whether
    // the export format can be filtered is decided later, in TakeFilter.
    if (parser.isSet(filter) && !parser.isSet(exportAs)) {
        line.m_action = Action::Error;
        line.m_text =
            QCoreApplication::translate("CCommandLine", "--filter は --export と共に指定してください");
        return line;
    }
    if (parser.isSet(record)) {
        // The error is set first and replaced only when the whole chain below succeeds, so no
        // failing branch can return a recording by accident. Each branch or helper that fails has
        // left its own message.
        line.m_action = Action::Error;
        if (parser.isSet(exportAs) || parser.isSet(print) || parser.isSet(pdf) || line.m_pages ||
            parser.isSet(range) || parser.isSet(stats)) {
            line.m_text = QCoreApplication::translate("CCommandLine",
                                                      "--record は書き出しや印刷と同時に指定できません");
        } else if (!positional.isEmpty()) {
            line.m_text = QCoreApplication::translate("CCommandLine",
                                                      "--record にはキャプチャファイルを指定できません");
        } else if (line.TakeRecord(
                       parser.value(record), valueOf(duration), valueOf(wordLimit), valueOf(ring),
                       valueOf(format),
                       {valueOf(baud), valueOf(dataBits), valueOf(parityOption), valueOf(stopBits)},
                       parser.values(trigger)) &&
                   line.TakeFraming(ExportFraming::Optional, valueOf(protocol), valueOf(gap),
                                    valueOf(terminator)) &&
                   line.CheckTriggerFraming()) {
            line.m_action = Action::Record;
        }
        return line;
    }
    if (parser.isSet(stats)) {
        // The defaults are filled in before the checks, so an option left out passes the same
        // comparison as one given, and the flags for marks and JSON can be read from the text at
        // the end.
        const QString rangeValue = parser.isSet(range) ? parser.value(range) : QStringLiteral("all");
        const QString formatValue = parser.isSet(format) ? parser.value(format) : QStringLiteral("text");
        line.m_action = Action::Error;
        if (rangeValue != QStringLiteral("all") && rangeValue != QStringLiteral("marks")) {
            line.m_text =
                QCoreApplication::translate("CCommandLine", "--range: all か marks を指定してください");
        } else if (formatValue != QStringLiteral("text") && formatValue != QStringLiteral("json")) {
            line.m_text =
                QCoreApplication::translate("CCommandLine", "--format: text か json を指定してください");
        } else if (parser.isSet(exportAs) || parser.isSet(print) || parser.isSet(pdf) || line.m_pages ||
                   recordSettings) {
            line.m_text = QCoreApplication::translate(
                "CCommandLine", "--stats と一緒に指定できるのは --range、--format、--protocol、--gap と "
                                "--terminator だけです");
        } else if (!positional.isEmpty()) {
            line.m_text = QCoreApplication::translate("CCommandLine",
                                                      "--stats で数えるキャプチャファイルは 1 つだけです");
        } else if (line.TakeFraming(ExportFraming::Optional, valueOf(protocol), valueOf(gap),
                                    valueOf(terminator))) {
            line.m_action = Action::Stats;
            line.m_file = parser.value(stats);
            line.m_exportMarksOnly = rangeValue == QStringLiteral("marks");
            line.m_statsJson = formatValue == QStringLiteral("json");
        }
        return line;
    }
    // Neither --record nor --stats was given if this point is reached. A lone --format gets a
    // message that names both of its modes; together with an option such as --baud it falls
    // through to the next test.
    if (parser.isSet(format) && !recordSettings) {
        line.m_action = Action::Error;
        line.m_text = QCoreApplication::translate("CCommandLine",
                                                  "--format は --record か --stats と共に指定してください");
        return line;
    }
    // What is left here always includes at least one option that belongs to --record alone, so the
    // message asks for --record only.
    if (recordOnly) {
        line.m_action = Action::Error;
        line.m_text =
            QCoreApplication::translate("CCommandLine", "--duration、--words、--ring、--format、--baud、--"
                                                        "data、--parity、--stop と --trigger は --record "
                                                        "と共に指定してください");
        return line;
    }
    if (parser.isSet(exportAs)) {
        // Inside this block format is the entry found in the table, not the --format option. It is
        // null for an unknown name, and the chain below tests that first because a later branch
        // reads format->framing.
        const ExportFormatInfo* format = FindExportFormat(parser.value(exportAs).toStdString());
        const QString rangeValue = parser.isSet(range) ? parser.value(range) : QStringLiteral("all");
        line.m_action = Action::Error;
        if (format == nullptr) {
            line.m_text =
                QCoreApplication::translate("CCommandLine", "--export: %1 のいずれかを指定してください")
                    .arg(formatNames.join(QStringLiteral(", ")));
        } else if (rangeValue != QStringLiteral("all") && rangeValue != QStringLiteral("marks")) {
            line.m_text =
                QCoreApplication::translate("CCommandLine", "--range: all か marks を指定してください");
        } else if (parser.isSet(print) || parser.isSet(pdf) || line.m_pages) {
            line.m_text =
                QCoreApplication::translate("CCommandLine", "--export と印刷は同時に指定できません");
        } else if (positional.size() != 2) {
            line.m_text = QCoreApplication::translate(
                "CCommandLine", "--export には書き出すファイル OUT と読み込むキャプチャ FILE が必要です");
        } else if (!line.TakeFraming(format->framing, valueOf(protocol), valueOf(gap), valueOf(terminator))) {
            line.m_framing.reset();
        } else if (parser.isSet(filter) && !line.TakeFilter(parser.value(filter))) {
            // By now the framing has been stored; it is dropped again so that an error result does
            // not carry half of an export.
            line.m_framing.reset();
        } else {
            line.m_action = Action::Export;
            line.m_exportFormat = format->id;
            line.m_exportMarksOnly = rangeValue == QStringLiteral("marks");
            line.m_exportOutput = positional[0];
            line.m_file = positional[1];
        }
        return line;
    }
    // Every mode that knows framing has returned by now, so a framing option found here has
    // nothing to act on. It is reported instead of being silently ignored, and --range is treated
    // the same way below.
    if (parser.isSet(protocol) || parser.isSet(gap) || parser.isSet(terminator)) {
        line.m_action = Action::Error;
        line.m_text = QCoreApplication::translate(
            "CCommandLine",
            "--protocol、--gap と --terminator は --export、--record か --stats と共に指定してください");
        return line;
    }
    if (parser.isSet(range)) {
        line.m_action = Action::Error;
        line.m_text = QCoreApplication::translate("CCommandLine",
                                                  "--range は --export か --stats と共に指定してください");
        return line;
    }
    if (parser.isSet(print) || parser.isSet(pdf)) {
        line.m_action = Action::Print;
        line.m_pdfOutput = parser.value(pdf);
        // The capture comes from --print or, with --print-to-pdf alone, from the first argument.
        // value(0) gives an empty string when there is none, which the next test reports.
        line.m_file = parser.isSet(print) ? parser.value(print) : positional.value(0);
        if (line.m_file.isEmpty()) {
            line.m_action = Action::Error;
            line.m_text =
                QCoreApplication::translate("CCommandLine", "印刷するキャプチャファイルが指定されていません");
        } else if (positional.size() > (parser.isSet(print) ? 0 : 1)) {
            line.m_action = Action::Error;
            line.m_text =
                QCoreApplication::translate("CCommandLine", "印刷できるキャプチャファイルは 1 つだけです");
        }
        return line;
    }
    // Printing has returned already, so pages chosen here belong to no mode.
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
    // A plain start: m_action keeps the value the object was made with, and m_file is empty when
    // no file was named.
    line.m_file = positional.value(0);
    return line;
}

// Checks the three framing options against what the format allows and stores them in m_framing.
// With None any of them is a mistake; with Optional and none given the call succeeds and leaves
// m_framing unset; in the remaining cases a FramingOptions is filled, starting from its defaults.
// m_framing is written only at the end, so a failure leaves it as it was.
bool CCommandLine::TakeFraming(ExportFraming format, const QString& protocol, const QString& gap,
                               const QString& terminator) {
    const bool given = !protocol.isNull() || !gap.isNull() || !terminator.isNull();
    if (format == ExportFraming::None) {
        if (given) {
            m_text = QCoreApplication::translate(
                "CCommandLine",
                "--protocol、--gap と --terminator は --export frames か pcap と共に指定してください");
        }
        return !given;
    }
    // The unset m_framing is itself information: TakeFilter and CheckTriggerFraming read it as "no
    // frames asked for" and refuse what would need them.
    if (format == ExportFraming::Optional && !given) {
        return true;
    }
    // The framing's own messages, in the language of the catalogue in use (whose English translates this
    // marker as "en").
    const bool english = QCoreApplication::translate("CCommandLine", "ja") == QLatin1String("en");
    // Always returns false, so that a caller can store the message and leave in one statement.
    const auto fail = [&](const FramingOptionError& error) {
        m_text = QString::fromStdString(error.Message(english));
        return false;
    };
    FramingOptions framing;
    // The protocol has to be read first, because the gap and the terminator are checked against
    // it. "--protocol lines --gap 50" is refused for that reason; without --protocol the default
    // in FramingOptions is what they are checked against.
    if (!protocol.isNull()) {
        if (const auto error = ParseProtocol(protocol.toStdString(), framing.protocol)) {
            return fail(*error);
        }
    }
    if (!gap.isNull()) {
        if (framing.protocol != FrameProtocol::Gap) {
            m_text =
                QCoreApplication::translate("CCommandLine", "--gap は --protocol gap と共に指定してください");
            return false;
        }
        // The parser hands back an error or nothing, and writes the value into its second
        // argument; the terminator below works the same way.
        if (const auto error = ParseGap(gap.toStdString(), framing.gapMilliseconds)) {
            return fail(*error);
        }
    }
    if (!terminator.isNull()) {
        if (framing.protocol != FrameProtocol::Lines) {
            m_text = QCoreApplication::translate("CCommandLine",
                                                 "--terminator は --protocol lines と共に指定してください");
            return false;
        }
        if (const auto error = ParseTerminator(terminator.toStdString(), framing.terminator)) {
            return fail(*error);
        }
    }
    m_framing = framing;
    return true;
}

// Has to follow a successful TakeFraming. The expression is read into a local first, so
// m_exportFilter changes only when the whole of it was understood.
bool CCommandLine::TakeFilter(const QString& text) {
    // True for a format without framing and for one where framing is optional and no framing
    // option was given: in both cases there are no frames to filter.
    if (!m_framing) {
        m_text = QCoreApplication::translate(
            "CCommandLine",
            "--filter は --export frames か、--protocol を指定した --export pcap と共に指定してください");
        return false;
    }
    FrameFilter parsed;
    if (const auto error = ParseFrameFilter(text.toStdString(), parsed)) {
        const bool english = QCoreApplication::translate("CCommandLine", "ja") == QLatin1String("en");
        m_text = QStringLiteral("--filter: ") + QString::fromStdString(error->Message(english));
        return false;
    }
    m_exportFilter = parsed;
    return true;
}

namespace {

// Reads a whole number from 1 to max. Signs, blanks, decimals and 0 are refused, while leading
// zeros pass, so "007" gives 7. value is untouched when the text is not made of digits, but
// already overwritten when the number is out of range, so callers use it only after true.
bool ParseWhole(const QString& text, std::uint64_t max, std::uint64_t& value) {
    // Fifteen digits at most always fit in 64 bits, so the conversion below cannot overflow and
    // needs no check of its own.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,15}$"));
    if (!digits.match(text).hasMatch()) {
        return false;
    }
    value = text.toULongLong();
    return value >= 1 && value <= max;
}

} // namespace

// Builds a complete RecordRequest in a local and moves it to m_record only after every value has
// passed, so a failure leaves m_record alone. Null text means that the option was not given and
// the field keeps its initial value. The four texts in line are, in order, the baud rate, data
// length, parity and stop bits, and the caller has to keep to that order.
bool CCommandLine::TakeRecord(const QString& out, const QString& seconds, const QString& words,
                              const QString& ring, const QString& format, const std::array<QString, 4>& line,
                              const QStringList& triggers) {
    RecordRequest request;
    request.out = out;
    // Shared by all the number checks below; each reads it only right after its own ParseWhole has
    // succeeded.
    std::uint64_t value = 0;
    if (!seconds.isNull()) {
        if (!ParseWhole(seconds, std::uint64_t{1} << 40, value)) {
            m_text =
                QCoreApplication::translate("CCommandLine", "--duration: 1 以上の秒数を指定してください");
            return false;
        }
        request.seconds = value;
    }
    if (!words.isNull()) {
        // The limit of 2^50 has sixteen digits, so here the fifteen digits allowed by ParseWhole
        // are the tighter bound: 999999999999999 is the largest count accepted.
        if (!ParseWhole(words, std::uint64_t{1} << 50, value)) {
            m_text =
                QCoreApplication::translate("CCommandLine", "--words: 1 以上のワード数を指定してください");
            return false;
        }
        request.words = value;
    }
    if (!ring.isNull()) {
        const QString ringError = QCoreApplication::translate(
            "CCommandLine", "--ring: size:MB、duration:S、files:N をコンマで区切って指定してください (例: "
                            "duration:3600,files:168)");
        // "size:10,files:5" sets 10000000 bytes and 5 files. The parts may come in any order, and
        // a key given twice keeps its last value. An empty part, as after a trailing comma,
        // matches no key and is refused.
        for (const QString& part : ring.split(QLatin1Char(','))) {
            const QString key = part.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
            // Takes everything after the first colon, so "size:1:2" yields "1:2", which is no
            // number and fails instead of losing its tail.
            const QString number = part.section(QLatin1Char(':'), 1).trimmed();
            if (key == QLatin1String("size")) {
                bool ok = false;
                const double megabytes = number.toDouble(&ok);
                if (!ok || !(megabytes > 0) || megabytes > 1e9) {
                    m_text = ringError;
                    return false;
                }
                // Megabytes are decimal and may have a fraction: 0.5 gives 500000 bytes. A tiny
                // value such as 0.0000001 would be cut to 0, so at least 1 byte is kept and a size
                // given never turns into none.
                request.ring.bytes = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(megabytes * 1e6));
            } else if (key == QLatin1String("duration") &&
                       ParseWhole(number, std::uint64_t{1} << 40, value)) {
                request.ring.seconds = value;
            } else if (key == QLatin1String("files") && ParseWhole(number, 1000000, value)) {
                request.ring.files = static_cast<std::size_t>(value);
            } else {
                m_text = ringError;
                return false;
            }
        }
        // "files:5" alone passes the loop but says nothing about when to move on to the next file,
        // so it is refused here, after all the parts are known.
        if (!request.ring.Rings()) {
            m_text =
                QCoreApplication::translate("CCommandLine", "--ring: size か duration を指定してください");
            return false;
        }
        // A ring moves from one numbered file to the next and removes old ones, which a single
        // output stream cannot do.
        if (out == QLatin1String("-")) {
            m_text = QCoreApplication::translate("CCommandLine", "--ring は標準出力 (-) には指定できません");
            return false;
        }
    }
    // Without --format the extension decides, in either case of letters: "run.PCAP" is written as
    // pcap. Any other name, including "-", gives the capture format.
    if (format.isNull()) {
        request.pcap = out.endsWith(QLatin1String(".pcap"), Qt::CaseInsensitive);
    } else if (format == QLatin1String("pcap") || format == QLatin1String("vtr")) {
        request.pcap = format == QLatin1String("pcap");
    } else {
        m_text = QCoreApplication::translate("CCommandLine", "--format: vtr か pcap を指定してください");
        return false;
    }
    if (!line[0].isNull()) {
        // toInt() gives 0 for text that is no number, which the first half of the test below
        // refuses whatever the table holds. The speed stored is then the table's own entry.
        const auto known = std::find(kSpeedCodes.begin(), kSpeedCodes.end(), line[0].toInt());
        if (line[0].toInt() <= 0 || known == kSpeedCodes.end()) {
            QStringList speeds;
            for (const std::int32_t speed : kSpeedCodes) {
                speeds << QString::number(speed);
            }
            m_text = QCoreApplication::translate("CCommandLine", "--baud: %1 のいずれかを指定してください")
                         .arg(speeds.join(QStringLiteral(", ")));
            return false;
        }
        request.baudRate = *known;
    }
    if (!line[1].isNull()) {
        // The text is compared and not a number, so "07" is refused and the conversion after the
        // test cannot fail. The stop bits are checked in the same way.
        if (line[1] != QLatin1String("7") && line[1] != QLatin1String("8")) {
            m_text = QCoreApplication::translate("CCommandLine", "--data: 7 か 8 を指定してください");
            return false;
        }
        request.dataLength = line[1].toInt();
    }
    if (!line[2].isNull()) {
        // The position in this list is the value stored: none is 0, odd 1 and even 2. Reordering
        // the names would therefore change the parity recorded with. Capital letters are accepted.
        static const QStringList parities{QStringLiteral("none"), QStringLiteral("odd"),
                                          QStringLiteral("even")};
        const auto at = parities.indexOf(line[2].toLower());
        if (at < 0) {
            m_text = QCoreApplication::translate("CCommandLine",
                                                 "--parity: none、odd、even のいずれかを指定してください");
            return false;
        }
        request.parity = static_cast<std::int32_t>(at);
    }
    if (!line[3].isNull()) {
        if (line[3] != QLatin1String("1") && line[3] != QLatin1String("2")) {
            m_text = QCoreApplication::translate("CCommandLine", "--stop: 1 か 2 を指定してください");
            return false;
        }
        request.stopBits = line[3].toInt();
    }
    const bool english = QCoreApplication::translate("CCommandLine", "ja") == QLatin1String("en");
    for (const QString& text : triggers) {
        // Made anew for each text, so nothing from one rule carries over into the next. The first
        // rule that fails ends the call, and its message quotes the text as typed, which tells
        // several --trigger options apart.
        TriggerRule rule;
        if (const auto error = ParseTriggerRule(text.toStdString(), rule)) {
            m_text =
                QStringLiteral("--trigger %1: %2").arg(text, QString::fromStdString(error->Message(english)));
            return false;
        }
        request.triggers.push_back(std::move(rule));
    }
    m_record = std::move(request);
    return true;
}

// Checks what neither TakeRecord nor TakeFraming can see alone: whether the framing chosen suits
// every trigger. Without triggers it succeeds at once, and with several the first unsuitable one
// is named.
bool CCommandLine::CheckTriggerFraming() {
    for (const TriggerRule& rule : m_record.triggers) {
        if (rule.NeedsFraming() && !m_framing) {
            m_text = QCoreApplication::translate("CCommandLine", "--trigger %1 には --protocol が必要です")
                         .arg(QString::fromStdString(FormatTriggerRule(rule)));
            return false;
        }
        // m_framing is read without a test of its own. This rests on every rule that needs Modbus
        // also needing framing, so that the check above has already returned when none was chosen;
        // a new kind of trigger has to keep to that.
        if (rule.NeedsModbus() && !IsModbus(m_framing->protocol)) {
            m_text = QCoreApplication::translate(
                         "CCommandLine", "--trigger %1 には --protocol modbus-rtu か modbus-ascii が必要です")
                         .arg(QString::fromStdString(FormatTriggerRule(rule)));
            return false;
        }
    }
    return true;
}

#include "app/shell/CCommandLine.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    QStringList arguments;
    CCommandLine::Action action;
    QString file;
    QString driver;
    QString pdf;
    std::optional<std::pair<int, int>> pages;
};

TEST(CommandLineTest, Forms) {
    using A = CCommandLine::Action;
    const std::vector<Case> cases{
        {{}, A::Run, "", "", "", {}},
        {{"cap.vtr"}, A::Run, "cap.vtr", "", "", {}},
        {{"--driver", "sim"}, A::Run, "", "sim", "", {}},
        {{"--driver", "ftdi"}, A::Run, "", "ftdi", "", {}},
        {{"--driver", "tap", "--tap", "/dev/ttyUSB0,/dev/ttyUSB1"}, A::Run, "", "tap", "", {}},
        {{"--driver", "relay", "--relay", "/dev/ttyS0"}, A::Run, "", "relay", "", {}},
        {{"--driver", VANTREL_BIN_DIR "/libvantrel-boxsim.so", "cap.vtr"},
         A::Run,
         "cap.vtr",
         VANTREL_BIN_DIR "/libvantrel-boxsim.so",
         "",
         {}},
        // A library that is not there is told at once, not at the first Start.
        {{"--driver", "/nonexistent/libftd2xx.so", "cap.vtr"}, A::Error, "", "", "", {}},
        {{"--driver", "simulator"}, A::Error, "", "", "", {}},
        {{"--version"}, A::ShowVersion, "", "", "", {}},
        {{"--help"}, A::ShowHelp, "", "", "", {}},
        {{"--print", "cap.vtr"}, A::Print, "cap.vtr", "", "", {}},
        {{"--print-to-pdf", "out.pdf", "cap.vtr", "--pages", "2-5"},
         A::Print,
         "cap.vtr",
         "",
         "out.pdf",
         {{2, 5}}},
        {{"--print-to-pdf", "out.pdf"}, A::Error, "", "", "out.pdf", {}},
        {{"--print", "cap.vtr", "--pages", "5-2"}, A::Error, "", "", "", {}},
        {{"--print", "cap.vtr", "--pages", "3"}, A::Print, "cap.vtr", "", "", {{3, 3}}},
        {{"--print", "cap.vtr", "--pages", "3-3"}, A::Print, "cap.vtr", "", "", {{3, 3}}},
        {{"--print", "cap.vtr", "--pages", "0"}, A::Error, "", "", "", {}},
        {{"--print", "cap.vtr", "--pages", "3-"}, A::Error, "", "", "", {}},
        {{"--print", "cap.vtr", "--pages", "-3"}, A::Error, "", "", "", {}},
        {{"--print", "cap.vtr", "--pages", "1,3"}, A::Error, "", "", "", {}},
        {{"--print", "cap.vtr", "--pages", "99999999999"}, A::Error, "", "", "", {}},
        {{"--pages", "1-2", "cap.vtr"}, A::Error, "", "", "", {{1, 2}}},
        {{"a.vtr", "b.vtr"}, A::Error, "", "", "", {}},
        {{"--bogus"}, A::Error, "", "", "", {}},
        {{"--install-desktop-entry"}, A::InstallDesktopEntry, "", "", "", {}},
        {{"--install-desktop-entry", "cap.vtr"}, A::Error, "", "", "", {}},
        {{"--install-desktop-entry", "--print", "cap.vtr"}, A::Error, "", "", "", {}},
        {{"--install-extcap"}, A::InstallExtcap, "", "", "", {}},
        {{"--install-extcap", "cap.vtr"}, A::Error, "", "", "", {}},
        {{"--install-extcap", "--install-desktop-entry"}, A::Error, "", "", "", {}},
        // Extra files, repeated options and empty values are refused, never silently chosen among.
        {{"--print", "a.vtr", "b.vtr"}, A::Error, "", "", "", {}},
        {{"--print-to-pdf", "out.pdf", "a.vtr", "b.vtr"}, A::Error, "", "", "", {}},
        {{"--print-to-pdf", "", "cap.vtr"}, A::Error, "", "", "", {}},
        {{"--print-to-pdf=", "cap.vtr"}, A::Error, "", "", "", {}},
        {{"--print", "a.vtr", "--print", "b.vtr"}, A::Error, "", "", "", {}},
        {{"--export", "csv", "--export", "text", "out.csv", "cap.vtr"}, A::Error, "", "", "", {}},
        {{"--export", "csv", "--range", "all", "--range", "marks", "out.csv", "cap.vtr"},
         A::Error,
         "",
         "",
         "",
         {}},
        {{"--stats", "cap.vtr"}, A::Stats, "cap.vtr", "", "", {}},
        {{"--stats", "cap.vtr", "--range", "marks", "--format", "json"}, A::Stats, "cap.vtr", "", "", {}},
        {{"--stats", "a.vtr", "--stats", "b.vtr"}, A::Error, "", "", "", {}},
        {{"--stats", "cap.vtr", "--format", "json", "--format", "text"}, A::Error, "", "", "", {}},
        {{"--stats", "cap.vtr", "--format", "xml"}, A::Error, "", "", "", {}},
        {{"--stats", "cap.vtr", "--range", "some"}, A::Error, "", "", "", {}},
        {{"--stats", "cap.vtr", "other.vtr"}, A::Error, "", "", "", {}},
        {{"--stats", "cap.vtr", "--export", "csv", "out.csv", "cap.vtr"}, A::Error, "", "", "", {}},
        {{"--stats", "cap.vtr", "--protocol", "gap"}, A::Stats, "cap.vtr", "", "", {}},
        {{"--stats", "cap.vtr", "--filter", "err"}, A::Error, "", "", "", {}},
        // The options of --record stay refused, with --format given or not.
        {{"--stats", "cap.vtr", "--baud", "9600"}, A::Error, "", "", "", {}},
        {{"--stats", "cap.vtr", "--format", "json", "--baud", "9600"}, A::Error, "", "", "", {}},
        {{"--format", "json", "cap.vtr"}, A::Error, "", "", "", {}},
        {{"--print", "cap.vtr", "--pages", "1", "--pages", "2"}, A::Error, "", "", "", {}},
        {{"--driver", "sim", "--driver", "sim"}, A::Error, "", "", "", {}},
        {{"--driver", "relay", "--relay", "/dev/ttyS0", "--relay-link", ""}, A::Error, "", "", "", {}},
    };
    for (const Case& c : cases) {
        const CCommandLine line = CCommandLine::Parse(QStringList{QStringLiteral("vantrel")} + c.arguments);
        const std::string name = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(line.GetAction(), c.action) << name;
        if (c.action == A::Error) {
            EXPECT_FALSE(line.Text().isEmpty()) << name;
            continue;
        }
        EXPECT_EQ(line.File(), c.file) << name;
        EXPECT_EQ(line.Driver(), c.driver) << name;
        EXPECT_EQ(line.PdfOutput(), c.pdf) << name;
        EXPECT_EQ(line.Pages(), c.pages) << name;
    }

    // The tap's and relay's settings, and options that do not fit their driver.
    const std::vector<std::pair<QStringList, QString>> providers{
        {{"--driver", "tap", "--tap", "/dev/ttyUSB0,/dev/ttyUSB1"}, "txd=/dev/ttyUSB0\nrxd=/dev/ttyUSB1"},
        {{"--driver", "relay", "--relay", "/dev/ttyS0"}, "port=/dev/ttyS0"},
        {{"--driver", "relay", "--relay", "/dev/ttyS0", "--relay-link", "/tmp/tty"},
         "port=/dev/ttyS0\nlink=/tmp/tty"},
        {{"--driver", "sim"}, ""},
        {{"--driver", "stream", "--stream-command", "ssh lab vantrel --record - --format vtr"},
         "command=ssh lab vantrel --record - --format vtr"},
        {{"--driver", "stream", "--stream-file", "/tmp/words.fifo"}, "file=/tmp/words.fifo"},
    };
    for (const auto& [arguments, settings] : providers) {
        const CCommandLine line = CCommandLine::Parse(QStringList{QStringLiteral("vantrel")} + arguments);
        EXPECT_EQ(line.GetAction(), A::Run) << arguments.join(u' ').toStdString();
        EXPECT_EQ(line.ProviderSettings(), settings) << arguments.join(u' ').toStdString();
    }
    const std::vector<QStringList> misfits{
        {"--driver", "tap"},
        {"--driver", "tap", "--tap", "/dev/ttyUSB0"},
        {"--driver", "tap", "--tap", "/dev/ttyUSB0,"},
        {"--driver", "tap", "--tap", "a,b,c"},
        {"--tap", "/dev/ttyUSB0,/dev/ttyUSB1"},
        {"--driver", "relay"},
        {"--driver", "relay", "--relay-link", "/tmp/tty"},
        {"--driver", "sim", "--relay", "/dev/ttyS0"},
        {"--driver", "stream", "--stream-command", "cat a\nrm b"},
        {"--driver", "sim", "--stream-file", "b"},
    };
    for (const QStringList& arguments : misfits) {
        const CCommandLine line = CCommandLine::Parse(QStringList{QStringLiteral("vantrel")} + arguments);
        EXPECT_EQ(line.GetAction(), A::Error) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(line.Text().contains(QStringLiteral("--"))) << arguments.join(u' ').toStdString();
    }
    const QString help = CCommandLine::Parse({QStringLiteral("vantrel"), QStringLiteral("--help")}).Text();
    EXPECT_TRUE(help.contains(QStringLiteral("--relay-link")));
    // Without --driver: the vendor's library first, then libftdi.
    EXPECT_LT(help.indexOf(QStringLiteral("libftd2xx.so")), help.lastIndexOf(QStringLiteral("libftdi")))
        << help.toStdString();
    EXPECT_GE(help.indexOf(QStringLiteral("libftd2xx.so")), 0) << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("Vantrel"))) << help.toStdString();

    EXPECT_TRUE(CCommandLine::Parse(
                    {QStringLiteral("vantrel"), QStringLiteral("--driver"), QStringLiteral("/x/y.so")})
                    .Text()
                    .contains(QStringLiteral("/x/y.so")));
    // The refusal names the option.
    const std::vector<std::pair<QStringList, QString>> named{
        {{"--export", "csv", "--export", "text", "out.csv", "cap.vtr"}, "--export"},
        {{"--print-to-pdf", "", "cap.vtr"}, "--print-to-pdf"},
        {{"--stats", "cap.vtr", "--format", "json", "--format", "json"}, "--format"},
        {{"--format", "json", "cap.vtr"}, "--stats"},
        {{"--install-desktop-entry", "cap.vtr"}, "--install-desktop-entry"},
        {{"--install-extcap", "--device", "1"}, "--install-extcap"},
    };
    for (const auto& [arguments, option] : named) {
        const CCommandLine line = CCommandLine::Parse(QStringList{QStringLiteral("vantrel")} + arguments);
        EXPECT_TRUE(line.Text().contains(option)) << line.Text().toStdString();
    }
    EXPECT_EQ(CCommandLine::Parse({QStringLiteral("vantrel"), QStringLiteral("--version")}).Text(),
              QStringLiteral("Vantrel 1.0.0.0"));
}

// The framing of an export: the frames CSV is framed by gaps unless told otherwise, pcap only when told,
// the exports of words never; the values are read as the decoder's own parser reads them. The statistics
// are framed only when told, read and refused alike.
TEST(CommandLineTest, FramingOfAnExport) {
    const struct {
        QStringList arguments;
        std::optional<FrameProtocol> protocol; // none: no framing
        std::uint32_t gap;
        std::vector<std::uint8_t> terminator;
    } cases[] = {
        {{"--export", "frames", "o", "f"}, FrameProtocol::Gap, kDefaultGapMilliseconds, {0x0D, 0x0A}},
        {{"--export", "frames", "o", "f", "--gap", "25"}, FrameProtocol::Gap, 25, {0x0D, 0x0A}},
        {{"--export", "frames", "o", "f", "--protocol", "lines", "--terminator", "03"},
         FrameProtocol::Lines,
         kDefaultGapMilliseconds,
         {0x03}},
        {{"--export", "pcap", "o", "f", "--protocol", "modbus-rtu"},
         FrameProtocol::ModbusRtu,
         kDefaultGapMilliseconds,
         {0x0D, 0x0A}},
        {{"--export", "frames", "o", "f", "--protocol", "nmea"},
         FrameProtocol::Nmea,
         kDefaultGapMilliseconds,
         {0x0D, 0x0A}},
        {{"--export", "pcap", "o", "f"}, std::nullopt, 0, {}},
        {{"--export", "csv", "o", "f"}, std::nullopt, 0, {}},
        {{"--stats", "f"}, std::nullopt, 0, {}},
        {{"--stats", "f", "--format", "json", "--protocol", "modbus-rtu"},
         FrameProtocol::ModbusRtu,
         kDefaultGapMilliseconds,
         {0x0D, 0x0A}},
        {{"--stats", "f", "--gap", "25"}, FrameProtocol::Gap, 25, {0x0D, 0x0A}},
        {{"--stats", "f", "--protocol", "lines", "--terminator", "03", "--range", "marks"},
         FrameProtocol::Lines,
         kDefaultGapMilliseconds,
         {0x03}},
    };
    for (const auto& c : cases) {
        const CCommandLine line = CCommandLine::Parse(QStringList{QStringLiteral("vantrel")} + c.arguments);
        const std::string name = c.arguments.join(u' ').toStdString();
        const CCommandLine::Action action = c.arguments.constFirst() == QStringLiteral("--stats")
                                                ? CCommandLine::Action::Stats
                                                : CCommandLine::Action::Export;
        ASSERT_EQ(line.GetAction(), action) << name << ": " << line.Text().toStdString();
        ASSERT_EQ(line.Framing().has_value(), c.protocol.has_value()) << name;
        if (c.protocol) {
            EXPECT_EQ(line.Framing()->protocol, *c.protocol) << name;
            EXPECT_EQ(line.Framing()->gapMilliseconds, c.gap) << name;
            EXPECT_EQ(line.Framing()->terminator, c.terminator) << name;
        }
    }
    const std::pair<QStringList, const char*> refused[] = {
        {{"--export", "frames", "o", "f", "--protocol", "xmodem"}, "xmodem"},
        {{"--export", "frames", "o", "f", "--gap", "0"}, "--gap"},
        {{"--export", "frames", "o", "f", "--protocol", "lines", "--terminator", "ZZ"}, "ZZ"},
        {{"--export", "frames", "o", "f", "--protocol", "modbus-rtu", "--terminator", "0D"}, "--terminator"},
        {{"--export", "text", "o", "f", "--protocol", "gap"}, "--protocol"},
        {{"--terminator", "0D", "f"}, "--terminator"},
        {{"--stats", "f", "--protocol", "xmodem"}, "xmodem"},
        {{"--stats", "f", "--gap", "0"}, "--gap"},
        {{"--stats", "f", "--protocol", "lines", "--terminator", "ZZ"}, "ZZ"},
        {{"--stats", "f", "--protocol", "modbus-rtu", "--gap", "5"}, "--gap"},
        {{"--stats", "f", "--protocol", "nmea", "--filter", "err"}, "--filter"},
    };
    for (const auto& [arguments, reason] : refused) {
        const CCommandLine line = CCommandLine::Parse(QStringList{QStringLiteral("vantrel")} + arguments);
        EXPECT_EQ(line.GetAction(), CCommandLine::Action::Error) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(line.Text().contains(QString::fromLatin1(reason))) << line.Text().toStdString();
    }
}

} // namespace

// `vantrel --export frames|pcap OUT FILE --protocol ...` on the simulated box's Modbus traffic, with
// Wireshark's Modbus RTU dissector (tshark) as the judge of the frames and their CRCs.
#include "AppFixture.h"
#include "RunProgram.h"
#include "Tshark.h"
#include "boxsim/CModbusSource.h"
#include "capture/CaptureFile.h"

#include <QFile>
#include <map>
#include <sstream>

namespace {

// The fields of a CSV line without quoted fields (the summaries of Modbus frames have no comma).
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) {
        fields.push_back(field);
    }
    if (!line.empty() && line.back() == ',') {
        fields.emplace_back();
    }
    return fields;
}

class FramesExportTest : public AppFixture {
protected:
    // A capture of the Modbus scenario at the default line (9600 baud 8N1, as the empty settings store
    // gives), `lanes` lanes.
    QString ModbusCapture(int lanes, std::size_t words) const {
        CModbusSource source(LineFormat{}, 11, lanes);
        WordStore store;
        for (std::size_t i = 0; i < words; ++i) {
            SimWord word;
            EXPECT_TRUE(source.Next(word));
            store.push_back(word.word);
        }
        const QString path = Path(QStringLiteral("modbus%1.vtr").arg(lanes));
        EXPECT_TRUE(SaveCaptureFile(path.toStdString(), store).ok);
        return path;
    }

    // The frames CSV as a map of column name to value, one per line.
    std::vector<std::map<std::string, std::string>> ReadCsv(const QString& path) const {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        std::istringstream in(file.readAll().toStdString());
        std::string line;
        std::getline(in, line);
        const std::vector<std::string> header = Split(line.substr(0, line.size() - 1));
        std::vector<std::map<std::string, std::string>> rows;
        while (std::getline(in, line)) {
            EXPECT_TRUE(line.ends_with('\r')) << line;
            const std::vector<std::string> fields = Split(line.substr(0, line.size() - 1));
            EXPECT_EQ(fields.size(), header.size()) << line;
            std::map<std::string, std::string> row;
            for (std::size_t k = 0; k < header.size() && k < fields.size(); ++k) {
                row[header[k]] = fields[k];
            }
            rows.push_back(row);
        }
        return rows;
    }
};

// Every frame the program calls ok is a Modbus frame with a correct CRC to tshark, every frame it calls
// crc one with an incorrect CRC; the responses name their requests, the faults of the scenario show.
TEST_F(FramesExportTest, TsharkAgreesWithEveryFramesStatus) {
    ASSERT_TRUE(tshark::Installed()) << "tshark is missing: run scripts/install-deps";
    for (const int lanes : {2, 1}) {
        SCOPED_TRACE(std::to_string(lanes) + " lane(s)");
        const QString capture = ModbusCapture(lanes, 3000);
        const QString csv = Path(QStringLiteral("frames.csv"));
        const QString pcap = Path(QStringLiteral("frames.pcap"));
        for (const QString& format : {QStringLiteral("frames"), QStringLiteral("pcap")}) {
            const ProgramOutcome result = RunProgram(
                {"--export", format, format == "pcap" ? pcap : csv, capture, "--protocol", "modbus-rtu"});
            ASSERT_EQ(result.code, 0) << result.error.toStdString();
        }
        const auto rows = ReadCsv(csv);
        const auto packets = tshark::Fields(pcap.toStdString(), tshark::kModbusRtu,
                                            {"mbrtu.unit_id", "modbus.func_code", "mbrtu.crc16.status"});
        ASSERT_EQ(packets.size(), rows.size());
        std::map<std::string, int> statuses;
        int exceptions = 0;
        int crcErrors = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            auto& row = rows[i];
            const auto& packet = packets[i];
            const std::string& status = row.at("status");
            ++statuses[status];
            EXPECT_EQ(row.at("frame"), std::to_string(i));
            EXPECT_EQ(row.at("protocol"), "modbus-rtu");
            EXPECT_EQ(row.at("direction"), lanes == 1 || row.at("role") == "response" ? "RXD" : "TXD") << i;
            const bool badCrc = row.at("problems").find("crc") != std::string::npos;
            if (status == "ok" || status == "timeout") {
                EXPECT_EQ(packet[2], "1") << "frame " << i << ": " << row.at("bytes");
                EXPECT_EQ(packet[0], row.at("unit")) << i;
                EXPECT_EQ(packet[1], std::to_string(std::stoi(row.at("function")) & 0x7F)) << i;
            } else if (status == "crc") {
                EXPECT_EQ(packet[2], "0") << "frame " << i << ": " << row.at("bytes");
            } else {
                // Noise that broke a length field (short), or the frame the capture cuts off (open).
                EXPECT_TRUE(badCrc || status == "short" || status == "open")
                    << "frame " << i << ": " << status;
                EXPECT_NE(packet[2], "1") << "frame " << i << ": " << row.at("bytes");
            }
            crcErrors += badCrc ? 1 : 0;
            if (row.at("role") == "response" && status == "ok") {
                const std::size_t request = std::stoul(row.at("reply_to"));
                ASSERT_LT(request, i);
                EXPECT_EQ(rows[request].at("unit"), row.at("unit")) << i;
                EXPECT_EQ(std::stoi(rows[request].at("function")), std::stoi(row.at("function")) & 0x7F) << i;
                // The slave answers after 3.5 character times and 1 to 12 ms more.
                const double ms = std::stod(row.at("response_ms"));
                EXPECT_GE(ms, 4.0) << i;
                EXPECT_LE(ms, 17.0) << i;
                exceptions += row.at("exception").empty() ? 0 : 1;
            }
        }
        // 3000 words: more than two rounds of twelve transactions, each with one of every fault.
        EXPECT_GE(crcErrors + statuses["short"], 2);
        EXPECT_GE(statuses["timeout"], 2);
        EXPECT_GE(exceptions, 2);
        EXPECT_EQ(statuses["ok"] + statuses["timeout"] + statuses["crc"] + statuses["short"] +
                      statuses["open"],
                  static_cast<int>(rows.size()));
    }
}

// Bad framing options are refused with the reason before anything is read or written.
TEST_F(FramesExportTest, RefusesFramingItCannotUse) {
    const QString capture = ModbusCapture(2, 10);
    const QString out = Path(QStringLiteral("out.csv"));
    const struct {
        QStringList arguments;
        const char* reason;
    } failures[] = {
        {{"--protocol", "modbus"}, "--protocol"},
        {{"--protocol", "lines", "--terminator", "0G"}, "--terminator"},
        {{"--protocol", "lines", "--terminator", "0D0"}, "--terminator"},
        {{"--protocol", "gap", "--gap", "0"}, "--gap"},
        {{"--protocol", "gap", "--gap", "16777216"}, "--gap"},
        {{"--protocol", "gap", "--gap", "ten"}, "--gap"},
        {{"--protocol", "nmea", "--gap", "5"}, "--gap"},
        {{"--protocol", "gap", "--terminator", "0D"}, "--terminator"},
    };
    for (const auto& f : failures) {
        const ProgramOutcome result =
            RunProgram(QStringList{"--export", "frames", out, capture} + f.arguments);
        EXPECT_EQ(result.code, 2) << f.arguments.join(u' ').toStdString();
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(f.reason))) << result.error.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
    // Exports of words take no framing; framing belongs to an export.
    for (const QStringList& arguments :
         {QStringList{"--export", "csv", out, capture, "--protocol", "gap"},
          QStringList{"--protocol", "gap", capture}, QStringList{"--gap", "5", capture}}) {
        const ProgramOutcome result = RunProgram(arguments);
        EXPECT_EQ(result.code, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(result.error.contains(QStringLiteral("--protocol"))) << result.error.toStdString();
    }
}

// --filter writes the frames the pane's filter would show, and only with a framing and a readable text.
TEST_F(FramesExportTest, FilterWritesOnlyTheFramesItPasses) {
    const QString capture = ModbusCapture(2, 3000);
    const QString all = Path(QStringLiteral("all.csv"));
    const QString some = Path(QStringLiteral("some.csv"));
    ASSERT_EQ(RunProgram({"--export", "frames", all, capture, "--protocol", "modbus-rtu"}).code, 0);
    const ProgramOutcome filtered =
        RunProgram({"--export", "frames", some, capture, "--protocol", "modbus-rtu", "--filter", "rx err"});
    ASSERT_EQ(filtered.code, 0) << filtered.error.toStdString();
    std::vector<std::map<std::string, std::string>> expected;
    for (const auto& row : ReadCsv(all)) {
        if (row.at("direction") == "RXD" && row.at("status") != "ok" && row.at("status") != "open") {
            expected.push_back(row);
        }
    }
    ASSERT_FALSE(expected.empty()) << "the scenario has faulty answers";
    EXPECT_EQ(ReadCsv(some), expected);

    const struct {
        QStringList arguments;
        const char* reason;
    } failures[] = {
        {{"--export", "frames", some, capture, "--filter", "unit=300"}, "unit=300"},
        {{"--export", "frames", some, capture, "--filter", "\"open"}, "--filter"},
        {{"--export", "pcap", some, capture, "--filter", "rx"}, "--filter"},
        {{"--export", "csv", some, capture, "--filter", "rx"}, "--filter"},
        {{capture, "--filter", "rx"}, "--filter"},
    };
    QFile::remove(some);
    for (const auto& f : failures) {
        const ProgramOutcome result = RunProgram(f.arguments);
        EXPECT_EQ(result.code, 2) << f.arguments.join(u' ').toStdString();
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(f.reason))) << result.error.toStdString();
        EXPECT_FALSE(QFile::exists(some));
    }
}

} // namespace

#include "TempDir.h"
#include "Tshark.h"
#include "boxsim/CModbusSource.h"
#include "boxsim/CNmeaSource.h"
#include "capture/CaptureExport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

std::vector<CaptureWord> Take(CWordSource& source, std::size_t count, std::uint64_t* lineNs = nullptr) {
    std::vector<CaptureWord> words(count);
    for (CaptureWord& w : words) {
        SimWord word;
        EXPECT_TRUE(source.Next(word));
        w = word.word;
        if (lineNs != nullptr) {
            *lineNs += word.durationNs;
        }
    }
    return words;
}

// CRC-16/MODBUS written from its definition here, so that the scenario is not checked by its own code.
std::uint16_t Crc(const std::vector<std::uint8_t>& bytes) {
    std::uint16_t crc = 0xFFFF;
    for (const std::uint8_t b : bytes) {
        for (int bit = 0; bit < 8; ++bit) {
            const bool low = ((crc ^ (b >> bit)) & 1) != 0;
            crc = static_cast<std::uint16_t>(crc >> 1);
            if (low) {
                crc ^= 0xA001;
            }
        }
    }
    return crc;
}

// The bursts of data words between idle-time words, as the box shows a frame.
struct Burst {
    bool txd = false;
    std::vector<std::uint8_t> bytes;
    std::uint32_t idleBeforeMs = 0;
};

std::vector<Burst> Runs(const std::vector<CaptureWord>& words) {
    std::vector<Burst> runs;
    std::uint32_t idle = 0;
    bool open = false;
    for (const CaptureWord w : words) {
        if (IsIdleWord(w) && !IsDataWord(w)) {
            idle = IdleMilliseconds(w);
            open = false;
            continue;
        }
        EXPECT_TRUE(IsDataWord(w)) << std::hex << w;
        if (!open || runs.back().txd != IsTxd(w)) {
            runs.push_back({IsTxd(w), {}, open ? 0 : idle});
            open = true;
        }
        runs.back().bytes.push_back(static_cast<std::uint8_t>(DataByte(w)));
    }
    return runs;
}

class ProtocolScenarios : public ::testing::Test {
protected:
    std::string Pcap(const std::vector<CaptureWord>& words, const LineFormat& format) {
        WordStore store;
        store.append(words.data(), words.size());
        ExportOptions options;
        options.format = ExportFormat::Pcap;
        options.range = WholeCapture(store);
        options.timing = {
            static_cast<std::uint32_t>(format.baudRate),
            static_cast<std::uint32_t>(1 + format.dataBits + (format.parity ? 1 : 0) + format.stopBits)};
        const std::string path = m_dir / "out.pcap";
        EXPECT_TRUE(ExportCapture(path, store, options).ok);
        return path;
    }

    TempDir m_dir;
};

LineFormat Format(std::int32_t baud, int dataBits, bool parity) {
    LineFormat format;
    format.baudRate = baud;
    format.dataBits = dataBits;
    format.parity = parity;
    return format;
}

// The XOR of the characters between '$' and '*', computed here for the same reason.
std::string NmeaChecksum(const std::string& body) {
    unsigned sum = 0;
    for (const char c : body) {
        sum ^= static_cast<unsigned char>(c);
    }
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", sum);
    return hex;
}

// Lines ending in CR LF, without them; a last line without its end is left out.
std::vector<std::string> Lines(const std::vector<CaptureWord>& words) {
    std::vector<std::string> lines;
    std::string line;
    for (const CaptureWord w : words) {
        if (!IsDataWord(w)) {
            continue;
        }
        line += static_cast<char>(DataByte(w));
        if (line.size() >= 2 && line.ends_with("\r\n")) {
            lines.push_back(line.substr(0, line.size() - 2));
            line.clear();
        }
    }
    return lines;
}

TEST(ScenarioChecksTest, PublishedCheckValues) {
    EXPECT_EQ(Crc({'1', '2', '3', '4', '5', '6', '7', '8', '9'}), 0x4B37);
    EXPECT_EQ(NmeaChecksum("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"), "47");
}

struct ModbusCase {
    std::int32_t baud;
    bool parity;
    int lanes;
    std::uint32_t silenceMs; // 3.5 characters, or 1.75 ms above 19200 baud, in the box's whole ms
};

// Every frame of the scenario, cut where the box saw a silence, is Modbus RTU to Wireshark's dissector,
// with a good CRC but for the noisy responses; the master sees exceptions and timeouts; the silences
// are long enough for RTU framing.
TEST_F(ProtocolScenarios, ModbusRtuIsModbusToTshark) {
    ASSERT_TRUE(tshark::Installed()) << "tshark is missing: run scripts/install-deps";
    const ModbusCase cases[] = {{9600, true, 2, 4}, {19200, false, 2, 1}, {115200, false, 1, 1}};
    for (const ModbusCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.baud) + " baud, " + std::to_string(c.lanes) + " lane(s)");
        const LineFormat format = Format(c.baud, 8, c.parity);
        CModbusSource source(format, 3, c.lanes);
        const std::vector<CaptureWord> words = Take(source, 4000);
        std::vector<Burst> runs = Runs(words);
        runs.pop_back(); // may be cut off
        const auto packets = tshark::Fields(Pcap(words, format), tshark::kModbusRtu,
                                            {"mbrtu.unit_id", "modbus.func_code", "mbrtu.crc16.status",
                                             "modbus.exception_code", "rtacser.eventtype"});
        ASSERT_GE(packets.size(), runs.size());
        int badCrc = 0;
        int exceptions = 0;
        int timeouts = 0;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const Burst& run = runs[i];
            const auto& p = packets[i];
            ASSERT_GE(run.bytes.size(), 4U) << "frame " << i;
            const std::vector<std::uint8_t> body(run.bytes.begin(), run.bytes.end() - 2);
            const bool good = Crc(body) == (run.bytes[run.bytes.size() - 2] | run.bytes.back() << 8);
            badCrc += good ? 0 : 1;
            EXPECT_EQ(p[0], std::to_string(run.bytes[0])) << "frame " << i;
            EXPECT_EQ(p[1], std::to_string(run.bytes[1] & 0x7F)) << "frame " << i;
            EXPECT_EQ(p[2], good ? "1" : "0") << "frame " << i;
            exceptions += good && !p[3].empty() ? 1 : 0;
            EXPECT_EQ(p[4], run.txd ? "0x01" : "0x02") << "frame " << i;
            EXPECT_GE(run.idleBeforeMs, c.silenceMs) << "frame " << i;
            // A request after the master's timeout; otherwise request and response take turns.
            if (run.idleBeforeMs >= CModbusSource::kResponseTimeoutNs / 1'000'000) {
                ++timeouts;
            }
            const bool request = (i - static_cast<std::size_t>(timeouts)) % 2 == 0;
            EXPECT_EQ(run.txd, c.lanes == 2 && request) << "frame " << i;
        }
        // Three rounds of twelve transactions at least, each with one of every fault.
        const int rounds = static_cast<int>(runs.size() / (2 * CModbusSource::kRoundLength + 2));
        EXPECT_GE(rounds, 3);
        EXPECT_GE(badCrc, rounds);
        EXPECT_GE(exceptions, rounds);
        EXPECT_GE(timeouts, rounds);
    }
}

// On seven data bits the master speaks Modbus ASCII: every line is ':', hex digits and a right LRC but
// for the noisy ones.
TEST_F(ProtocolScenarios, ModbusAsciiOnSevenDataBits) {
    CModbusSource source(Format(9600, 7, true), 9, 2);
    const std::vector<std::string> lines = Lines(Take(source, 6000));
    ASSERT_GE(lines.size(), 50U);
    int bad = 0;
    for (const std::string& line : lines) {
        ASSERT_EQ(line[0], ':') << line;
        ASSERT_EQ(line.size() % 2, 1U) << line;
        ASSERT_EQ(line.find_first_not_of("0123456789ABCDEF", 1), std::string::npos) << line;
        unsigned sum = 0;
        for (std::size_t i = 1; i < line.size(); i += 2) {
            sum += static_cast<unsigned>(std::stoi(line.substr(i, 2), nullptr, 16));
        }
        bad += (sum & 0xFF) == 0 ? 0 : 1;
    }
    EXPECT_GE(bad, 1);
    EXPECT_LT(bad, static_cast<int>(lines.size()) / 10);
}

// A second's sentences with right checksums, each second's after the silence that fills it.
TEST_F(ProtocolScenarios, NmeaSendsASecondsSentences) {
    const LineFormat format = Format(9600, 8, false);
    CNmeaSource source(format, 4);
    std::vector<CaptureWord> words;
    std::vector<std::uint64_t> ends; // line time at the end of each word
    std::uint64_t lineNs = 0;
    for (int i = 0; i < 2000; ++i) {
        SimWord word;
        ASSERT_TRUE(source.Next(word));
        lineNs += word.durationNs;
        words.push_back(word.word);
        ends.push_back(lineNs);
    }
    const std::vector<std::string> lines = Lines(words);
    const std::vector<std::string> second = {"GPRMC", "GPVTG", "GPGGA", "GPGSA", "GPGSV", "GPGSV", "GPGSV"};
    ASSERT_GE(lines.size(), 2 * second.size());
    std::vector<std::string> times;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        ASSERT_EQ(line[0], '$') << line;
        ASSERT_LE(line.size() + 2, 82U) << line;
        const std::size_t star = line.find('*');
        ASSERT_EQ(star, line.size() - 3) << line;
        EXPECT_EQ(line.substr(star + 1), NmeaChecksum(line.substr(1, star - 1))) << line;
        EXPECT_EQ(line.substr(1, 5), second[i % second.size()]) << line;
        if (line.starts_with("$GPRMC")) {
            times.push_back(line.substr(7, 6));
        }
    }
    for (std::size_t k = 1; k < times.size(); ++k) {
        const auto seconds = [](const std::string& t) {
            return std::stoi(t.substr(0, 2)) * 3600 + std::stoi(t.substr(2, 2)) * 60 +
                   std::stoi(t.substr(4, 2));
        };
        EXPECT_EQ((seconds(times[k]) - seconds(times[k - 1]) + 86400) % 86400, 1) << times[k];
    }
    // The first characters of consecutive seconds lie one second apart on the line.
    std::vector<std::uint64_t> starts;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (IsDataWord(words[i]) && DataByte(words[i]) == 'R' && i >= 3 && DataByte(words[i - 3]) == '$') {
            starts.push_back(ends[i]);
        }
    }
    ASSERT_GE(starts.size(), 2U);
    EXPECT_EQ(starts[1] - starts[0], 1'000'000'000U);
}

TEST_F(ProtocolScenarios, SameSeedSameTraffic) {
    const LineFormat format = Format(19200, 8, true);
    const auto modbus = [&](std::uint64_t seed) {
        CModbusSource source(format, seed, 2);
        return Take(source, 3000);
    };
    const auto nmea = [&](std::uint64_t seed) {
        CNmeaSource source(format, seed);
        return Take(source, 3000);
    };
    EXPECT_EQ(modbus(5), modbus(5));
    EXPECT_NE(modbus(5), modbus(6));
    EXPECT_EQ(nmea(5), nmea(5));
    EXPECT_NE(nmea(5), nmea(6));
}

} // namespace

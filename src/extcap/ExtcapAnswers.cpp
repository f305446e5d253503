/*
 * Builds the answers to Wireshark's extcap questions as strings and leaves the printing to main.
 * The interface and link type answers are put together directly, while the settings go through
 * ConfigLines, which numbers the arguments and ties value lines to the argument opened last. The
 * choices come back on a later command line, so option names and values written here have to be
 * ones that ParseExtcapArguments accepts. Only the texts for the user depend on the language.
 */
#include "extcap/ExtcapAnswers.h"

#include "capture/PcapWriter.h"
#include "decode/FramingOptions.h"

#include <string_view>

namespace {

struct Pair {
    const char* japanese;
    const char* english;
};

[[nodiscard]] const char* Pick(const Pair& text, bool english) {
    return english ? text.english : text.japanese;
}

[[nodiscard]] Pair Display(ExtcapSource source) {
    switch (source) {
    case ExtcapSource::Sim:
        return {"Vantrel: 模擬装置", "Vantrel: the simulated box"};
    case ExtcapSource::Ftdi:
        return {"Vantrel: libftdi を通した装置", "Vantrel: the box through libftdi"};
    case ExtcapSource::D2xx:
        return {"Vantrel: FTDI D2XX を通した装置", "Vantrel: the box through FTDI D2XX"};
    case ExtcapSource::Tap:
        return {"Vantrel: 2 つのシリアルポート (タップ)", "Vantrel: two serial ports (tap)"};
    case ExtcapSource::Relay:
        return {"Vantrel: シリアルポートへの中継", "Vantrel: relay to a serial port"};
    }
    // Reached only by a value outside the enum; the switch has no default label, so a compiler
    // that checks switches can report a source without a text.
    return {"", ""};
}

// Collects the settings answer. Arg opens an argument and Value adds to it, so the order of calls
// decides which argument a value belongs to.
class ConfigLines {
public:
    explicit ConfigLines(bool english) : m_english(english) {}

    // A new argument; its values follow with Value.
    void Arg(const char* call, const Pair& display, const Pair& tooltip, std::string_view type,
             std::string_view extra = {}) {
        // Numbers count up from 0 in the order of the Arg calls. The five common settings get 0 to
        // 4, so a tap's ports become 5 and 6. m_number keeps the open argument's number for the
        // value lines that follow.
        m_number = m_next++;
        m_text += "arg {number=" + std::to_string(m_number) + "}{call=" + call +
                  "}{display=" + Pick(display, m_english) + "}{tooltip=" + Pick(tooltip, m_english) +
                  "}{type=" + std::string(type) + "}" + std::string(extra) + "\n";
    }
    void Value(std::string_view value, std::string_view display, bool isDefault = false) {
        // The texts go in without escaping, so they must not contain the braces that delimit the
        // fields.
        m_text += "value {arg=" + std::to_string(m_number) + "}{value=" + std::string(value) +
                  "}{display=" + std::string(display) + "}" + (isDefault ? "{default=true}" : "") + "\n";
    }
    [[nodiscard]] bool English() const { return m_english; }
    [[nodiscard]] const std::string& Text() const { return m_text; }

private:
    bool m_english;
    int m_next = 0;
    int m_number = 0;
    std::string m_text;
};

} // namespace

std::string InterfacesAnswer(const std::vector<ExtcapInterface>& interfaces, const std::string& version,
                             bool english) {
    std::string text =
        "extcap {version=" + version +
        "}{help=" + (english ? "man vantrel (Live in Wireshark)" : "man vantrel (Wireshark でライブ表示)") +
        "}\n";
    for (const ExtcapInterface& i : interfaces) {
        // The serial number follows the driver's text so that several boxes of one driver can be
        // told apart, as in "Vantrel: the box through libftdi FT12AB34".
        text += "interface {value=" + i.value + "}{display=" + Pick(Display(i.source), english) +
                (i.serial.empty() ? "" : " " + i.serial) + "}\n";
    }
    return text;
}

// The parameter has no name because the link type is the same whatever the source.
std::string DltsAnswer(const ExtcapInterface&) {
    return "dlt {number=" + std::to_string(kLinktypeRtacSerial) +
           "}{name=RTAC_SERIAL}{display=RTAC Serial}\n";
}

std::string ConfigAnswer(const ExtcapInterface& interface, bool english) {
    ConfigLines lines(english);
    lines.Arg("--baud", {"通信速度", "Baud rate"},
              {"回線の通信速度 (bps)", "The line's speed in bits per second"}, "selector");
    // The parser checks --baud against this same table, so a speed offered here is accepted there.
    // The default is marked by comparison: without 9600 in the table the list would have no
    // default.
    for (const int speed : kExtcapSpeeds) {
        lines.Value(std::to_string(speed), std::to_string(speed), speed == 9600);
    }
    lines.Arg("--data-bits", {"データ長", "Data bits"}, {"1 文字のデータビット数", "Data bits per character"},
              "selector");
    lines.Value("7", "7");
    lines.Value("8", "8", true);
    lines.Arg("--parity", {"パリティ", "Parity"}, {"回線のパリティ", "The line's parity"}, "selector");
    // The lower-case value is what the parser compares; the upper-case text is only shown.
    lines.Value("none", "NONE", true);
    lines.Value("odd", "ODD");
    lines.Value("even", "EVEN");
    lines.Arg("--stop-bits", {"ストップビット", "Stop bits"},
              {"回線のストップビット", "The line's stop bits"}, "selector");
    lines.Value("1", "1", true);
    lines.Value("2", "2");
    lines.Arg("--protocol", {"フレーム (1 レコード 1 フレーム)", "Frames (one record per frame)"},
              {"選ぶと、このプロトコルのフレームごとに 1 レコードを書きます",
               "When chosen, one record is written per frame of this protocol"},
              "selector");
    // The value stays "none" in both languages because the parser looks for that word to switch
    // framing off; only the label is translated.
    lines.Value("none", english ? "none (records cut at pauses)" : "なし (休止で区切ったレコード)", true);
    for (const FrameProtocolInfo& info : kFrameProtocols) {
        lines.Value(info.name, info.name);
    }
    // The ports come after the common settings, which therefore keep the same numbers for every
    // interface.
    if (interface.source == ExtcapSource::Tap) {
        lines.Arg("--tap-txd", {"TXD のポート", "TXD port"},
                  {"回線の TXD を受けるシリアルポート", "The serial port that receives the line's TXD"},
                  "string", "{required=true}{placeholder=/dev/ttyUSB0}");
        lines.Arg("--tap-rxd", {"RXD のポート", "RXD port"},
                  {"回線の RXD を受けるシリアルポート", "The serial port that receives the line's RXD"},
                  "string", "{required=true}{placeholder=/dev/ttyUSB1}");
    } else if (interface.source == ExtcapSource::Relay) {
        lines.Arg("--relay-port", {"中継するポート", "Relayed port"},
                  {"中継するシリアルポート。アプリケーションはその代わりに疑似端末を開きます",
                   "The serial port relayed; the application opens a pseudo-terminal instead"},
                  "string", "{required=true}{placeholder=/dev/ttyUSB0}");
        lines.Arg("--relay-link", {"疑似端末へのリンク", "Link to the pseudo-terminal"},
                  {"アプリケーションが開く疑似端末へのリンク (そこにあるリンクは置き換えます)",
                   "The link to the pseudo-terminal the application opens (a link there is replaced)"},
                  "string", "{required=true}{placeholder=/tmp/vantrel-relay}");
    }
    return lines.Text();
}
